#include "Crypto/PracticeSyncCode.h"

#include "Crypto/ExportCodeService.h"
#include "Crypto/KeychainExportCodeStorage.h"
#include "Crypto/RecoveryPhrase.h"
#include "FaultyKeychain.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

class PracticeSyncCodeTest : public ::testing::TestWithParam<bool>
{
protected:
    std::shared_ptr<FaultyKeychain> m_keychain = std::make_shared<FaultyKeychain>();
    std::shared_ptr<FaultyKeychain> m_syncKeychain = std::make_shared<FaultyKeychain>();
    KeychainExportCodeStorage m_exportCode{m_keychain};
    KeychainExportCodeStorage m_syncCode{QString::fromLatin1(PracticeSyncCode::defaultService),
                                         QString::fromLatin1(PracticeSyncCode::defaultAccount), m_syncKeychain};
    PracticeSyncCode m_code{m_exportCode, m_syncCode};
};

} // namespace

// The export code replaced in Backup & recovery: the practice that synced under the old one keeps
// syncing with it, and the words shown when sync is turned on are those; a practice that never
// synced has nothing sealed under the old one, so the new export code is its sync words.
TEST_P(PracticeSyncCodeTest, ReplacingTheExportCodeKeepsTheWordsThePracticeSyncsUnder)
{
    const bool practiceSynced = GetParam();
    const QStringList first = m_code.words();
    ASSERT_EQ(first, ExportCodeService::currentCode(m_exportCode));
    ASSERT_EQ(m_code.read(), RecoveryPhrase::entropy(first));

    const QStringList replaced = m_code.regenerateExportCode(practiceSynced);
    EXPECT_NE(replaced, first);
    EXPECT_EQ(ExportCodeService::currentCode(m_exportCode), replaced) << "archives use the new code";
    const QStringList syncWords = practiceSynced ? first : replaced;
    EXPECT_EQ(m_code.words(), syncWords);
    EXPECT_EQ(m_code.read(), RecoveryPhrase::entropy(syncWords));
    // Replaced again: still the practice's words.
    m_code.regenerateExportCode(practiceSynced);
    EXPECT_EQ(m_code.words(), practiceSynced ? first : ExportCodeService::currentCode(m_exportCode));

    // Words typed to join another practice are its sync words and this device's export code.
    const QByteArray typed(16, '\x2a');
    m_code.adopt(typed);
    EXPECT_EQ(m_code.read(), typed);
    EXPECT_EQ(m_exportCode.read(), typed);
    m_code.regenerateExportCode(true);
    EXPECT_EQ(m_code.read(), typed);
}

INSTANTIATE_TEST_SUITE_P(PracticeSynced, PracticeSyncCodeTest, ::testing::Bool());

TEST(PracticeSyncCodeFailure, AnExportCodeTheSyncWordsCannotBeKeptFromIsNotReplaced)
{
    auto keychain = std::make_shared<FaultyKeychain>();
    auto syncKeychain = std::make_shared<FaultyKeychain>();
    KeychainExportCodeStorage exportCode{keychain};
    KeychainExportCodeStorage syncCode{QString::fromLatin1(PracticeSyncCode::defaultService),
                                       QString::fromLatin1(PracticeSyncCode::defaultAccount), syncKeychain};
    PracticeSyncCode code{exportCode, syncCode};
    const QStringList first = code.words();

    syncKeychain->writeFailure = KeychainStatus::unavailable;
    EXPECT_THROW(code.regenerateExportCode(true), ExportCodeService::CodeError);
    EXPECT_EQ(ExportCodeService::currentCode(exportCode), first);
    EXPECT_EQ(code.words(), first);
}
