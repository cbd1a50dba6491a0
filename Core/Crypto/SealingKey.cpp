#include "Crypto/SealingKey.h"

#include "Crypto/AttachmentCrypto.h"
#include "Crypto/CryptoPrimitives.h"

namespace mivra {

SealingKey::SealingKey(QByteArray key)
    : m_key(std::move(key))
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
    if (!m_key)
        m_key = AttachmentCrypto::dataKey();
    return *m_key;
}

} // namespace mivra
