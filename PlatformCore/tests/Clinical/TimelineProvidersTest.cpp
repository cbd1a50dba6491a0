/*
 * Covers the timeline providers for reminders and custom schedules, the registry that picks a
 * provider by type, the cutting of reminder notes, and the date under which a timeline appears in
 * the agenda. Most tests pass a fixed day in 2026 as the current time, so results do not depend on
 * when they run. The weekly schedule from weeklyMarch() is shared by the progress and agenda
 * tests, which makes their expected dates comparable.
 */
#include "Clinical/AgendaScheduleDateResolver.h"
#include "Clinical/ClinicalTimelineProviderRegistry.h"
#include "Clinical/CustomTimelineProvider.h"
#include "Clinical/FollowUpReminderNote.h"
#include "Clinical/PregnancyTimelineProvider.h"
#include "Clinical/ReminderTimelineProvider.h"

#include "Domain/Calendar.h"

#include <gtest/gtest.h>

using namespace mivra;
using namespace CustomTimelineDetails;

namespace {

// The hours are added as seconds after the start of the day, so across a clock change the result
// may not read as that hour on the wall clock.
QDateTime dayOf2026(int month, int d, int hour = 0)
{
    return Calendar::current().startOfDay(QDate(2026, month, d)).addSecs(hour * 3600);
}

// Repeats every week from 1 March, so the dates are 8, 15, 22 and 29 March, the last one being the
// end date. Without an end the series goes on indefinitely.
ClinicalTimeline weeklyMarch(bool withEnd = true)
{
    ClinicalTimeline timeline;
    timeline.type = QStringLiteral("custom");
    timeline.referenceDate = dayOf2026(3, 1);
    if (withEnd)
        timeline.targetDate = dayOf2026(3, 29);
    timeline.customMode = Mode::recurring;
    timeline.customRecurrenceRule = RecurrenceRule{1, DateUnit::week, QStringLiteral("Control"), std::nullopt};
    return timeline;
}

TEST(TimelineProviderRegistryTest, FindsProvidersByTypeAndPrefix)
{
    ClinicalTimelineProviderRegistry registry;
    // A new registry is empty until the default providers are registered.
    EXPECT_FALSE(registry.provider(QStringLiteral("pregnancy")));
    registry.registerDefaultProviders();

    const auto all = registry.allProviders();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->timelineType(), QStringLiteral("pregnancy"));
    EXPECT_EQ(all[1]->timelineType(), QStringLiteral("follow_up"));
    EXPECT_EQ(all[2]->timelineType(), QStringLiteral("custom"));

    EXPECT_EQ(registry.provider(QStringLiteral("pregnancy")), all[0]);
    // Only pregnancy accepts a suffix, which is how "pregnancy_ivf" finds its provider. The other
    // types must match exactly, and case counts.
    EXPECT_EQ(registry.provider(QStringLiteral("pregnancy_ivf")), all[0]);
    EXPECT_EQ(registry.provider(QStringLiteral("follow_up")), all[1]);
    for (const char *type : {"custom_x", "follow_up_x", "", "Pregnancy"})
        EXPECT_FALSE(registry.provider(QString::fromLatin1(type))) << type;

    auto replacement = std::make_shared<CustomTimelineProvider>();
    // Registering a second provider of the same type replaces the first, so the number of
    // providers stays at three.
    registry.registerProvider(replacement);
    EXPECT_EQ(registry.provider(QStringLiteral("custom")), replacement);
    EXPECT_EQ(registry.allProviders().size(), 3u);
}

TEST(TimelineProviderDefaultsTest, DefaultAndOwnTexts)
{
    const ReminderTimelineProvider reminder;
    const CustomTimelineProvider custom;
    ClinicalTimeline timeline;
    EXPECT_EQ(reminder.progressLabel(timeline, dayOf2026(3, 1)), QStringLiteral("Follow-up"));
    // The note now holds an empty string, which is different from having no note: the "Follow-up"
    // text stands in only when there is no note at all.
    timeline.note = QString();
    EXPECT_EQ(reminder.progressLabel(timeline, dayOf2026(3, 1)), QString()); // an empty note is shown as it is
    EXPECT_EQ(reminder.sourceLabel(QStringLiteral("anything")), QStringLiteral("Reminder"));
    EXPECT_EQ(reminder.deactivateActionTitle(), QStringLiteral("Dismiss Reminder"));
    EXPECT_EQ(custom.deactivateActionTitle(), QStringLiteral("End Tracking"));
    EXPECT_EQ(custom.targetDateLabel(), QStringLiteral("End"));
    EXPECT_TRUE(custom.clinicalMilestones(weeklyMarch(), dayOf2026(3, 16)).isEmpty());
    // Custom timelines are not built from a method and text inputs, so this provider returns
    // nothing here.
    EXPECT_FALSE(custom.makeTimeline(QStringLiteral("x"), {}, QUuid::createUuid()));
    EXPECT_FALSE(reminder.progress(timeline, dayOf2026(3, 1)));
}

TEST(FollowUpReminderNoteTest, CutsToOneHundredTwentyEightCharacters)
{
    // The one character past the limit is a different letter, so the check shows that the cut
    // falls at the end of the text.
    const QString long129 = QString(128, QLatin1Char('a')) + QLatin1Char('b');
    EXPECT_EQ(FollowUpReminderNote::truncated(long129), QString(128, QLatin1Char('a')));
    // Characters, not code units: an accent written as a combining mark stays with its letter.
    QString accented;
    for (int i = 0; i < 130; ++i)
        accented += QStringLiteral("e\u0301");
    // 128 characters of two code units each make 256 code units.
    EXPECT_EQ(FollowUpReminderNote::truncated(accented), accented.left(256));
    // Cutting does not trim: a short note keeps its outer spaces.
    EXPECT_EQ(FollowUpReminderNote::truncated(QStringLiteral(" short ")), QStringLiteral(" short "));
    // An empty note and a missing note both become no note.
    EXPECT_FALSE(FollowUpReminderNote::truncatedOrNil(QString()));
    EXPECT_FALSE(FollowUpReminderNote::truncatedOrNil(std::nullopt));
}

TEST(ReminderTimelineProviderTest, BuildsFromFollowUpDayAndNote)
{
    const ReminderTimelineProvider provider;
    const QUuid patientId = QUuid::createUuid();
    // The method argument has no effect here: the type is "follow_up" whatever is passed.
    const auto timeline = provider.makeTimeline(
        QStringLiteral("ignored"),
        {{QStringLiteral("follow_up_date"), QStringLiteral("2026-04-02")},
         {QStringLiteral("follow_up_note"), QString(129, QLatin1Char('n'))}},
        patientId);
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->type, QStringLiteral("follow_up"));
    EXPECT_EQ(timeline->targetDate, dayOf2026(4, 2));
    EXPECT_EQ(timeline->note, QString(128, QLatin1Char('n')));
    EXPECT_EQ(timeline->patientId, patientId);

    const auto withoutNote = provider.makeTimeline({}, {{QStringLiteral("follow_up_date"), QStringLiteral("2026-04-02")},
                                                        {QStringLiteral("follow_up_note"), QString()}}, patientId);
    ASSERT_TRUE(withoutNote);
    // Building from inputs turns an empty note into no note, so such a reminder later shows the
    // default text.
    EXPECT_FALSE(withoutNote->note);
    // A date that is incomplete or missing gives no timeline at all, rather than one without a
    // target.
    EXPECT_FALSE(provider.makeTimeline({}, {{QStringLiteral("follow_up_date"), QStringLiteral("2026-4")}}, patientId));
    EXPECT_FALSE(provider.makeTimeline({}, {}, patientId));
}

TEST(CustomTimelineProviderTest, RecurringProgressAndNextDate)
{
    const CustomTimelineProvider provider;
    const ClinicalTimeline timeline = weeklyMarch();
    // By 16 March two of the four repeats (8 and 15 March) have passed, which gives 2/4. A share
    // of the elapsed days would be 15/28.
    EXPECT_DOUBLE_EQ(*provider.progress(timeline, dayOf2026(3, 16)), 0.5);
    EXPECT_EQ(provider.nextMilestoneDate(timeline, dayOf2026(3, 16)), dayOf2026(3, 22));
    EXPECT_DOUBLE_EQ(*provider.progress(timeline, dayOf2026(3, 30)), 1.0);
    // The following repeat would be 5 April, which lies after the end date, so there is no next
    // date.
    EXPECT_FALSE(provider.nextMilestoneDate(timeline, dayOf2026(3, 30)));

    const ClinicalTimeline openEnded = weeklyMarch(false);
    // Without an end there is no total to measure against, so progress is empty. The next date
    // still works: 26 April is eight weeks after 1 March.
    EXPECT_FALSE(provider.progress(openEnded, dayOf2026(3, 16)));
    EXPECT_EQ(provider.nextMilestoneDate(openEnded, dayOf2026(4, 20)), dayOf2026(4, 26));

    ClinicalTimeline withoutRule = weeklyMarch();
    withoutRule.customRecurrenceRule.reset();
    EXPECT_FALSE(provider.progress(withoutRule, dayOf2026(3, 16)));
    EXPECT_FALSE(provider.nextMilestoneDate(withoutRule, dayOf2026(3, 16)));
    ClinicalTimeline endBeforeStart = weeklyMarch();
    // The end lies before the start, which leaves no span to divide by, so progress is empty.
    endBeforeStart.targetDate = dayOf2026(2, 1);
    EXPECT_FALSE(provider.progress(endBeforeStart, dayOf2026(3, 16)));
}

TEST(CustomTimelineProviderTest, MilestoneProgressCountsDayZeroAsPassed)
{
    const CustomTimelineProvider provider;
    ClinicalTimeline timeline;
    timeline.type = QStringLiteral("custom");
    timeline.customMode = Mode::milestones;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The start lies one minute back, so the day 0 milestone is already past and the day 14 one is
    // not: 1 of 2 gives 0.5.
    timeline.referenceDate = now.addSecs(-60);
    // Listed with the later milestone first, so the result must not depend on the list being
    // sorted by date.
    timeline.customMilestones = {Milestone{QUuid::createUuid(), 14, DateUnit::day, QStringLiteral("B"), std::nullopt},
                                 Milestone{QUuid::createUuid(), 0, DateUnit::day, QStringLiteral("A"), std::nullopt}};
    EXPECT_DOUBLE_EQ(*provider.progress(timeline, now), 0.5);
    EXPECT_EQ(provider.nextMilestoneDate(timeline, now), *Calendar::current().addDays(timeline.referenceDate, 14));

    // With no milestones the share would divide by zero, so there is no progress; the same goes
    // for a timeline without a mode.
    timeline.customMilestones.clear();
    EXPECT_FALSE(provider.progress(timeline, now));
    timeline.customMode.reset();
    EXPECT_FALSE(provider.progress(timeline, now));
}

TEST(AgendaScheduleDateResolverTest, CustomTimelinesFollowTheirNextDate)
{
    const ClinicalTimeline weekly = weeklyMarch();
    EXPECT_EQ(AgendaScheduleDateResolver::scheduleDate(weekly, dayOf2026(3, 16)), dayOf2026(3, 22));
    // After the last repeat there is no next date, and the resolver falls back to the target date,
    // 29 March.
    EXPECT_EQ(AgendaScheduleDateResolver::scheduleDate(weekly, dayOf2026(3, 30)), dayOf2026(3, 29));

    ClinicalTimeline pastMilestones;
    pastMilestones.type = QStringLiteral("custom");
    pastMilestones.customMode = Mode::milestones;
    pastMilestones.referenceDate = dayOf2026(1, 1);
    pastMilestones.customMilestones = {Milestone{QUuid::createUuid(), 3, DateUnit::day, QStringLiteral("A"), std::nullopt}};
    // All milestones are past and no target date is set, so there is nothing to schedule.
    EXPECT_FALSE(AgendaScheduleDateResolver::scheduleDate(pastMilestones, dayOf2026(3, 1)));

    ClinicalTimeline reminder;
    reminder.type = QStringLiteral("follow_up");
    reminder.targetDate = dayOf2026(1, 5);
    // For other types the target date is used as it is, even when it is already past.
    EXPECT_EQ(AgendaScheduleDateResolver::scheduleDate(reminder, dayOf2026(3, 1)), dayOf2026(1, 5));

    ClinicalTimeline customLike = weeklyMarch();
    customLike.type = QStringLiteral("custom_x");
    // "custom_x" is not the custom type, so its weekly rule is ignored: the result is the target,
    // 29 March, and not the next repeat on 22 March.
    EXPECT_EQ(AgendaScheduleDateResolver::scheduleDate(customLike, dayOf2026(3, 16)), dayOf2026(3, 29));
}

} // namespace
