#pragma once

#include <QDateTime>
#include <QHashFunctions>

namespace mivra {

// The counts in the header of one day of the home feed.
struct VisitDaySummary {
    // The start of the day in the user's calendar.
    QDateTime day;
    qint64 visitCount = 0;
    // Today only: the visits still ahead of the present moment; 0 on every other day.
    qint64 remainingVisitCount = 0;
    // Visits of the day whose claim needs review, each counted once.
    qint64 claimsNeedingReviewCount = 0;

    bool operator==(const VisitDaySummary &) const = default;
};

inline size_t qHash(const VisitDaySummary &summary, size_t seed = 0)
{
    return qHashMulti(seed, summary.day, summary.visitCount, summary.remainingVisitCount,
                      summary.claimsNeedingReviewCount);
}

} // namespace mivra
