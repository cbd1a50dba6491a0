/*
 * Hands out one key from behind a mutex: either the one fixed at construction, or a cached device
 * data key that is read again when its generation number has moved.
 */
#include "Crypto/SealingKey.h"

#include "Crypto/AttachmentCrypto.h"
#include "Crypto/CryptoPrimitives.h"

namespace mivra {

SealingKey::SealingKey(QByteArray key)
    : m_key(std::move(key))
    , m_given(true)
{
}

SealingKey::~SealingKey()
{
    if (m_key)
        CryptoPrimitives::wipe(*m_key);
}

QByteArray SealingKey::get() const
{
    const std::lock_guard lock(m_mutex);
    if (m_given)
        return *m_key;
    // Read before the key: a replacement meanwhile makes the next use read again.
    const quint64 generation = AttachmentCrypto::dataKeyGeneration();
    if (!m_key || m_generation != generation) {
        // Fetched into a local first, so a throw here leaves the cached key and its generation as
        // they were.
        QByteArray key = AttachmentCrypto::dataKey();
        if (m_key)
            CryptoPrimitives::wipe(*m_key);
        m_key = std::move(key);
        m_generation = generation;
    }
    return *m_key;
}

} // namespace mivra
