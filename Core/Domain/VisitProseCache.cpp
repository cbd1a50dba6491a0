/*
 * Turns a feed item's stored notes into plain text and remembers the result under the visit's id
 * and update time. prose() looks in the map, decodes on a miss and stores the text, taking the
 * mutex separately for the lookup and the insert.
 */
#include "Domain/VisitProseCache.h"

#include "Domain/RichText.h"

namespace mivra {

VisitProseCache::VisitProseCache()
    : VisitProseCache(&VisitProseCache::decode)
{
}

VisitProseCache::VisitProseCache(Decoder decoder)
    : m_decoder(std::move(decoder))
{
}

VisitProseCache &VisitProseCache::shared()
{
    // Never destroyed, so late callers during shutdown still find it.
    static VisitProseCache *const instance = new VisitProseCache();
    return *instance;
}

QString VisitProseCache::prose(const VisitFeedItem &item)
{
    const VisitProseCacheKey key{item.id, item.updatedAt};
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_values.constFind(key);
        if (it != m_values.cend())
            return *it;
    }
    // No lock is held here, so another thread may store the same key meanwhile; the insert below
    // then just replaces that value.
    const QString text = m_decoder(item.encodedNotes);
    const std::lock_guard lock(m_mutex);
    m_values.insert(key, text);
    return text;
}

std::optional<QString> VisitProseCache::cached(const VisitProseCacheKey &key) const
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        return std::nullopt;
    // The returned copy is made before the lock is released.
    return *it;
}

qsizetype VisitProseCache::size() const
{
    const std::lock_guard lock(m_mutex);
    return m_values.size();
}

QString VisitProseCache::decode(const QString &encodedNotes)
{
    return RichText::fromStoredText(encodedNotes).plainText();
}

} // namespace mivra
