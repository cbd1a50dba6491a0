/*
 * Works out progress and the next due date of timelines a doctor defined by hand. Both
 * calculations branch on the stored mode: a recurring timeline asks its recurrence rule for dates,
 * and otherwise the listed milestones are resolved against the reference date. A timeline without
 * a mode yields nothing. The provider holds no state, and the caller passes in the current moment.
 */
#include "Clinical/CustomTimelineProvider.h"

#include "Domain/Calendar.h"

#include <QCoreApplication>

#include <algorithm>

namespace mivra {

using CustomTimelineDetails::Mode;

QString CustomTimelineProvider::timelineType() const
{
    return ClinicalTimelineTypeStorage::custom;
}

std::optional<ClinicalTimeline> CustomTimelineProvider::makeTimeline(const QString &, const Inputs &,
                                                                     const QUuid &) const
{
    return std::nullopt;
}

QString CustomTimelineProvider::targetDateLabel() const
{
    //: Label for the end date on a custom timeline card
    return QCoreApplication::translate("Mivra", "End");
}

std::optional<QString> CustomTimelineProvider::sourceLabel(const QString &) const
{
    //: Source label for a custom timeline
    return QCoreApplication::translate("Mivra", "Custom");
}

std::optional<double> CustomTimelineProvider::progress(const ClinicalTimeline &timeline, const QDateTime &now) const
{
    if (!timeline.customMode)
        return std::nullopt;
    const Calendar calendar = Calendar::current();
    const QDateTime &start = timeline.referenceDate;
    if (*timeline.customMode == Mode::recurring) {
        // Without an end after the start there is no total to measure against, so an open-ended
        // recurrence has no progress.
        if (!timeline.customRecurrenceRule || !timeline.targetDate || !(*timeline.targetDate > start))
            return std::nullopt;
        const QDateTime &end = *timeline.targetDate;
        const qsizetype total = timeline.customRecurrenceRule->occurrences(start, end, calendar).size();
        // Guards the division below when the rule yields no date in the range.
        if (total == 0)
            return std::nullopt;
        // Counting stops at the earlier of the end and now, so the share stays at its final value
        // once the end has passed. With 10 occurrences through the end and 4 of them by now, the
        // result is 0.4.
        const qsizetype done = timeline.customRecurrenceRule->occurrences(start, std::min(end, now), calendar).size();
        return double(done) / double(total);
    }
    if (timeline.customMilestones.isEmpty())
        return std::nullopt;
    qsizetype passed = 0;
    for (const CustomTimelineDetails::Milestone &milestone : timeline.customMilestones) {
        // A milestone due exactly now counts as passed, which agrees with nextMilestoneDate
        // looking strictly after its moment.
        if (milestone.date(start, calendar) <= now)
            ++passed;
    }
    return double(passed) / double(timeline.customMilestones.size());
}

std::optional<QDateTime> CustomTimelineProvider::nextMilestoneDate(const ClinicalTimeline &timeline,
                                                                   const QDateTime &after) const
{
    if (!timeline.customMode)
        return std::nullopt;
    const Calendar calendar = Calendar::current();
    const QDateTime &start = timeline.referenceDate;
    if (*timeline.customMode == Mode::recurring) {
        if (!timeline.customRecurrenceRule)
            return std::nullopt;
        // Without an end the list of occurrences would have no bound, so the rule is asked for the
        // next one directly.
        if (!timeline.targetDate)
            return timeline.customRecurrenceRule->nextOccurrence(after, start, calendar);
        // Listing up to the end keeps later dates out. The first hit is returned, which relies on
        // the rule listing its dates in ascending order.
        for (const QDateTime &occurrence : timeline.customRecurrenceRule->occurrences(start, *timeline.targetDate, calendar)) {
            if (occurrence > after)
                return occurrence;
        }
        return std::nullopt;
    }
    // Milestones may be stored in any order, so all are examined and the earliest later date is
    // kept.
    std::optional<QDateTime> earliest;
    for (const CustomTimelineDetails::Milestone &milestone : timeline.customMilestones) {
        const QDateTime date = milestone.date(start, calendar);
        if (date > after && (!earliest || date < *earliest))
            earliest = date;
    }
    return earliest;
}

} // namespace mivra
