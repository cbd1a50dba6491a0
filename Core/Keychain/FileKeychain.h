#pragma once

#include "Keychain/Keychain.h"

#include <mutex>

namespace mivra {

// Items kept as files in a private folder (mode 0700, files 0600) for machines where no Secret
// Service answers. Only the file permissions protect the data, as with other desktop
// applications' fallback stores.
class FileKeychain : public Keychain
{
public:
    // folder: the private folder of the items; created with mode 0700 when missing, and its
    // mode is tightened to 0700 when it is looser.
    explicit FileKeychain(QString folder);

    KeychainReadResult read(const KeychainQuery &query) override;
    KeychainStatus write(const KeychainItem &item) override;
    KeychainStatus remove(const KeychainQuery &query) override;
    QString backendName() const override;

    QString folder() const { return m_folder; }

private:
    bool ensureFolder() const;
    QString itemPath(const QString &service, const QString &account, bool synchronizable) const;

    QString m_folder;
    std::mutex m_mutex;
};

} // namespace mivra
