#pragma once

#include "Keychain/Keychain.h"

#include <mutex>

namespace mivra {

// Items in the desktop's Secret Service (GNOME Keyring, KWallet and the like), through libsecret's
// synchronous calls. Nothing here ever unlocks a collection or starts a prompt: a locked item or
// collection answers interactionNotAllowed.
class SecretServiceKeychain : public Keychain
{
public:
    // Whether a Secret Service answers on the session bus and has a default collection to
    // store new items in. Never prompts.
    static bool isReachable(QString *reason = nullptr);

    KeychainReadResult read(const KeychainQuery &query) override;
    KeychainStatus write(const KeychainItem &item) override;
    KeychainStatus remove(const KeychainQuery &query) override;
    QString backendName() const override;

private:
    std::mutex m_mutex;
};

} // namespace mivra
