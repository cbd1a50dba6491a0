#pragma once

#include <QHash>
#include <QSet>
#include <QUuid>

#include <optional>

namespace mivra {

// The fresh identifiers of one import run: every identifier found in the archive gets one new
// identifier, the same wherever it occurs; a reference resolves through restoredID() only to a
// record whose batch was written.
class UUIDMap
{
public:
    QUuid mappedID(const QUuid &source);
    std::optional<QUuid> restoredID(const QUuid &source) const;
    void markRestored(const QSet<QUuid> &sources);

private:
    QHash<QUuid, QUuid> m_map;
    QSet<QUuid> m_restored;
};

} // namespace mivra
