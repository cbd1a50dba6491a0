/*
 * Checks reading a day from text, writing it back, counting the days between two moments and
 * rounding a moment to a day start. Each function is given a Calendar, whose zone decides which
 * day a moment falls on. daysBetween compares dates, while nearestDayStart measures elapsed time,
 * so days of 23 or 25 hours affect only the second. Most cases are tables, with Santo Domingo for
 * plain 24-hour days and New York for the clock changes.
 */
#include "WallClock.h"
#include "Domain/ClinicalDateMath.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

struct ParsedDay {
    const char *text;
    QDate day;
};

class ParseDayAccepts : public testing::TestWithParam<ParsedDay> {};

TEST_P(ParseDayAccepts, GivesTheDayStartInTheCalendarsZone)
{
    const Calendar calendar(test::santoDomingoZone);
    const auto parsed = ClinicalDateMath::parseDay(QString::fromUtf8(GetParam().text), calendar);
    ASSERT_TRUE(parsed.has_value());
    // The expected start comes from Qt's own QDate::startOfDay, so the parser's result is not held
    // against the calendar it was made with.
    EXPECT_EQ(*parsed, GetParam().day.startOfDay(test::santoDomingoZone));
}

// Hyphens only separate, and empty parts between them are dropped, so "-2024-03-07" is the year
// 2024 and not a negative one. Plus signs and extra leading zeros are accepted too. A day up to 31
// may exceed its month: 31 February 2024 is two days past the 29th, hence 2 March.
INSTANTIATE_TEST_SUITE_P(
    Days, ParseDayAccepts,
    testing::Values(ParsedDay{"2024-03-07", QDate(2024, 3, 7)},
                    ParsedDay{"2024-3-7", QDate(2024, 3, 7)},
                    ParsedDay{"+2024-03-07", QDate(2024, 3, 7)},
                    ParsedDay{"2024--03-07", QDate(2024, 3, 7)},
                    ParsedDay{"-2024-03-07", QDate(2024, 3, 7)},
                    ParsedDay{"0002024-003-07", QDate(2024, 3, 7)},
                    // Days the month lacks roll on into the next month.
                    ParsedDay{"2024-02-30", QDate(2024, 3, 1)},
                    ParsedDay{"2024-02-31", QDate(2024, 3, 2)},
                    ParsedDay{"2023-02-29", QDate(2023, 3, 1)},
                    ParsedDay{"2023-04-31", QDate(2023, 5, 1)},
                    ParsedDay{"2023-12-31", QDate(2023, 12, 31)}));

class ParseDayRefuses : public testing::TestWithParam<const char *> {};

TEST_P(ParseDayRefuses, AnswersNothing)
{
    EXPECT_EQ(ClinicalDateMath::parseDay(QString::fromUtf8(GetParam()), Calendar(test::santoDomingoZone)),
              std::nullopt);
}

// Rolling on has limits: day 32, day 0, month 13 and month 0 are refused, though
// Calendar::dateFrom would roll such parts over. Exactly three parts are needed, spaces are not
// trimmed, and a lone plus sign is no number. The last year is too large for 64 bits and must be
// refused, not wrapped.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseDayRefuses,
    testing::Values("", "2024-03", "2024-03-07-01", "2024-13-01", "2024-00-10", "2024-03-32",
                    "2024-03-0", " 2024-03-07", "2024-03-07 ", "2024-03-07T10:00", "2024-+-07",
                    "2024-03-+", "2024/03/07", "\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x94-03-07",
                    "99999999999999999999-01-01"));

TEST(ClinicalDateMath, ParseDayOfAnAbsentTextIsNothing)
{
    EXPECT_EQ(ClinicalDateMath::parseDay(std::nullopt, Calendar(test::santoDomingoZone)), std::nullopt);
}

TEST(ClinicalDateMath, FormatDayNamesTheDayInTheCalendarsZone)
{
    const Calendar dominican(test::santoDomingoZone);
    const auto parsed = ClinicalDateMath::parseDay(QStringLiteral("2024-03-07"), dominican);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(ClinicalDateMath::formatDay(*parsed, dominican), QStringLiteral("2024-03-07"));
    // The last second of a day still names that day, so the time is cut off and not rounded.
    EXPECT_EQ(ClinicalDateMath::formatDay(test::wallClock(test::santoDomingoZone, 2023, 12, 31, 23, 59, 59), dominican),
              QStringLiteral("2023-12-31"));
    // The year is padded to four digits but never cut, so 12024 keeps its five and 987 below gets
    // a leading zero.
    EXPECT_EQ(ClinicalDateMath::formatDay(test::wallClock(test::santoDomingoZone, 12024, 1, 5, 9), dominican),
              QStringLiteral("12024-01-05"));
    EXPECT_EQ(ClinicalDateMath::formatDay(test::wallClock(test::santoDomingoZone, 987, 6, 5), dominican),
              QStringLiteral("0987-06-05"));

    // One moment, two zones, two days.
    const QDateTime moment(QDate(2024, 1, 10), QTime(4, 30), Qt::UTC);
    // 04:30 UTC is 00:30 in Santo Domingo, at -4 hours, but 23:30 of the day before in New York,
    // at -5.
    EXPECT_EQ(ClinicalDateMath::formatDay(moment, dominican), QStringLiteral("2024-01-10"));
    EXPECT_EQ(ClinicalDateMath::formatDay(moment, Calendar(test::newYorkZone)), QStringLiteral("2024-01-09"));
}

// The zone is given on its own because the calendar's zone, not the moments, decides where days
// begin.
struct DaySpan {
    const char *zone;
    QDateTime first;
    QDateTime second;
    qint64 days;
};

class DaysBetween : public testing::TestWithParam<DaySpan> {};

TEST_P(DaysBetween, CountsCalendarDaysWhateverTheirLength)
{
    const DaySpan &span = GetParam();
    EXPECT_EQ(ClinicalDateMath::daysBetween(span.first, span.second,
                                            Calendar(QTimeZone(span.zone))),
              span.days);
}

// Only the dates count: 23:59 to 00:01 is one day after two minutes, and 00:01 to 23:59 is none.
// Going back from 9 March 00:05 to 7 March 22:00 gives -2 after some 26 hours. From 3 November
// 23:30 back to 2 November 00:30 a full 48 hours pass, because of the 25-hour day, yet the answer
// is -1; dividing by 24 would give -2. The last span covers a leap year, hence 366.
INSTANTIATE_TEST_SUITE_P(
    Spans, DaysBetween,
    testing::Values(
        DaySpan{"America/Santo_Domingo", test::wallClock(test::santoDomingoZone, 2024, 3, 7, 23, 59),
                test::wallClock(test::santoDomingoZone, 2024, 3, 8, 0, 1), 1},
        DaySpan{"America/Santo_Domingo", test::wallClock(test::santoDomingoZone, 2024, 3, 7, 0, 1),
                test::wallClock(test::santoDomingoZone, 2024, 3, 7, 23, 59), 0},
        DaySpan{"America/Santo_Domingo", test::wallClock(test::santoDomingoZone, 2024, 3, 9, 0, 5),
                test::wallClock(test::santoDomingoZone, 2024, 3, 7, 22, 0), -2},
        DaySpan{"America/Santo_Domingo", test::wallClock(test::santoDomingoZone, 2024, 3, 9, 23, 0),
                test::wallClock(test::santoDomingoZone, 2024, 3, 7, 1, 0), -2},
        // Across the 23-hour and the 25-hour day of New York.
        DaySpan{"America/New_York", test::wallClock(test::newYorkZone, 2024, 3, 10, 0, 0), test::wallClock(test::newYorkZone, 2024, 3, 11, 0, 0), 1},
        DaySpan{"America/New_York", test::wallClock(test::newYorkZone, 2024, 3, 9, 23, 30), test::wallClock(test::newYorkZone, 2024, 3, 10, 23, 30), 1},
        DaySpan{"America/New_York", test::wallClock(test::newYorkZone, 2024, 11, 3, 0, 0), test::wallClock(test::newYorkZone, 2024, 11, 4, 0, 0), 1},
        DaySpan{"America/New_York", test::wallClock(test::newYorkZone, 2024, 11, 3, 23, 30), test::wallClock(test::newYorkZone, 2024, 11, 2, 0, 30), -1},
        DaySpan{"America/New_York", test::wallClock(test::newYorkZone, 2024, 1, 1, 12), test::wallClock(test::newYorkZone, 2025, 1, 1, 12), 366}));

struct Nearest {
    const char *zone;
    QDateTime moment;
    QDateTime expected;
};

class NearestDayStart : public testing::TestWithParam<Nearest> {};

// A tie goes to the earlier start: 12:00:00 on a 24-hour day stays, and 12:00:01 moves on. On 10
// March 2024 in New York, 12:30 on the clock is 11.5 hours after midnight and 11.5 before the
// next, so it stays while 12:31 moves on. On 3 November the repeated hour makes 11:30 the
// 12.5-hour mark, so 11:31 already belongs to the next day. Comparing the clock with noon would
// get both days wrong.
TEST_P(NearestDayStart, PicksTheNearerStartInElapsedTime)
{
    const Nearest &c = GetParam();
    EXPECT_EQ(ClinicalDateMath::nearestDayStart(c.moment, Calendar(QTimeZone(c.zone))), c.expected);
}

// New York's 10 March 2024 lasts 23 hours, so its halfway point is 12:30 on the clock;
// 3 November 2024 lasts 25 hours, so its halfway point is 11:30 on the clock.
INSTANTIATE_TEST_SUITE_P(
    Moments, NearestDayStart,
    testing::Values(
        Nearest{"America/Santo_Domingo", test::wallClock(test::santoDomingoZone, 2024, 3, 7, 11, 59, 59), test::wallClock(test::santoDomingoZone, 2024, 3, 7)},
        Nearest{"America/Santo_Domingo", test::wallClock(test::santoDomingoZone, 2024, 3, 7, 12, 0, 0), test::wallClock(test::santoDomingoZone, 2024, 3, 7)},
        Nearest{"America/Santo_Domingo", test::wallClock(test::santoDomingoZone, 2024, 3, 7, 12, 0, 1), test::wallClock(test::santoDomingoZone, 2024, 3, 8)},
        Nearest{"America/Santo_Domingo", test::wallClock(test::santoDomingoZone, 2024, 3, 7), test::wallClock(test::santoDomingoZone, 2024, 3, 7)},
        Nearest{"America/New_York", test::wallClock(test::newYorkZone, 2024, 3, 10, 12, 29), test::wallClock(test::newYorkZone, 2024, 3, 10)},
        Nearest{"America/New_York", test::wallClock(test::newYorkZone, 2024, 3, 10, 12, 30), test::wallClock(test::newYorkZone, 2024, 3, 10)},
        Nearest{"America/New_York", test::wallClock(test::newYorkZone, 2024, 3, 10, 12, 31), test::wallClock(test::newYorkZone, 2024, 3, 11)},
        Nearest{"America/New_York", test::wallClock(test::newYorkZone, 2024, 11, 3, 11, 29), test::wallClock(test::newYorkZone, 2024, 11, 3)},
        Nearest{"America/New_York", test::wallClock(test::newYorkZone, 2024, 11, 3, 11, 31), test::wallClock(test::newYorkZone, 2024, 11, 4)}));

} // namespace
