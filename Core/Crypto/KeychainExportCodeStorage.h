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
    // keychain: null means KeychainFactory::shared() at the time of each call.
    explicit KeychainExportCodeStorage(QString service = QStringLiteral("com.mivra.app.exportCode"),
                                       QString account = QStringLiteral("exportCode.v1"),
                                       std::shared_ptr<Keychain> keychain = {});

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
