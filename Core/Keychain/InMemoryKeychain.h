#pragma once

#include "Keychain/Keychain.h"

#include <map>
#include <mutex>
#include <tuple>

namespace mivra {

// A keychain that lives only as long as the object: for tests and for runs that must not touch
// the user's stores.
class InMemoryKeychain : public Keychain
{
public:
    KeychainReadResult read(const KeychainQuery &query) override;
    KeychainStatus write(const KeychainItem &item) override;
    KeychainStatus remove(const KeychainQuery &query) override;
    QString backendName() const override;

private:
    using Identity = std::tuple<QString, QString, bool>;
    mutable std::mutex m_mutex;
    std::map<Identity, QByteArray> m_items;
};

} // namespace mivra
