/*
 * Covers the date arithmetic and JSON form of custom timelines. Test tables give times as
 * wall-clock text in a named zone; helpers turn these into UTC moments, and a calendar for the
 * same zone does the adding, so month ends and daylight saving changes are tested through local
 * time. Milestones yield one date from a reference, recurrence rules a bounded list of dates or
 * the next one after a moment. The coding tests then fix which JSON is written, tolerated or
 * refused, and the last ones check enum texts and template equality.
 */
#include "Domain/Calendar.h"
#include "Domain/CustomTimelineDetails.h"
#include "Domain/CustomTimelineTemplate.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace mivra;
using namespace mivra::CustomTimelineDetails;

namespace {

const char *const kSantoDomingo = "America/Santo_Domingo";
const char *const kNewYork = "America/New_York";

// The zone is passed explicitly, so results do not depend on the time zone of the machine that
// runs the tests.
Calendar calendarIn(const char *zone)
{
    return Calendar(QTimeZone(zone));
}

// A wall-clock time "yyyy-MM-ddTHH:mm" in the zone, as a UTC moment.
QDateTime at(const char *zone, const char *wallClock)
{
    // The parsed value carries the machine's local zone, so only its date and time are taken and
    // placed in the wanted zone. For example 10:00 in Santo Domingo, four hours behind UTC,
    // becomes 14:00 UTC.
    const QDateTime naive = QDateTime::fromString(QString::fromLatin1(wallClock), QStringLiteral("yyyy-MM-ddTHH:mm"));
    return QDateTime(naive.date(), naive.time(), QTimeZone(zone)).toUTC();
}

// Text that is not valid JSON would give an empty object here and not an error, so a typo in a
// literal shows up as missing keys.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Each call makes a new id, so a test that needs the same milestone twice has to keep a copy.
Milestone milestone(qint64 offset, DateUnit unit)
{
    return Milestone{QUuid::createUuid(), offset, unit, QStringLiteral("Control"), std::nullopt};
}

} // namespace

// One row: reference and expected are both wall-clock times in the row's zone, and the offset may
// be zero or negative.
struct MilestoneDateCase
{
    const char *zone;
    const char *reference;
    qint64 offset;
    DateUnit unit;
    const char *expected;
};

// Prints the row as a readable sum, such as "2024-01-31T08:30 + 1 month in America/Santo_Domingo",
// when a case fails.
void PrintTo(const MilestoneDateCase &c, std::ostream *os)
{
    *os << c.reference << " + " << c.offset << ' ' << toText(c.unit).toStdString() << " in " << c.zone;
}

class MilestoneDate : public testing::TestWithParam<MilestoneDateCase>
{
};

TEST_P(MilestoneDate, AddsItsOffsetInCalendarUnits)
{
    const MilestoneDateCase &c = GetParam();
    EXPECT_EQ(milestone(c.offset, c.unit).date(at(c.zone, c.reference), calendarIn(c.zone)), at(c.zone, c.expected));
}

// A month added to 31 January lands on the last day of February, the 29th in 2024 and the 28th in
// 2023. Forty days from 25 January 2023 use 6 days to reach the 31st, 28 for February and 6 more,
// giving 6 March. The New York rows cross a clock change: the week from 1 November runs from 13:00
// UTC to 14:00 UTC, yet stays at 09:00 local time.
INSTANTIATE_TEST_SUITE_P(
    Offsets, MilestoneDate,
    testing::Values(MilestoneDateCase{kSantoDomingo, "2024-03-07T10:00", 0, DateUnit::week, "2024-03-07T10:00"},
                    MilestoneDateCase{kSantoDomingo, "2024-03-07T10:00", -2, DateUnit::week, "2024-02-22T10:00"},
                    MilestoneDateCase{kSantoDomingo, "2024-01-31T08:30", 1, DateUnit::month, "2024-02-29T08:30"},
                    MilestoneDateCase{kSantoDomingo, "2023-01-31T08:30", 1, DateUnit::month, "2023-02-28T08:30"},
                    MilestoneDateCase{kSantoDomingo, "2023-01-25T12:00", 40, DateUnit::day, "2023-03-06T12:00"},
                    // Across the spring change the day has 23 hours; the wall-clock time stays.
                    MilestoneDateCase{kNewYork, "2024-03-09T09:00", 1, DateUnit::day, "2024-03-10T09:00"},
                    MilestoneDateCase{kNewYork, "2024-11-01T09:00", 1, DateUnit::week, "2024-11-08T09:00"}));

TEST(MilestoneDate, FallsBackToTheReferenceWhenTheCalendarCannotProduceADate)
{
    const QDateTime reference = at(kSantoDomingo, "2024-03-07T10:00");
    // An offset this large leaves the calendar's range. The milestone then returns the reference
    // itself, so callers get a valid date and no error.
    EXPECT_EQ(milestone(std::numeric_limits<qint64>::max(), DateUnit::day).date(reference, calendarIn(kSantoDomingo)),
              reference);
}

// One row for a rule that repeats by the given number of units between start and end. The name
// describes the case and is what a failure prints.
struct OccurrencesCase
{
    const char *name;
    const char *zone;
    qint64 every;
    DateUnit unit;
    const char *start;
    const char *end;
    std::vector<const char *> expected;
};

void PrintTo(const OccurrencesCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecurrenceOccurrences : public testing::TestWithParam<OccurrencesCase>
{
};

// The expected list is built in the same zone as the rule's calendar, and the comparison covers
// the order of the dates as well as their values.
TEST_P(RecurrenceOccurrences, CountsEachOccurrenceFromTheStart)
{
    const OccurrencesCase &c = GetParam();
    const RecurrenceRule rule{c.every, c.unit, QStringLiteral("Glucosa"), std::nullopt};
    QList<QDateTime> expected;
    for (const char *wallClock : c.expected)
        expected.append(at(c.zone, wallClock));
    EXPECT_EQ(rule.occurrences(at(c.zone, c.start), at(c.zone, c.end), calendarIn(c.zone)), expected);
}

// The start is not an occurrence, while a date equal to the end is: daily from 1 to 4 January
// gives the 2nd, 3rd and 4th, and ending one minute earlier loses the 4th. An interval below one
// counts as one. Dates are computed from the start, not from the previous date. From 31 January
// the list goes 29 February, 31 March; stepping on from 29 February would give 29 March and never
// return to the 31st.
INSTANTIATE_TEST_SUITE_P(
    Rules, RecurrenceOccurrences,
    testing::Values(
        OccurrencesCase{"EndEqualToStartIsEmpty", kSantoDomingo, 1, DateUnit::day, "2024-01-01T09:00",
                        "2024-01-01T09:00", {}},
        OccurrencesCase{"EndBeforeStartIsEmpty", kSantoDomingo, 1, DateUnit::day, "2024-01-05T09:00",
                        "2024-01-01T09:00", {}},
        OccurrencesCase{"DailyIncludesTheEnd", kSantoDomingo, 1, DateUnit::day, "2024-01-01T09:00", "2024-01-04T09:00",
                        {"2024-01-02T09:00", "2024-01-03T09:00", "2024-01-04T09:00"}},
        OccurrencesCase{"DailyStopsBeforeALaterTime", kSantoDomingo, 1, DateUnit::day, "2024-01-01T09:00",
                        "2024-01-04T08:59", {"2024-01-02T09:00", "2024-01-03T09:00"}},
        OccurrencesCase{"EveryZeroActsAsOne", kSantoDomingo, 0, DateUnit::day, "2024-01-01T09:00", "2024-01-03T09:00",
                        {"2024-01-02T09:00", "2024-01-03T09:00"}},
        OccurrencesCase{"NegativeEveryActsAsOne", kSantoDomingo, -4, DateUnit::day, "2024-01-01T09:00",
                        "2024-01-03T09:00", {"2024-01-02T09:00", "2024-01-03T09:00"}},
        OccurrencesCase{"EveryOtherWeek", kSantoDomingo, 2, DateUnit::week, "2024-01-01T07:00", "2024-01-29T07:00",
                        {"2024-01-15T07:00", "2024-01-29T07:00"}},
        OccurrencesCase{"MonthlyFromTheMonthEnd", kSantoDomingo, 1, DateUnit::month, "2024-01-31T10:00",
                        "2024-05-31T10:00",
                        {"2024-02-29T10:00", "2024-03-31T10:00", "2024-04-30T10:00", "2024-05-31T10:00"}},
        OccurrencesCase{"WeeklyKeepsTheWallClockAcrossDaylightSaving", kNewYork, 1, DateUnit::week,
                        "2024-03-03T09:00", "2024-03-17T09:00", {"2024-03-10T09:00", "2024-03-17T09:00"}},
        OccurrencesCase{"DailyAcrossTheAutumnChange", kNewYork, 1, DateUnit::day, "2024-11-02T00:30",
                        "2024-11-04T00:30", {"2024-11-03T00:30", "2024-11-04T00:30"}}));

TEST(RecurrenceOccurrences, StopsAtTenThousandDates)
{
    const Calendar calendar = calendarIn(kSantoDomingo);
    const QDateTime start = at(kSantoDomingo, "2000-01-01T09:00");
    const RecurrenceRule daily{1, DateUnit::day, QStringLiteral("Presión"), std::nullopt};
    const QList<QDateTime> dates = daily.occurrences(start, at(kSantoDomingo, "2030-01-01T09:00"), calendar);
    // The range holds 10958 days, so it is the cap that ends the list. The assertion also protects
    // the call to last() below.
    ASSERT_EQ(dates.size(), 10000);
    // The start is not counted, so the ten-thousandth date lies exactly 10000 days after it.
    EXPECT_EQ(dates.last(), *calendar.addDays(start, 10000));
}

// The first argument is the moment to search from, the second the start that the rule counts from.
// Swapping them still compiles, since both are QDateTime.
TEST(RecurrenceNextOccurrence, FindsTheFirstOccurrenceStrictlyAfterAMoment)
{
    const Calendar calendar = calendarIn(kSantoDomingo);
    const QDateTime start = at(kSantoDomingo, "2024-01-01T09:00");
    const RecurrenceRule everyThreeDays{3, DateUnit::day, QStringLiteral("Curación"), std::nullopt};
    // A moment long before the start does not bring the start itself back; the first result is one
    // interval later, on 4 January.
    EXPECT_EQ(everyThreeDays.nextOccurrence(at(kSantoDomingo, "2023-06-01T00:00"), start, calendar),
              at(kSantoDomingo, "2024-01-04T09:00"));
    EXPECT_EQ(everyThreeDays.nextOccurrence(start, start, calendar), at(kSantoDomingo, "2024-01-04T09:00"));
    // A moment exactly on an occurrence moves on to the next one, so feeding a result back in
    // walks through the series without repeating a date.
    EXPECT_EQ(everyThreeDays.nextOccurrence(at(kSantoDomingo, "2024-01-04T09:00"), start, calendar),
              at(kSantoDomingo, "2024-01-07T09:00"));
    EXPECT_EQ(everyThreeDays.nextOccurrence(at(kSantoDomingo, "2024-01-04T09:01"), start, calendar),
              at(kSantoDomingo, "2024-01-07T09:00"));

    const RecurrenceRule daily{1, DateUnit::day, QStringLiteral("Presión"), std::nullopt};
    const QDateTime lastCandidate = *calendar.addDays(start, 10000);
    // The search has the same limit of 10000 steps. One second before the last candidate it is
    // still found; at that candidate nothing is left, and the result is nullopt.
    EXPECT_EQ(daily.nextOccurrence(lastCandidate.addSecs(-1), start, calendar), lastCandidate);
    EXPECT_EQ(daily.nextOccurrence(lastCandidate, start, calendar), std::nullopt);
}

TEST(RecurrenceNextOccurrence, EndsWhenTheIntervalLeavesTheCalendar)
{
    const Calendar calendar = calendarIn(kSantoDomingo);
    const QDateTime start = at(kSantoDomingo, "2024-01-01T09:00");
    // Twice this interval still fits in qint64, so the first steps do not overflow as numbers; it
    // is the date that falls outside the calendar. Both methods then end quietly, with nullopt and
    // with an empty list.
    const RecurrenceRule huge{std::numeric_limits<qint64>::max() / 2, DateUnit::month, QStringLiteral("x"), std::nullopt};
    EXPECT_EQ(huge.nextOccurrence(start, start, calendar), std::nullopt);
    EXPECT_TRUE(huge.occurrences(start, at(kSantoDomingo, "2030-01-01T09:00"), calendar).isEmpty());
}

TEST(CustomTimelineCoding, MilestoneRoundTripsWithUpperCaseIdAndOptionalDetail)
{
    const Milestone withDetail{QUuid::fromString(QStringLiteral("0b1c2d3e-4f50-4a6b-8c7d-9e0f1a2b3c4d")), -3,
                               DateUnit::week, QStringLiteral("Ecografía"), QStringLiteral("Morfológica")};
    const QJsonObject object = withDetail.toJson();
    // The id is written in capitals and without braces, unlike QUuid's default text, which is
    // lower case and in braces.
    EXPECT_EQ(object.value(QStringLiteral("id")).toString(), QStringLiteral("0B1C2D3E-4F50-4A6B-8C7D-9E0F1A2B3C4D"));
    EXPECT_EQ(object.value(QStringLiteral("offset")).toInteger(), -3);
    EXPECT_EQ(object.value(QStringLiteral("unit")).toString(), QStringLiteral("week"));
    EXPECT_EQ(Milestone::fromJson(object), withDetail);

    Milestone withoutDetail = withDetail;
    withoutDetail.detail.reset();
    // A missing detail leaves its key out of the object; it is not written as null.
    EXPECT_FALSE(withoutDetail.toJson().contains(QStringLiteral("detail")));
    EXPECT_NE(withoutDetail, withDetail);

    // Both entries have the same id, so this also shows that the list is not reduced to unique ids
    // and keeps its order.
    const QList<Milestone> list{withDetail, withoutDetail};
    EXPECT_EQ(Milestone::listFromJson(Milestone::toJson(list)), list);
}

// Reading is more lenient than writing: it takes ids in lower case, treats a null detail like an
// absent one and ignores keys it does not know.
TEST(CustomTimelineCoding, MilestoneReadsLowerCaseIdsAndAbsentOrNullDetail)
{
    for (const char *json : {R"({"id":"0b1c2d3e-4f50-4a6b-8c7d-9e0f1a2b3c4d","offset":2,"unit":"day","title":"A"})",
                             R"({"id":"0b1c2d3e-4f50-4a6b-8c7d-9e0f1a2b3c4d","offset":2,"unit":"day","title":"A","detail":null,"extra":1})"}) {
        const Milestone read = Milestone::fromJson(parse(json));
        EXPECT_EQ(read.detail, std::nullopt) << json;
        EXPECT_EQ(read.offset, 2);
    }
}

TEST(CustomTimelineCoding, RefusesMalformedObjects)
{
    // Each object breaks one rule: the id is absent or no UUID, the offset is absent, a string or
    // a fraction, the unit has the wrong case, the title is absent, or the detail is a number.
    // Reading throws in these cases and does not put in a default.
    for (const char *json : {R"({"offset":2,"unit":"day","title":"A"})",
                             R"({"id":"nope","offset":2,"unit":"day","title":"A"})",
                             R"({"id":"0b1c2d3e-4f50-4a6b-8c7d-9e0f1a2b3c4d","unit":"day","title":"A"})",
                             R"({"id":"0b1c2d3e-4f50-4a6b-8c7d-9e0f1a2b3c4d","offset":"2","unit":"day","title":"A"})",
                             R"({"id":"0b1c2d3e-4f50-4a6b-8c7d-9e0f1a2b3c4d","offset":2.5,"unit":"day","title":"A"})",
                             R"({"id":"0b1c2d3e-4f50-4a6b-8c7d-9e0f1a2b3c4d","offset":2,"unit":"Day","title":"A"})",
                             R"({"id":"0b1c2d3e-4f50-4a6b-8c7d-9e0f1a2b3c4d","offset":2,"unit":"day"})",
                             R"({"id":"0b1c2d3e-4f50-4a6b-8c7d-9e0f1a2b3c4d","offset":2,"unit":"day","title":"A","detail":7})"})
        EXPECT_THROW(Milestone::fromJson(parse(json)), DecodingError) << json;
    // A list entry that is not an object fails the whole list; it is not skipped.
    EXPECT_THROW(Milestone::listFromJson(QJsonArray{QStringLiteral("x")}), DecodingError);
    for (const char *json : {R"({"unit":"day","title":"A"})", R"({"every":1,"unit":"days","title":"A"})",
                             R"({"every":1,"unit":"day"})"})
        EXPECT_THROW(RecurrenceRule::fromJson(parse(json)), DecodingError) << json;
}

TEST(CustomTimelineCoding, RuleKeepsAnIntervalBelowOne)
{
    const RecurrenceRule rule{0, DateUnit::month, QStringLiteral("Control"), std::nullopt};
    const QJsonObject object = rule.toJson();
    // The default of -1 tells a stored 0 from a missing or non-numeric value, which would
    // otherwise read as 0 too. The rule keeps 0 as written, although occurrences() treats it as 1.
    EXPECT_EQ(object.value(QStringLiteral("every")).toInteger(-1), 0);
    EXPECT_FALSE(object.contains(QStringLiteral("detail")));
    EXPECT_EQ(RecurrenceRule::fromJson(object), rule);
    EXPECT_EQ(RecurrenceRule::fromJson(parse(R"({"every":2,"unit":"week","title":"T","detail":null})")),
              (RecurrenceRule{2, DateUnit::week, QStringLiteral("T"), std::nullopt}));
}

TEST(CustomTimelineDetailsEnums, RoundTripTheirTexts)
{
    // Pins the order as well as the content of the list.
    EXPECT_EQ(allCases<DateUnit>(), (QList<DateUnit>{DateUnit::day, DateUnit::week, DateUnit::month}));
    for (DateUnit unit : allCases<DateUnit>())
        EXPECT_EQ(fromText<DateUnit>(toText(unit)), unit);
    for (Mode mode : allCases<Mode>())
        EXPECT_EQ(fromText<Mode>(toText(mode)), mode);
    EXPECT_EQ(fromText<Mode>(QStringLiteral("Recurring")), std::nullopt);
    // A week offset is added as a calendar week, not as seven times 24 hours.
    EXPECT_EQ(calendarComponent(DateUnit::week), CalendarComponent::weekOfYear);
}

TEST(CustomTimelineTemplate, ComparesMilestonesInOrder)
{
    const QDateTime made = at(kSantoDomingo, "2024-03-07T10:00");
    const Milestone first = milestone(1, DateUnit::week);
    const Milestone second = milestone(2, DateUnit::week);
    const CustomTimelineTemplate a{QUuid::createUuid(), QStringLiteral("Diabetes"), Mode::milestones,
                                   {first, second}, std::nullopt, made, made};
    CustomTimelineTemplate b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a, 9), qHash(b, 9));
    // The same two milestones in another order make a different template, so reordering counts as
    // a change.
    b.milestones = {second, first};
    EXPECT_NE(a, b);
    // Restores the copy first, so that the recurrence rule is the sole difference.
    b = a;
    b.recurrenceRule = RecurrenceRule{1, DateUnit::day, QStringLiteral("x"), std::nullopt};
    EXPECT_NE(a, b);
}
