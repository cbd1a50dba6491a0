#include "Clinical/AgendaScheduleDateResolver.h"

#include "Clinical/CustomTimelineProvider.h"

namespace mivra::AgendaScheduleDateResolver {

std::optional<QDateTime> scheduleDate(const ClinicalTimeline &timeline, const QDateTime &now)
{
    // Only exactly "custom" is the custom kind; "custom_..." is scheduled like any other type.
    if (timeline.type == ClinicalTimelineTypeStorage::custom) {
        if (const std::optional<QDateTime> next = CustomTimelineProvider().nextMilestoneDate(timeline, now))
            return next;
    }
    return timeline.targetDate;
}

} // namespace mivra::AgendaScheduleDateResolver
