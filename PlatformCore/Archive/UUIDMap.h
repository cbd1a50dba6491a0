#pragma once

#include <QHash>
#include <QSet>
#include <QUuid>

#include <optional>

namespace mivra {

// The fresh identifiers of one import run: every identifier found in the archive gets one new
// identifier, the same wherever it occurs; a reference resolves through restoredID() only to a
// record whose batch was written. The new identifiers are time-ordered (version 7: the run's start
// in milliseconds, a counter, then random bits), so that the rows of an import go to the end of
// the indexes keyed by them instead of all over: far fewer pages to keep and write.
class UUIDMap
{
public:
    QUuid mappedID(const QUuid &source);
    std::optional<QUuid> restoredID(const QUuid &source) const;
    void markRestored(const QSet<QUuid> &sources);

private:
    QUuid next();

    QHash<QUuid, QUuid> m_map;
    quint64 m_startMs = 0;
    quint32 m_counter = 0;
    QSet<QUuid> m_restored;
};

} // namespace mivra
