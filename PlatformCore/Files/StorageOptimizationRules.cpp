/*
 * Decides what a storage clean-up may take, without deleting anything itself. Files on disk are
 * matched against referenced paths through one normalised spelling, a file's dates are weighed
 * against a grace period, and a visit's revisions are thinned by calendar day. The functions share
 * no state; the caller combines their answers and does the removing.
 */
#include "Files/StorageOptimizationRules.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace mivra::StorageOptimizationRules {

QString comparablePath(const QString &relativePath)
{
    QStringList parts;
    for (const QString &part : relativePath.split(QLatin1Char('/'))) {
        if (!part.isEmpty() && part != QLatin1String("."))
            parts.append(part);
    }
    // "./Scans//A.PDF" becomes "scans/a.pdf". A ".." component is kept as it is, not resolved.
    return parts.join(QLatin1Char('/')).normalized(QString::NormalizationForm_C).toCaseFolded();
}

QSet<QString> unreferencedPaths(const QSet<QString> &onDisk, const QSet<QString> &referenced)
{
    QSet<QString> known;
    known.reserve(referenced.size());
    for (const QString &path : referenced)
        known.insert(comparablePath(path));
    QSet<QString> orphans;
    for (const QString &path : onDisk) {
        if (!known.contains(comparablePath(path)))
            orphans.insert(path);
    }
    // The paths keep their spelling from disk, so the caller can open and delete by them; the
    // folded form serves only the comparison.
    return orphans;
}

bool isWithinGracePeriod(const QString &path, const QDateTime &now, double graceSeconds)
{
    if (graceSeconds <= 0)
        return false;
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QDateTime created = info.birthTime();
    const QDateTime modified = info.lastModified();
    QDateTime newest;
    if (created.isValid() && modified.isValid())
        newest = std::max(created, modified);
    else
        newest = created.isValid() ? created : modified;
    if (!newest.isValid())
        return false;
    // With a grace of 3600, an age of 3599.5 s is within it and exactly 3600 s is not. A date
    // later than `now` gives a negative age, so such a file also counts as young.
    return double(newest.msecsTo(now)) / 1000.0 < graceSeconds;
}

QList<QUuid> revisionsToPrune(const QList<VisitRevision> &newestFirst, const Calendar &calendar)
{
    // The original stays. Revisions written before the creation one was marked carry no mark: the
    // oldest of such a visit is its original.
    const bool creationMarked = std::any_of(newestFirst.cbegin(), newestFirst.cend(), [](const VisitRevision &revision) {
        return revision.changeType == VisitRevision::ChangeType::creation;
    });
    const auto isOriginal = [&](qsizetype index) {
        if (creationMarked)
            return newestFirst[index].changeType == VisitRevision::ChangeType::creation;
        return index == newestFirst.size() - 1;
    };
    QSet<QDate> seenDays;
    QList<QUuid> doomed;
    for (qsizetype index = 0; index < newestFirst.size(); ++index) {
        if (isOriginal(index))
            continue;
        const VisitRevision &revision = newestFirst[index];
        // Text a conflicting edit replaced waits for the doctor's answer; it is no day's state.
        if (revision.changeType == VisitRevision::ChangeType::notesReplaced)
            continue;
        const QDate day = calendar.dayOf(revision.createdAt);
        // Tuesday 15:00, Tuesday 09:00, Monday 10:00 and a Monday 08:00 creation lose only Tuesday
        // 09:00. This relies on newest-first order.
        if (seenDays.contains(day))
            doomed.append(revision.id);
        else
            seenDays.insert(day);
    }
    return doomed;
}

} // namespace mivra::StorageOptimizationRules
