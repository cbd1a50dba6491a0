#pragma once

#include "Domain/Calendar.h"

#include <QDateTime>
#include <QString>

namespace mivra {

// First and last day (each at its day start) of a calendar month or year.
struct DateRange {
    QDateTime start;
    QDateTime end;

    friend bool operator==(const DateRange &, const DateRange &) = default;
};

// Calendar months as claims are gathered by: always in the calendar given, which callers take as
// the user's current one at the moment of each computation.
namespace ClaimCalendar {

// The month of the date: its first day, and its last day at 00:00. The start falls back to the
// date itself, the end to the date when the calendar cannot form them.
DateRange monthRange(const QDateTime &date, const Calendar &calendar);
// 1 January to 31 December of the date's year, with the same fallbacks.
DateRange yearRange(const QDateTime &date, const Calendar &calendar);

// The first moment of the date's month; nothing when the calendar cannot form it.
std::optional<QDateTime> monthStart(const QDateTime &date, const Calendar &calendar);
bool isSameMonth(const QDateTime &a, const QDateTime &b, const Calendar &calendar);

// The first moment of the month a stored claim report stands for. A report's period start is the
// first moment of its month in the time zone it was made in; after a time-zone change it can read
// here as the last hours of the month before or the first hours of the day after, so the report
// belongs to the month whose first moment lies nearest its period start.
QDateTime reportMonthStart(const QDateTime &periodStart, const Calendar &calendar);

// The identity of an insurer's month: the insurer text, "|", and the month start in seconds since
// 1970 written in the shortest form that reads back exactly, with ".0" for a whole number.
QString periodIdentity(const QString &insurer, const QDateTime &monthStart);

} // namespace ClaimCalendar
} // namespace mivra
