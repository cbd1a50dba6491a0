#include "Archive/UUIDMap.h"

namespace mivra {

QUuid UUIDMap::mappedID(const QUuid &source)
{
    auto it = m_map.find(source);
    if (it == m_map.end())
        it = m_map.insert(source, QUuid::createUuid());
    return *it;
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
