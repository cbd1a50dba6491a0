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
    const auto age = PregnancyTimelineProvider::gestationalAge(timeline.referenceDate, now);
    facts.gestationalAgeText = ageText(age.weeks, age.days);
    facts.trimesterText = provider.phaseLabel(timeline, now).value_or(QStringLiteral("\u2013"));
    facts.milestones = provider.clinicalMilestones(timeline, now);
    return facts;
}

QString PregnancyFacts::ageText(qint64 weeks, qint64 days)
{
    return QStringLiteral("%1s %2d").arg(weeks).arg(days);
}

} // namespace mivra
