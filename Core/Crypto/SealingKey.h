#pragma once

#include <QByteArray>

#include <mutex>
#include <optional>

namespace mivra {

// The key a file store seals and opens with. A key given at creation is used as it is. Otherwise
// it is the device data key, read from the keychain on first use and kept in memory for the run:
// the read is a synchronous call that can wait on the user's keyring, so it happens once, where
// the first seal or open runs (off the GUI thread), and again only when the data key is replaced
// (a device adopting its practice's key): from then on it seals with the new key, which the other
// devices hold. A failed read is not kept: the next use asks again. Any thread may call it;
// concurrent first uses share the one read.
class SealingKey
{
public:
    // The device data key (AttachmentCrypto::dataKey), read on first use.
    SealingKey() = default;
    explicit SealingKey(QByteArray key);
    ~SealingKey();
    SealingKey(const SealingKey &) = delete;
    SealingKey &operator=(const SealingKey &) = delete;

    // Throws CryptoError::keyUnavailable when the device data key cannot be read.
    QByteArray get() const;

private:
    mutable std::mutex m_mutex;
    mutable std::optional<QByteArray> m_key;
    const bool m_given = false;
    mutable quint64 m_generation = 0; // of the device data key held in m_key
};

} // namespace mivra
