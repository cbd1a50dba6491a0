/*
 * Hands out the new identifiers of an import: mappedID() makes one on first sight and repeats it
 * afterwards, next() builds its bytes, and restoredID() answers only for sources that
 * markRestored() has named.
 */
#include "Archive/UUIDMap.h"

#include <QByteArray>
#include <QDateTime>
#include <QRandomGenerator>

namespace mivra {

QUuid UUIDMap::mappedID(const QUuid &source)
{
    auto it = m_map.find(source);
    if (it == m_map.end())
        it = m_map.insert(source, next());
    return *it;
}

QUuid UUIDMap::next()
{
    // Read once, before the first identifier; later ones reuse this time, so a clock change during
    // the run does not reach them.
    if (m_map.isEmpty() && m_counter == 0)
        m_startMs = quint64(QDateTime::currentMSecsSinceEpoch());
    // 48 bits of time, version 7, a 24-bit counter across rand_a and the top of rand_b, the
    // variant, and 50 random bits.
    const quint32 counter = m_counter++ & 0xFFFFFF;
    const quint64 random = QRandomGenerator::global()->generate64();
    QByteArray bytes(16, Qt::Uninitialized);
    for (int i = 0; i < 6; ++i)
        bytes[i] = char((m_startMs >> (8 * (5 - i))) & 0xFF);
    bytes[6] = char(0x70 | ((counter >> 20) & 0x0F));
    bytes[7] = char((counter >> 12) & 0xFF);
    bytes[8] = char(0x80 | ((counter >> 6) & 0x3F));
    // Counter 65 leaves 1 in byte 8, making 0x81, and 1 in the upper six bits here: 0x04 plus two
    // random bits.
    bytes[9] = char(((counter & 0x3F) << 2) | (random & 0x03));
    for (int i = 10; i < 16; ++i)
        bytes[i] = char((random >> (2 + 8 * (i - 10))) & 0xFF);
    return QUuid::fromRfc4122(bytes);
}

std::optional<QUuid> UUIDMap::restoredID(const QUuid &source) const
{
    if (!m_restored.contains(source))
        return std::nullopt;
    const auto it = m_map.constFind(source);
    return it == m_map.constEnd() ? std::nullopt : std::optional(*it);
}

void UUIDMap::markRestored(const QSet<QUuid> &sources)
{
    m_restored.unite(sources);
}

} // namespace mivra
