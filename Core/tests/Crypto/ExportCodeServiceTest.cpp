/*
 * Checks how the export code is made, kept and replaced when its storage sits on an in-memory
 * keychain. The fixture shares one FaultyKeychain between the storage and the tests, so a test can
 * inspect or plant raw items and switch on failures beneath the service. The failure tests first
 * create a code, then make the keychain refuse and check that the same words come back.
 */
#include "Crypto/ExportCodeService.h"
#include "Crypto/KeychainExportCodeStorage.h"
#include "Crypto/RecoveryPhrase.h"
#include "FaultyKeychain.h"

#include <gtest/gtest.h>

using namespace mivra;
using ExportCodeService::CodeError;

namespace {

class ExportCodeServiceTest : public ::testing::Test
{
protected:
    QByteArray storedItem()
    {
        // Goes around m_storage to see the raw bytes, so the service and account must match those
        // given to m_storage below.
        return m_keychain->read({"com.mivra.app.exportCode", "exportCode.v1", KeychainSyncMatch::deviceOnly}).data;
    }

    std::shared_ptr<FaultyKeychain> m_keychain = std::make_shared<FaultyKeychain>();
    // Must stay declared after m_keychain, because members are initialised in declaration order.
    KeychainExportCodeStorage m_storage{QStringLiteral("com.mivra.app.exportCode"), QStringLiteral("exportCode.v1"),
                                        m_keychain};
};

TEST_F(ExportCodeServiceTest, CurrentCodeIsKeptUntilRegenerated)
{
    const QStringList first = ExportCodeService::currentCode(m_storage);
    ASSERT_EQ(first.size(), 12);
    EXPECT_EQ(ExportCodeService::currentCode(m_storage), first);
    // Stored as the 16 raw bytes in a device-only item.
    EXPECT_EQ(storedItem(), RecoveryPhrase::entropy(first));
    EXPECT_EQ(m_keychain->read({"com.mivra.app.exportCode", "exportCode.v1", KeychainSyncMatch::synchronizable}).status,
              KeychainStatus::itemNotFound);

    const QStringList second = ExportCodeService::regenerate(m_storage);
    EXPECT_NE(second, first);
    EXPECT_EQ(ExportCodeService::currentCode(m_storage), second);
}

TEST_F(ExportCodeServiceTest, ItemOfWrongLengthCountsAsNoCode)
{
    // One byte either side of the valid 16.
    for (int size : {15, 17}) {
        m_keychain->write({"com.mivra.app.exportCode", "exportCode.v1", QByteArray(size, 'c'), false});
        EXPECT_FALSE(m_storage.read().has_value()) << size;
        const QStringList words = ExportCodeService::currentCode(m_storage);
        // A match shows that the new code has overwritten the bad item.
        EXPECT_EQ(storedItem(), RecoveryPhrase::entropy(words)) << size;
    }
}

TEST_F(ExportCodeServiceTest, RefusedWriteKeepsTheEarlierCode)
{
    const QStringList original = ExportCodeService::currentCode(m_storage);

    m_keychain->writeFailure = KeychainStatus::unavailable;
    try {
        ExportCodeService::regenerate(m_storage);
        ADD_FAILURE() << "regenerate reported success";
    } catch (const CodeError &error) {
        EXPECT_EQ(error, CodeError(CodeError::Code::unavailable));
    }
    // writeFailure is still set, so this passes only if the stored code can be read back without a
    // write.
    EXPECT_EQ(ExportCodeService::currentCode(m_storage), original);

}

// A keychain that cannot be read is an error, never "no code": a new code would leave the
// archives made earlier needing words the doctor no longer has.
TEST_F(ExportCodeServiceTest, UnreadableKeychainKeepsTheCode)
{
    const QStringList original = ExportCodeService::currentCode(m_storage);
    for (KeychainStatus failure : {KeychainStatus::interactionNotAllowed, KeychainStatus::unavailable}) {
        m_keychain->readFailure = failure;
        EXPECT_THROW(ExportCodeService::currentCode(m_storage), CodeError);
        // Writes were never blocked, so a code wrongly made during the failed read would have
        // replaced the original and would show up in the next comparison.
        m_keychain->readFailure.reset();
        EXPECT_EQ(ExportCodeService::currentCode(m_storage), original);
    }
}

} // namespace
