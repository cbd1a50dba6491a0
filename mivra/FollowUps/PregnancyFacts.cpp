/*
 * Computes a pregnancy's display figures from a timeline at one given moment; nothing is kept
 * between calls, so figures for a later moment need a new call.
 */
#include "FollowUps/PregnancyFacts.h"

#include "Clinical/PregnancyTimelineProvider.h"
#include "FollowUps/CustomTimelineDraft.h"

namespace mivra {

PregnancyFacts PregnancyFacts::of(const ClinicalTimeline &timeline, const QDateTime &now, const Calendar &calendar)
{
    const PregnancyTimelineProvider provider;
    PregnancyFacts facts;
    facts.dueDateText = timeline.targetDate ? CustomTimelineText::mediumDate(*timeline.targetDate, calendar)
                                            : QStringLiteral("\u2013");
    // The age counts from the reference date to now, so it needs no target date.
    facts.gestationalAgeText =
        PregnancyTimelineProvider::gestationalAgeText(PregnancyTimelineProvider::gestationalAge(timeline.referenceDate, now));
    facts.trimesterText = provider.phaseLabel(timeline, now).value_or(QStringLiteral("\u2013"));
    facts.milestones = provider.clinicalMilestones(timeline, now);
    return facts;
}

} // namespace mivra
