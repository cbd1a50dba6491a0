/*
 * Decides between two states of a record by modification time in milliseconds, then by revision,
 * where the generation counts before the text.
 */
#include "Sync/SyncConflictRule.h"

namespace mivra::SyncConflictRule {

std::optional<qint64> generation(const QString &revision)
{
    const qsizetype dash = revision.indexOf(QLatin1Char('-'));
    // No dash, or one at the start, leaves no digits to read: "12-ab" gives 12, "-ab" gives
    // nothing.
    if (dash <= 0)
        return std::nullopt;
    bool ok = false;
    const qint64 value = QStringView(revision).left(dash).toLongLong(&ok);
    return ok && value >= 0 ? std::optional<qint64>(value) : std::nullopt;
}

int compareRevisions(const QString &a, const QString &b)
{
    const auto ga = generation(a);
    const auto gb = generation(b);
    if (ga.has_value() != gb.has_value())
        return ga.has_value() ? 1 : -1;
    // Compared as numbers, "10-a" beats "9-f", which plain text order would reverse.
    if (ga && *ga != *gb)
        return *ga < *gb ? -1 : 1;
    const int byText = QString::compare(a, b, Qt::CaseSensitive);
    return byText < 0 ? -1 : (byText > 0 ? 1 : 0);
}

bool remoteWins(const QDateTime &localModifiedAt, const std::optional<QString> &localRevision,
                const QDateTime &remoteModifiedAt, const QString &remoteRevision)
{
    const qint64 local = localModifiedAt.toMSecsSinceEpoch();
    const qint64 remote = remoteModifiedAt.toMSecsSinceEpoch();
    if (local != remote)
        return remote > local;
    // A missing local revision becomes empty text, so a readable remote one wins the tie.
    return compareRevisions(remoteRevision, localRevision.value_or(QString())) > 0;
}

} // namespace mivra::SyncConflictRule
