#pragma once

#include "Domain/VisitFeedItem.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUuid>

#include <functional>
#include <mutex>
#include <optional>

namespace mivra {

// One version of a visit: a visit saved again gets a new key and is decoded again.
struct VisitProseCacheKey {
    QUuid id;
    QDateTime updatedAt;

    bool operator==(const VisitProseCacheKey &) const = default;
};

inline size_t qHash(const VisitProseCacheKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.id, key.updatedAt);
}

// The plain text ("prose") of feed items' stored notes, decoded once per visit version and kept
// for the rest of the process. Safe to call from any thread: the map is guarded, and decoding
// runs outside the guard so callers never wait on another caller's decode. Entries are never
// removed.
class VisitProseCache
{
public:
    // Turns stored notes into prose.
    using Decoder = std::function<QString(const QString &encodedNotes)>;

    VisitProseCache();
    explicit VisitProseCache(Decoder decoder);
    VisitProseCache(const VisitProseCache &) = delete;
    VisitProseCache &operator=(const VisitProseCache &) = delete;

    // The one cache every caller of the application shares.
    static VisitProseCache &shared();

    // The prose of the item's notes; never fails (notes that are not rich text are their own
    // prose). Misses for one key that overlap each decode; all store the same text.
    QString prose(const VisitFeedItem &item);

    // What the cache holds for a key, without decoding.
    std::optional<QString> cached(const VisitProseCacheKey &key) const;
    qsizetype size() const;

    // The default decoding: the characters of the stored rich text, or the stored text itself.
    static QString decode(const QString &encodedNotes);

private:
    Decoder m_decoder;
    mutable std::mutex m_mutex;
    QHash<VisitProseCacheKey, QString> m_values;
};

} // namespace mivra
