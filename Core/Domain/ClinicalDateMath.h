#pragma once

#include "Domain/Calendar.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace mivra {

// Calendar days as day strings ("2024-03-07") and whole-day arithmetic. Pure functions; each
// works in the calendar it is given.
namespace ClinicalDateMath {

// The day start of a day string, or nothing. Pieces split at "-" (empty pieces dropped) must be
// exactly three plain decimal numbers (an optional "+", ASCII digits); month 1...12, day 1...31,
// and a day the month lacks rolls on into the next month.
std::optional<QDateTime> parseDay(const std::optional<QString> &text, const Calendar &calendar);

// "%04d-%02d-%02d" of the calendar day that contains the moment.
QString formatDay(const QDateTime &moment, const Calendar &calendar);

// Signed whole days from the day of `first` to the day of `second`; 0 when either is invalid.
qint64 daysBetween(const QDateTime &first, const QDateTime &second, const Calendar &calendar);

// The nearer of the moment's day start and the next day's start, measured in elapsed time;
// exactly halfway answers the earlier one.
QDateTime nearestDayStart(const QDateTime &moment, const Calendar &calendar);

} // namespace ClinicalDateMath
} // namespace mivra
