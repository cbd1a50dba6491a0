/*
 * Turns a moment into the calendar month or year it falls in, and decides which month a stored
 * report belongs to. All day arithmetic goes through the Calendar passed in, so one moment can
 * land in different months under different calendars. The range functions and reportMonthStart
 * fall back to their input when a date cannot be formed, while monthStart returns nothing.
 */
#include "ClaimReports/ClaimCalendar.h"

#include <QLocale>

namespace mivra::ClaimCalendar {

namespace {

std::optional<QDateTime> firstMomentOf(QDate day, int monthsLater, const Calendar &calendar)
{
    if (!day.isValid())
        return std::nullopt;
    // For a December day with monthsLater 1 this asks for month 13, so the step into January rests
    // on how dateFrom treats an overflowing month.
    return calendar.dateFrom(day.year(), day.month() + monthsLater, 1);
}

} // namespace

std::optional<QDateTime> monthStart(const QDateTime &date, const Calendar &calendar)
{
    return firstMomentOf(calendar.dayOf(date), 0, calendar);
}

DateRange monthRange(const QDateTime &date, const Calendar &calendar)
{
    const std::optional<QDateTime> start = monthStart(date, calendar);
    if (!start)
        return {date, date};
    // Going a month ahead and one day back finds the last day without knowing the month's length:
    // 1 February, 1 March, then 28 or 29 February.
    std::optional<QDateTime> end = calendar.addMonths(*start, 1);
    if (end)
        end = calendar.addDays(*end, -1);
    return {*start, end.value_or(date)};
}

DateRange yearRange(const QDateTime &date, const Calendar &calendar)
{
    const QDate day = calendar.dayOf(date);
    const std::optional<QDateTime> start =
        day.isValid() ? calendar.dateFrom(day.year(), 1, 1) : std::optional<QDateTime>();
    if (!start)
        return {date, date};
    std::optional<QDateTime> end = calendar.addYears(*start, 1);
    if (end)
        end = calendar.addDays(*end, -1);
    return {*start, end.value_or(date)};
}

bool isSameMonth(const QDateTime &a, const QDateTime &b, const Calendar &calendar)
{
    const QDate dayA = calendar.dayOf(a);
    const QDate dayB = calendar.dayOf(b);
    return dayA.isValid() && dayB.isValid() && dayA.year() == dayB.year() && dayA.month() == dayB.month();
}

QDateTime reportMonthStart(const QDateTime &periodStart, const Calendar &calendar)
{
    const QDate day = calendar.dayOf(periodStart);
    const std::optional<QDateTime> start = firstMomentOf(day, 0, calendar);
    const std::optional<QDateTime> next = firstMomentOf(day, 1, calendar);
    if (!start)
        return periodStart;
    // A period start reading 31 March 23:00 here is one hour from 1 April but almost 31 days from
    // 1 March, so it counts as April. A tie stays in the earlier month.
    if (next && periodStart.secsTo(*next) < start->secsTo(periodStart))
        return *next;
    return *start;
}

QString periodIdentity(const QString &insurer, const QDateTime &monthStart)
{
    const double seconds = double(monthStart.toMSecsSinceEpoch()) / 1000.0;
    // The 'f' format keeps large values out of exponent notation, so 1700000000000 ms gives
    // "1700000000" and then "1700000000.0".
    QString text = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return insurer + QLatin1Char('|') + text;
}

} // namespace mivra::ClaimCalendar
