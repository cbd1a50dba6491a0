/*
 * Checks calendar arithmetic in zones whose days may last 23 or 25 hours. Most expected values are
 * built by test::wallClock from a zone and local date parts, so the comparisons are between
 * moments and not between printed times. Steps keep the local time of day where it exists, and
 * overlong months are cut to their last day. Amounts that lead past the representable dates give
 * nullopt instead of a wrapped date.
 */
#include "WallClock.h"
#include "Domain/Calendar.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

TEST(Calendar, AddsCalendarDaysKeepingTheWallClockAcrossZoneChanges)
{
    const Calendar calendar(test::newYorkZone);
    // 9 to 10 March 2024 is 23 hours apart on the clock's terms, still one day.
    const auto next = calendar.addDays(test::wallClock(test::newYorkZone, 2024, 3, 9, 8, 15), 1);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->toTimeZone(test::newYorkZone).time(), QTime(8, 15));
    // The clocks skip an hour on 10 March, so 08:15 to 08:15 is 24 - 1 = 23 hours.
    EXPECT_EQ(test::wallClock(test::newYorkZone, 2024, 3, 9, 8, 15).secsTo(*next), 23 * 3600);

    // 02:30 does not exist on 10 March: the answer moves on by the hour skipped.
    const auto skipped = calendar.addDays(test::wallClock(test::newYorkZone, 2024, 3, 9, 2, 30), 1);
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->toTimeZone(test::newYorkZone), test::wallClock(test::newYorkZone, 2024, 3, 10, 3, 30));

    // 01:30 happens twice on 3 November: the first one.
    const auto repeated = calendar.addDays(test::wallClock(test::newYorkZone, 2024, 11, 2, 1, 30), 1);
    ASSERT_TRUE(repeated);
    // 05:30 UTC is 01:30 at the summer offset of -4 hours; the second 01:30, at -5, would be 06:30
    // UTC.
    EXPECT_EQ(*repeated, QDateTime(QDate(2024, 11, 3), QTime(5, 30), Qt::UTC));

    // February 2024 has 29 days, so 29 steps back reach 1 February and the 30th reaches 31
    // January.
    EXPECT_EQ(calendar.addDays(test::wallClock(test::newYorkZone, 2024, 3, 1), -30), test::wallClock(test::newYorkZone, 2024, 1, 31));
    EXPECT_EQ(calendar.addWeeks(test::wallClock(test::newYorkZone, 2024, 3, 1, 9), 2), test::wallClock(test::newYorkZone, 2024, 3, 15, 9));
}

TEST(Calendar, AddsMonthsAndYearsClampingToTheMonthsEnd)
{
    const Calendar calendar(test::newYorkZone);
    EXPECT_EQ(calendar.addMonths(test::wallClock(test::newYorkZone, 2024, 1, 31, 10), 1), test::wallClock(test::newYorkZone, 2024, 2, 29, 10));
    EXPECT_EQ(calendar.addMonths(test::wallClock(test::newYorkZone, 2023, 1, 31, 10), 1), test::wallClock(test::newYorkZone, 2023, 2, 28, 10));
    // Months are added in one step and clamped once. Going month by month would clamp to 29
    // February on the way and end on 29 April.
    EXPECT_EQ(calendar.addMonths(test::wallClock(test::newYorkZone, 2024, 1, 31), 3), test::wallClock(test::newYorkZone, 2024, 4, 30));
    EXPECT_EQ(calendar.addMonths(test::wallClock(test::newYorkZone, 2024, 3, 31), -1), test::wallClock(test::newYorkZone, 2024, 2, 29));
    // 2025 has no 29 February, so the leap day falls back to the 28th and does not move on to 1
    // March.
    EXPECT_EQ(calendar.addYears(test::wallClock(test::newYorkZone, 2024, 2, 29), 1), test::wallClock(test::newYorkZone, 2025, 2, 28));
}

TEST(Calendar, RefusesArithmeticBeyondRepresentableDates)
{
    const Calendar calendar(test::newYorkZone);
    const QDateTime now = test::wallClock(test::newYorkZone, 2024, 1, 1);
    EXPECT_EQ(calendar.addDays(now, std::numeric_limits<qint64>::max()), std::nullopt);
    // The smallest qint64 has no positive counterpart, so code that negates the amount to step
    // backwards would overflow.
    EXPECT_EQ(calendar.addDays(now, std::numeric_limits<qint64>::min()), std::nullopt);
    EXPECT_EQ(calendar.addMonths(now, std::numeric_limits<qint64>::max()), std::nullopt);
    // Beyond an int but within what the year arithmetic allows: must not wrap to a near date.
    EXPECT_EQ(calendar.addMonths(now, qint64(std::numeric_limits<int>::max()) + 13), std::nullopt);
    // Half the maximum fits a qint64 but seven times that does not, so the limit has to hold for
    // the weeks turned into days.
    EXPECT_EQ(calendar.addWeeks(now, std::numeric_limits<qint64>::max() / 2), std::nullopt);
    EXPECT_EQ(calendar.dateFrom(std::numeric_limits<qint64>::max(), 1, 1), std::nullopt);
}

TEST(Calendar, BuildsDatesFromComponentsLeniently)
{
    const Calendar calendar(test::newYorkZone);
    // Parts outside their range roll over: 30 February 2024 is one day past the 29th, hence 1
    // March.
    EXPECT_EQ(calendar.dateFrom(2024, 2, 30), test::wallClock(test::newYorkZone, 2024, 3, 1));
    EXPECT_EQ(calendar.dateFrom(2024, 13, 1), test::wallClock(test::newYorkZone, 2025, 1, 1));
    // Month 0 is the month before January, and day 0 below is the day before the first of the
    // month.
    EXPECT_EQ(calendar.dateFrom(2024, 0, 1), test::wallClock(test::newYorkZone, 2023, 12, 1));
    EXPECT_EQ(calendar.dateFrom(2024, 3, 0), test::wallClock(test::newYorkZone, 2024, 2, 29));
    // 2024 has 366 days, so day 367 counted from 1 January is the first day of 2025.
    EXPECT_EQ(calendar.dateFrom(2024, 1, 367), test::wallClock(test::newYorkZone, 2025, 1, 1));
}

TEST(Calendar, DayStartIsTheFirstMomentThatExists)
{
    // São Paulo skipped midnight of 4 November 2018: that day began at 01:00.
    const QTimeZone saoPaulo("America/Sao_Paulo");
    const Calendar calendar(saoPaulo);
    const QDateTime start = calendar.startOfDay(test::wallClock(saoPaulo, 2018, 11, 4, 15));
    EXPECT_EQ(start.toTimeZone(saoPaulo).time(), QTime(1, 0));
    EXPECT_EQ(start.toTimeZone(saoPaulo).date(), QDate(2018, 11, 4));
    // New York changes its clocks at 02:00, so midnight of that day exists and is its start.
    EXPECT_EQ(Calendar(test::newYorkZone).startOfDay(test::wallClock(test::newYorkZone, 2024, 3, 10, 20)), test::wallClock(test::newYorkZone, 2024, 3, 10));
}

TEST(Calendar, WeeksStartOnTheConfiguredDay)
{
    const QDateTime wednesday = test::wallClock(test::newYorkZone, 2024, 3, 13, 15);
    EXPECT_EQ(Calendar(test::newYorkZone, Qt::Monday).startOfWeek(wednesday), test::wallClock(test::newYorkZone, 2024, 3, 11));
    // This way back crosses the clock change. Taking 72 hours from Wednesday's midnight would land
    // on Saturday at 23:00, so the steps must be calendar days.
    EXPECT_EQ(Calendar(test::newYorkZone, Qt::Sunday).startOfWeek(wednesday), test::wallClock(test::newYorkZone, 2024, 3, 10));
    // A moment on the configured weekday belongs to the week that starts that same day, not to the
    // one seven days earlier.
    EXPECT_EQ(Calendar(test::newYorkZone, Qt::Wednesday).startOfWeek(wednesday), test::wallClock(test::newYorkZone, 2024, 3, 13));
}

TEST(Calendar, CurrentFollowsTheSystemZone)
{
    EXPECT_EQ(Calendar::current().timeZone(), QTimeZone::systemTimeZone());
}

struct YearSpan {
    QDateTime from;
    QDateTime to;
    qint64 years;
};

class YearsBetween : public testing::TestWithParam<YearSpan> {};

TEST_P(YearsBetween, CountsAnniversariesReached)
{
    EXPECT_EQ(Calendar(test::newYorkZone).yearsBetween(GetParam().from, GetParam().to), GetParam().years);
}

// A year counts once its anniversary is reached: 9 May 2024 at 23:59 is one minute short, so 23.
// Backwards, part years are dropped towards zero: 11 May 1999 is a day short of a full year and
// gives 0, and 1 January 1998 lies two years and some months back and gives -2.
INSTANTIATE_TEST_SUITE_P(
    Spans, YearsBetween,
    testing::Values(YearSpan{test::wallClock(test::newYorkZone, 2000, 5, 10), test::wallClock(test::newYorkZone, 2024, 5, 9, 23, 59), 23},
                    YearSpan{test::wallClock(test::newYorkZone, 2000, 5, 10), test::wallClock(test::newYorkZone, 2024, 5, 10), 24},
                    YearSpan{test::wallClock(test::newYorkZone, 2000, 5, 10), test::wallClock(test::newYorkZone, 2000, 1, 1), 0},
                    YearSpan{test::wallClock(test::newYorkZone, 2000, 5, 10), test::wallClock(test::newYorkZone, 1999, 5, 11), 0},
                    YearSpan{test::wallClock(test::newYorkZone, 2000, 5, 10), test::wallClock(test::newYorkZone, 1999, 5, 10), -1},
                    YearSpan{test::wallClock(test::newYorkZone, 2000, 5, 10), test::wallClock(test::newYorkZone, 1998, 1, 1), -2}));

} // namespace
