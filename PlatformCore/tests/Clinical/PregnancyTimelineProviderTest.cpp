/*
 * Checks how a pregnancy is dated from different inputs and what is then shown for a given moment.
 * Each dating method reduces its inputs to one reference date, with the due date 280 days later.
 * The timeline's type keeps the method as a suffix, and the age, trimester, progress, milestones,
 * source label and dating rows are derived from the type and the stored dates. Expected dates are
 * built as calendar day starts, so the tests follow the current time zone.
 */
#include "Clinical/PregnancyTimelineProvider.h"

#include "Domain/Calendar.h"
#include "Infrastructure/DateFormatting.h"
#include "ManualClock.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

QDateTime day(int year, int month, int d)
{
    return Calendar::current().startOfDay(QDate(year, month, d));
}

// Reference and due are given together or left out together; leaving them out means that the
// inputs must be refused.
struct DatingCase {
    const char *method;
    ClinicalTimelineProvider::Inputs inputs;
    std::optional<QDate> reference;
    std::optional<QDate> due;
};

class PregnancyDatingTest : public ::testing::TestWithParam<DatingCase> {};

TEST_P(PregnancyDatingTest, ReferenceAndDueDates)
{
    const DatingCase &c = GetParam();
    const auto dates = PregnancyTimelineProvider::referenceDate(QString::fromLatin1(c.method), c.inputs);
    // Stops the test when only one side has a value, so the dereferences further down are reached
    // only with a result and an expectation.
    ASSERT_EQ(dates.has_value(), c.reference.has_value());
    if (!dates)
        return;
    const Calendar calendar = Calendar::current();
    EXPECT_EQ(dates->referenceDate, calendar.startOfDay(*c.reference));
    EXPECT_EQ(dates->dueDate, calendar.startOfDay(*c.due));
}

using In = ClinicalTimelineProvider::Inputs;
const QDate jan1(2025, 1, 1);
// 280 days after jan1: day 1 of the year plus 280 is day 281, which is 8 October 2025.
const QDate edd(2025, 10, 8);

// Ultrasound subtracts the age: 1 March is day 60, and 8 weeks 3 days are 59 days, which leads to
// 1 January. Unreadable or absent days count as 0, but 7 days, 46 weeks, a negative number or a
// leading space are refused. For ivf, day3 goes back 17 days (10 February to 24 January) and day5
// goes back 19; an unknown or missing embryo type is treated as day5. Method names are
// case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Methods, PregnancyDatingTest,
    ::testing::Values(
        DatingCase{"lmp", In{{"lmp_date", "2025-01-01"}}, jan1, edd},
        DatingCase{"known_edd", In{{"edd_date", "2025-10-08"}}, jan1, edd},
        DatingCase{"ultrasound", In{{"us_date", "2025-03-01"}, {"us_ga_weeks", "8"}, {"us_ga_days", "3"}}, jan1, edd},
        DatingCase{"ultrasound", In{{"us_date", "2025-02-26"}, {"us_ga_weeks", "+8"}, {"us_ga_days", "x"}}, jan1, edd},
        DatingCase{"ultrasound", In{{"us_date", "2025-02-26"}, {"us_ga_weeks", "8"}}, jan1, edd},
        DatingCase{"ultrasound", In{{"us_date", "2025-03-01"}, {"us_ga_weeks", "46"}}, std::nullopt, std::nullopt},
        DatingCase{"ultrasound", In{{"us_date", "2025-03-01"}, {"us_ga_weeks", "8"}, {"us_ga_days", "7"}}, std::nullopt, std::nullopt},
        DatingCase{"ultrasound", In{{"us_date", "2025-03-01"}, {"us_ga_weeks", "-1"}}, std::nullopt, std::nullopt},
        DatingCase{"ultrasound", In{{"us_date", "2025-03-01"}, {"us_ga_weeks", " 8"}}, std::nullopt, std::nullopt},
        DatingCase{"ivf", In{{"ivf_transfer_date", "2025-02-10"}, {"ivf_embryo_type", "day3"}}, QDate(2025, 1, 24), QDate(2025, 10, 31)},
        DatingCase{"ivf", In{{"ivf_transfer_date", "2025-02-10"}, {"ivf_embryo_type", "day5"}}, QDate(2025, 1, 22), QDate(2025, 10, 29)},
        DatingCase{"ivf", In{{"ivf_transfer_date", "2025-02-10"}, {"ivf_embryo_type", "Day3"}}, QDate(2025, 1, 22), QDate(2025, 10, 29)},
        DatingCase{"ivf", In{{"ivf_transfer_date", "2025-02-10"}}, QDate(2025, 1, 22), QDate(2025, 10, 29)},
        DatingCase{"lmp", In{{"lmp_date", "01/01/2025"}}, std::nullopt, std::nullopt},
        DatingCase{"LMP", In{{"lmp_date", "2025-01-01"}}, std::nullopt, std::nullopt}));

// Sets just the type and the reference date; tests that need a due date add targetDate themselves.
ClinicalTimeline pregnancy(const QString &type, const QDateTime &reference)
{
    ClinicalTimeline timeline;
    timeline.type = type;
    timeline.referenceDate = reference;
    return timeline;
}

TEST(PregnancyTimelineProviderTest, MakeTimelineKeepsTheMethodInTheType)
{
    const QUuid patientId = QUuid::createUuid();
    // The same clock feeds the provider and the checks, so both timestamps can be compared
    // exactly.
    const test::ManualClock clock;
    const auto timeline = PregnancyTimelineProvider(clock.clock()).makeTimeline(
        QStringLiteral("known_edd"), {{QStringLiteral("edd_date"), QStringLiteral("2025-10-08")}}, patientId);
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->type, QStringLiteral("pregnancy_known_edd"));
    EXPECT_EQ(timeline->patientId, patientId);
    EXPECT_EQ(timeline->referenceDate, day(2025, 1, 1));
    EXPECT_EQ(timeline->targetDate, day(2025, 10, 8));
    EXPECT_EQ(timeline->createdAt, clock.now());
    EXPECT_EQ(timeline->updatedAt, clock.now());
    EXPECT_FALSE(timeline->completedAt);
    // Without a transfer date there is nothing to date from, so no timeline is made.
    EXPECT_FALSE(PregnancyTimelineProvider().makeTimeline(QStringLiteral("ivf"), {}, patientId));
}

TEST(PregnancyTimelineProviderTest, AgeLabelsPhaseAndProgressByWeek)
{
    const PregnancyTimelineProvider provider;
    const QDateTime reference = day(2025, 1, 1);
    // Adds 15 hours to each day, so the checks also show that the time of day does not change the
    // week or day count.
    const auto at = [&](qint64 days) { return reference.addDays(days).addSecs(15 * 3600); };
    const ClinicalTimeline timeline = pregnancy(QStringLiteral("pregnancy_lmp"), reference);

    // Before the reference date everything reads as week 0.
    EXPECT_EQ(provider.progressLabel(timeline, at(-10)), QStringLiteral("0w 0d"));
    EXPECT_EQ(provider.progress(timeline, at(-10)), 0.0);
    EXPECT_EQ(provider.phaseLabel(timeline, at(-10)), QStringLiteral("T1"));

    EXPECT_EQ(provider.progressLabel(timeline, at(37 * 7 + 2)), QStringLiteral("37w 2d"));
    // The last day of a phase is day 6 of its final week: 13w 6d is still T1 and 14w 0d is T2,
    // just as 27w 6d is T2 and 28w 0d is T3.
    EXPECT_EQ(provider.phaseLabel(timeline, at(13 * 7 + 6)), QStringLiteral("T1"));
    EXPECT_EQ(provider.phaseLabel(timeline, at(14 * 7)), QStringLiteral("T2"));
    EXPECT_EQ(provider.phaseLabel(timeline, at(27 * 7 + 6)), QStringLiteral("T2"));
    EXPECT_EQ(provider.phaseLabel(timeline, at(28 * 7)), QStringLiteral("T3"));
    // Progress counts whole weeks out of 40, so 20w 6d gives 20/40 = 0.5 and not 146/280. Past 40
    // weeks it stays at 1.0.
    EXPECT_DOUBLE_EQ(*provider.progress(timeline, at(20 * 7 + 6)), 0.5);
    EXPECT_DOUBLE_EQ(*provider.progress(timeline, at(40 * 7)), 1.0);
    EXPECT_DOUBLE_EQ(*provider.progress(timeline, at(45 * 7)), 1.0);
    EXPECT_EQ(provider.progressLabel(timeline, at(50 * 7 + 6)), QStringLiteral("50w 6d"));
    // From 51 weeks on, the label is an en dash instead of an age, while 50w 6d is still written
    // out.
    EXPECT_EQ(provider.progressLabel(timeline, at(51 * 7)), QString(QChar(0x2013)));

    // A type that is not a pregnancy gets no phase, even with a valid reference date.
    EXPECT_FALSE(provider.phaseLabel(pregnancy(QStringLiteral("follow_up"), reference), at(0)));
}

TEST(PregnancyTimelineProviderTest, ReferenceLateInTheDayCountsFromTheNearerDayStart)
{
    // 23:00 on 1 January is nearer to the start of 2 January, so by 9 January 7 days have passed,
    // or 1w 0d. Counting from the start of 1 January would give 8 days, or 1w 1d.
    const QDateTime lateEvening = day(2025, 1, 1).addSecs(23 * 3600);
    EXPECT_EQ(PregnancyTimelineProvider::gestationalAge(lateEvening, day(2025, 1, 9)),
              (PregnancyTimelineProvider::GestationalAge{1, 0}));
}

TEST(PregnancyTimelineProviderTest, MilestoneStatusAtRangeBoundaries)
{
    using S = ClinicalMilestone::Status;
    const PregnancyTimelineProvider provider;
    const QDateTime reference = day(2025, 1, 1);
    const ClinicalTimeline timeline = pregnancy(QStringLiteral("pregnancy"), reference);
    // Returns the six statuses in milestone order for a moment a whole number of weeks after the
    // reference date.
    const auto statuses = [&](qint64 weeks) {
        QList<S> result;
        for (const ClinicalMilestone &m : provider.clinicalMilestones(timeline, reference.addDays(weeks * 7)))
            result.append(m.status);
        return result;
    };
    EXPECT_EQ(statuses(0), QList<S>(6, S::upcoming));
    // Ranges include their last week and may overlap: in week 12 the first two milestones are both
    // current, and in week 13 only the first has passed.
    EXPECT_EQ(statuses(12), (QList<S>{S::current, S::current, S::upcoming, S::upcoming, S::upcoming, S::upcoming}));
    EXPECT_EQ(statuses(13), (QList<S>{S::passed, S::current, S::upcoming, S::upcoming, S::upcoming, S::upcoming}));
    EXPECT_EQ(statuses(41), QList<S>(6, S::passed));
    const auto milestones = provider.clinicalMilestones(timeline, reference);
    ASSERT_EQ(milestones.size(), 6);
    EXPECT_EQ(milestones[2].title, QStringLiteral("Anatomy Scan"));
    EXPECT_EQ(milestones[2].weekRange.lowerBound, 18);
    EXPECT_EQ(milestones[2].weekRange.upperBound, 22);
}

TEST(PregnancyTimelineProviderTest, SourceLabelsAndDatingRows)
{
    const PregnancyTimelineProvider provider;
    EXPECT_EQ(provider.sourceLabel(QStringLiteral("pregnancy_ultrasound")), QStringLiteral("Based on Ultrasound"));
    EXPECT_EQ(provider.sourceLabel(QStringLiteral("pregnancy_known_edd")), QStringLiteral("Based on Known Due Date"));
    // A bare "pregnancy" carries no method suffix, so there is no source to name.
    EXPECT_FALSE(provider.sourceLabel(QStringLiteral("pregnancy")));
    EXPECT_FALSE(provider.sourceLabel(QStringLiteral("follow_up")));

    const Calendar calendar = Calendar::current();
    // The expected text is formatted with the default locale and the calendar's time zone instead
    // of being typed out, so the check does not depend on the machine's settings.
    const auto shown = [&](const QDateTime &date) {
        return DateFormatting::mediumDate(date, QLocale(), calendar.timeZone());
    };
    ClinicalTimeline timeline = pregnancy(QStringLiteral("pregnancy"), day(2025, 1, 1));
    timeline.targetDate = day(2025, 10, 8);
    EXPECT_EQ(PregnancyTimelineProvider::datingRows(timeline),
              (QList<PregnancyTimelineProvider::DatingRow>{
                  {QStringLiteral("calculated_reference_date"), QStringLiteral("Calculated reference date"),
                   shown(day(2025, 1, 1))}}));
    timeline.type = QStringLiteral("pregnancy_known_edd");
    EXPECT_EQ(PregnancyTimelineProvider::datingRows(timeline).value(0).id, QStringLiteral("edd_date"));
    EXPECT_EQ(PregnancyTimelineProvider::datingRows(timeline).value(0).value, shown(day(2025, 10, 8)));
    // With a known due date the row shows targetDate. Once that is gone, the row falls back to the
    // calculated reference date instead of disappearing.
    timeline.targetDate.reset();
    EXPECT_EQ(PregnancyTimelineProvider::datingRows(timeline).value(0).id, QStringLiteral("calculated_reference_date"));
    timeline.type = QStringLiteral("pregnancy_lmp");
    EXPECT_EQ(PregnancyTimelineProvider::datingRows(timeline).value(0).id, QStringLiteral("lmp_date"));
    timeline.type = QStringLiteral("custom");
    EXPECT_TRUE(PregnancyTimelineProvider::datingRows(timeline).isEmpty());
}

} // namespace
