#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace mivra {

// The rule every device applies alike when a record changed on two devices, so all converge: the
// newer local modification time wins; on a tie the greater revision wins. A delete is one more
// change: it wins against an edit only when it is newer.
namespace SyncConflictRule {

// The generation of a revision "<generation>-<hash>"; nothing when it has no readable one.
std::optional<qint64> generation(const QString &revision);

// Orders revisions "<generation>-<hash>": by generation as a number, then by the hash text.
// A revision without a readable generation sorts before every readable one.
int compareRevisions(const QString &a, const QString &b);

// Whether the remote state replaces an unconfirmed local change. `localRevision` is the revision
// the local change is based on (nothing when it never reached the server).
bool remoteWins(const QDateTime &localModifiedAt, const std::optional<QString> &localRevision,
                const QDateTime &remoteModifiedAt, const QString &remoteRevision);

} // namespace SyncConflictRule
} // namespace mivra
