/*
 * Keeps the export code as one keychain item, addressed by service and account and read with the
 * device-only match. Reading separates a missing code from a keychain that failed, and writing
 * counts as done only after the item has been read back and compared. Keychain failures surface as
 * CodeError::unavailable.
 */
#include "Crypto/KeychainExportCodeStorage.h"

#include "Crypto/CryptoPrimitives.h"
#include "Crypto/ExportCodeService.h"
#include "Crypto/RecoveryPhrase.h"
#include "Keychain/Keychain.h"
#include "Keychain/KeychainFactory.h"

namespace mivra {

KeychainExportCodeStorage::KeychainExportCodeStorage(QString service, QString account,
                                                     std::shared_ptr<Keychain> keychain)
    : service(std::move(service))
    , account(std::move(account))
    , m_keychain(std::move(keychain))
{
}

KeychainExportCodeStorage::KeychainExportCodeStorage(std::shared_ptr<Keychain> keychain)
    : KeychainExportCodeStorage(QString::fromLatin1(defaultService), QString::fromLatin1(defaultAccount),
                                std::move(keychain))
{
}

Keychain &KeychainExportCodeStorage::keychain() const
{
    return m_keychain ? *m_keychain : *KeychainFactory::shared();
}

std::optional<QByteArray> KeychainExportCodeStorage::read()
{
    KeychainReadResult result = keychain().read({service, account, KeychainSyncMatch::deviceOnly});
    if (result.status == KeychainStatus::success && result.data.size() == RecoveryPhrase::entropySize)
        return result.data;
    // Reached with an item of the wrong length, a missing item or a failure. The first two return
    // nothing, which callers may answer with a new code; other statuses must throw instead.
    CryptoPrimitives::wipe(result.data);
    if (result.status != KeychainStatus::success && result.status != KeychainStatus::itemNotFound)
        throw ExportCodeService::CodeError(ExportCodeService::CodeError::Code::unavailable);
    return std::nullopt;
}

void KeychainExportCodeStorage::write(const QByteArray &bytes)
{
    // Replaced in place, never deleted first: a refused write keeps the earlier code.
    Keychain &store = keychain();
    if (store.write({service, account, bytes, false}) != KeychainStatus::success)
        throw ExportCodeService::CodeError(ExportCodeService::CodeError::Code::unavailable);
    // A reported success is not enough: the item must read back with the same bytes. The
    // comparison comes before the wipe, which would destroy what it compares.
    KeychainReadResult stored = store.read({service, account, KeychainSyncMatch::deviceOnly});
    const bool same = stored.status == KeychainStatus::success && stored.data == bytes;
    CryptoPrimitives::wipe(stored.data);
    if (!same)
        throw ExportCodeService::CodeError(ExportCodeService::CodeError::Code::unavailable);
}

} // namespace mivra
