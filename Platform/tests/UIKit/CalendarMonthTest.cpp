/*
 * Checks the dates, names and marks of a calendar's month grid, and the reading and writing of
 * dates as text. The grid always has 42 days, six full weeks, so it also shows days of the months
 * before and after. Titles, weekday names and field formats follow the default locale, which a
 * small scope object sets for a test and then puts back. Days pass between the calendar and its
 * user as ISO text such as 2026-12-12.
 */
#include "UIKit/CalendarMonth.h"
#include "UIKit/DateText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace mivra {
namespace {

// One month with the weekday its grid starts on, and the first and last dates the grid must then
// show.
struct GridCase {
    const char *name;
    int year;
    int month;
    Qt::DayOfWeek firstDay;
    QDate first;
    QDate last;
};

class CalendarGridTest : public ::testing::TestWithParam<GridCase>
{
};

TEST_P(CalendarGridTest, SixWeeksFromTheFirstWeekdayOnOrBeforeTheFirst)
{
    const GridCase &c = GetParam();
    const auto dates = CalendarMonth::gridDates(c.year, c.month, c.firstDay);
    EXPECT_EQ(dates.front(), c.first);
    EXPECT_EQ(dates.back(), c.last);
    EXPECT_EQ(dates.front().dayOfWeek(), c.firstDay);
    // There are 41 steps between the first and the last of 42 days.
    EXPECT_EQ(dates.front().daysTo(dates.back()), 41);
}

// With Sunday first, the Tuesday start of December 2026 puts two November days before it, so the
// grid begins on 29 November; with Monday first there is one, so it begins on the 30th.
INSTANTIATE_TEST_SUITE_P(
    Months, CalendarGridTest,
    ::testing::Values(
        // December 2026 starts on a Tuesday.
        GridCase{"SundayFirst", 2026, 12, Qt::Sunday, QDate(2026, 11, 29), QDate(2027, 1, 9)},
        GridCase{"MondayFirst", 2026, 12, Qt::Monday, QDate(2026, 11, 30), QDate(2027, 1, 10)},
        // A month that starts on the first weekday starts the grid itself.
        GridCase{"StartsOnTheFirstWeekday", 2026, 3, Qt::Sunday, QDate(2026, 3, 1), QDate(2026, 4, 11)},
        // 2024 is a leap year: 29 February, then 1 March; 2100 is not, 2000 is.
        GridCase{"LeapFebruary", 2024, 2, Qt::Monday, QDate(2024, 1, 29), QDate(2024, 3, 10)},
        GridCase{"CenturyWithoutLeapDay", 2100, 2, Qt::Monday, QDate(2100, 2, 1), QDate(2100, 3, 14)},
        GridCase{"LeapCentury", 2000, 2, Qt::Sunday, QDate(2000, 1, 30), QDate(2000, 3, 11)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CalendarGridTest, LeapDayIsInFebruaryOnlyInLeapYears)
{
    auto contains = [](int year, QDate day) {
        const auto dates = CalendarMonth::gridDates(year, 2, Qt::Monday);
        return std::find(dates.begin(), dates.end(), day) != dates.end();
    };
    EXPECT_TRUE(contains(2024, QDate(2024, 2, 29)));
    EXPECT_TRUE(contains(2000, QDate(2000, 2, 29)));
    EXPECT_FALSE(QDate(2100, 2, 29).isValid());
    // February 2100 starts on a Monday, so index 0 is the 1st and index 27 the 28th; index 28 must
    // already be 1 March.
    EXPECT_EQ(CalendarMonth::gridDates(2100, 2, Qt::Monday)[28], QDate(2100, 3, 1));
}

// The picker speaks the default locale: its language, weekday order and month names.
class LocaleScope
{
public:
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    // Restoring matters because the default locale is shared by the whole program and would
    // otherwise leak into later tests.
    ~LocaleScope() { QLocale::setDefault(m_previous); }

private:
    // A QLocale made without arguments copies the current default. Members are initialised before
    // the constructor's body runs, so this holds the locale from before the change.
    QLocale m_previous;
};

TEST(CalendarMonthTest, NamesMonthAndWeekdaysInTheLanguageFromItsFirstWeekday)
{
    {
        // The inner block ends this scope before the English one starts, so each restores the
        // locale it found.
        LocaleScope spanish(QLocale(QLocale::Spanish, QLocale::Spain));
        CalendarMonth month;
        month.showMonthOf(QStringLiteral("2026-12-12"));
        EXPECT_EQ(month.title(), QStringLiteral("Diciembre 2026"));
        EXPECT_EQ(month.weekdayNames().front(), QStringLiteral("L"));
        // The week starts on Monday in Spain, so the Tuesday start of December is preceded by 30
        // November.
        EXPECT_EQ(month.days().front().toMap().value(QStringLiteral("iso")).toString(), QStringLiteral("2026-11-30"));
    }
    LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    CalendarMonth month;
    month.showMonthOf(QStringLiteral("2026-12-12"));
    EXPECT_EQ(month.title(), QStringLiteral("December 2026"));
    EXPECT_EQ(month.weekdayNames().front(), QStringLiteral("S"));
    month.showNextMonth();
    // Going forward from December must also move the year on.
    EXPECT_EQ(month.title(), QStringLiteral("January 2027"));
    month.showPreviousMonth();
    month.showPreviousMonth();
    // Two steps back from January 2027 cross the year again, through December to November 2026.
    EXPECT_EQ(month.title(), QStringLiteral("November 2026"));
}

TEST(CalendarMonthTest, MarksTodayAndTheDaysOfOtherMonths)
{
    CalendarMonth month;
    // Today is set by hand, so the result does not depend on the day the test runs.
    month.setToday(QDate(2026, 12, 12));
    month.showMonthOf(QStringLiteral("2026-12-01"));
    int today = 0;
    int outside = 0;
    for (const QVariant &entry : month.days()) {
        const QVariantMap day = entry.toMap();
        // A bool adds 0 or 1, so the sums count the marked days.
        today += day.value(QStringLiteral("isToday")).toBool();
        outside += !day.value(QStringLiteral("inMonth")).toBool();
    }
    EXPECT_EQ(today, 1);
    // December has 31 days, which leaves 11 of the 42 to other months, whichever weekday comes
    // first.
    EXPECT_EQ(outside, 42 - 31);
}

TEST(DateTextTest, SpellsOutAndReadsDatesInTheLanguagesOrder)
{
    const QDateTime moment(QDate(2026, 12, 12), QTime(9, 30));
    {
        LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(DateText::spelledOut(moment), QStringLiteral("Saturday, December 12, 2026"));
        EXPECT_EQ(DateText::fieldText(moment), QStringLiteral("12/12/2026"));
        EXPECT_EQ(DateText::parseField(QStringLiteral("02/29/2024")), QStringLiteral("2024-02-29"));
        // A day that does not exist gives an empty text and is not moved to 1 March.
        EXPECT_EQ(DateText::parseField(QStringLiteral("02/29/2026")), QString()) << "no 29 February in 2026";
    }
    LocaleScope spanish(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(DateText::spelledOut(moment), QStringLiteral("sábado, 12 de diciembre de 2026"));
    EXPECT_EQ(DateText::parseField(QStringLiteral("31/12/2026")), QStringLiteral("2026-12-31"));
    // In day-first order this would be month 31, so it is refused and not read as month-first.
    EXPECT_EQ(DateText::parseField(QStringLiteral("12/31/2026")), QString());
}

TEST(DateTextTest, ChangingTheDayKeepsTheTimeOfDay)
{
    const QDateTime moment(QDate(2026, 3, 12), QTime(10, 45, 7));
    EXPECT_EQ(DateText::onDay(moment, QStringLiteral("2026-04-01")), QDateTime(QDate(2026, 4, 1), QTime(10, 45, 7)));
    // Text that is no date leaves the moment as it was.
    EXPECT_EQ(DateText::onDay(moment, QStringLiteral("not a day")), moment);
    // Only the hour and minute are replaced; the 7 seconds stay.
    EXPECT_EQ(DateText::atTime(moment, 16, 5), QDateTime(QDate(2026, 3, 12), QTime(16, 5, 7)));
}

} // namespace
} // namespace mivra
