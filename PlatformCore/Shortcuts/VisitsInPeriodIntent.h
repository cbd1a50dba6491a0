#pragma once

#include "Domain/Calendar.h"
#include "Domain/Clock.h"
#include "Shortcuts/AppDependencyStore.h"
#include "Shortcuts/VisitEntity.h"
#include "Shortcuts/VisitPeriod.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace mivra {

// "Which patients visited?": the visits of a day or week, with a sentence that says how many
// patients came and a short card listing them. Read-only; repository errors pass through.
class VisitsInPeriodIntent
{
public:
    // Half-open [start, end).
    struct DateRange {
        QDateTime start;
        QDateTime end;
        bool operator==(const DateRange &) const = default;
    };

    struct Result {
        QList<VisitEntity> visits; // oldest first
        QString dialog;
        std::optional<QString> supportingText;
        QString card;
    };

    static constexpr qint64 defaultWeeksBeforeCount = 1;

    // `clock` (the system's when empty) is the "now" that today and this week count from.
    explicit VisitsInPeriodIntent(AppDependencyStore dependencyStore, Clock clock = {});

    // Day and week boundaries of the calendar (its zone and first weekday). today, yesterday,
    // thisWeek and lastWeek count from now; weeksBefore and specificDay from the reference date
    // when one is given. weeksBefore covers `weeksBeforeCount` whole weeks ending where the
    // reference's week begins; a count below 1 gives nothing.
    static std::optional<DateRange> dateRange(VisitPeriod period, const QDateTime &now, const Calendar &calendar,
                                              qint64 weeksBeforeCount,
                                              const std::optional<QDateTime> &referenceDate);

    // Reads nothing when the period gives no range.
    Result perform(VisitPeriod period, qint64 weeksBeforeCount = defaultWeeksBeforeCount,
                   const std::optional<QDateTime> &referenceDate = std::nullopt) const;
    Result perform(VisitPeriod period, qint64 weeksBeforeCount, const std::optional<QDateTime> &referenceDate,
                   const QDateTime &now, const Calendar &calendar) const;

    // "<N> patients visited today", ... ("1 patient visited today" for exactly one); N counts
    // each patient once.
    static QString countSentence(VisitPeriod period, qint64 patients);
    // The card as text: one line per visit (patient, date, visit type), or the "No visits" notice.
    static QString cardText(const QList<VisitEntity> &visits);

private:
    AppDependencyStore m_dependencyStore;
    Clock m_clock;
};

} // namespace mivra
