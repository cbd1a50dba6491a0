#pragma once

#include "Crypto/ExportCodeStorage.h"

#include <QString>

#include <memory>

namespace mivra {

class Keychain;

// The export code as a device-only keychain item.
class KeychainExportCodeStorage : public ExportCodeStorage
{
public:
    static constexpr char defaultService[] = "com.mivra.app.exportCode";
    static constexpr char defaultAccount[] = "exportCode.v1";

    // keychain: null means KeychainFactory::shared() at the time of each call.
    explicit KeychainExportCodeStorage(QString service = QString::fromLatin1(defaultService),
                                       QString account = QString::fromLatin1(defaultAccount),
                                       std::shared_ptr<Keychain> keychain = {});
    // The application's own item in `keychain` (passing `{}` for the texts above would name an
    // item nobody writes).
    explicit KeychainExportCodeStorage(std::shared_ptr<Keychain> keychain);

    // The item's bytes when it holds exactly 16; nothing for no item, another length or a
    // keychain that does not answer.
    std::optional<QByteArray> read() override;

    // Replaces the item in place and checks that it reads back; throws
    // ExportCodeService::CodeError::unavailable otherwise, with the earlier code still stored.
    void write(const QByteArray &bytes) override;

    QString service;
    QString account;

private:
    Keychain &keychain() const;

    std::shared_ptr<Keychain> m_keychain;
};

} // namespace mivra
