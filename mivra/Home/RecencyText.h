#pragma once

#include "Domain/Calendar.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace mivra {

// The short date texts of agenda and patient rows, through ICU so every language writes them its
// own way. Each function takes the calendar and locale; the overloads without them use the
// user's calendar and the default locale. Main thread: the formatters are shared.
namespace RecencyText {

// The locale's date pattern for a skeleton ("MMMd" gives "MMM d" in English, "d MMM" in Spanish).
QString templateDatePattern(const QString &skeleton, const QLocale &locale);

// The date written by the locale's pattern for a skeleton, in the calendar's time zone.
QString formatSkeleton(const QString &skeleton, const QDateTime &date, const Calendar &calendar, const QLocale &locale);

// Month and day when the date falls in the reference date's year, otherwise with the year too.
QString shortVisitDate(const QDateTime &date, const QDateTime &reference, const Calendar &calendar,
                       const QLocale &locale);
QString shortVisitDate(const QDateTime &date, const QDateTime &reference);

// "Seen today", "Seen yesterday", "Seen 3 days ago" ... counted in whole calendar days between the
// last visit's day and today, never in hours; "No visits yet" without a visit.
QString visitRecencyCaption(const std::optional<QDateTime> &lastVisit, const QDateTime &now,
                            const Calendar &calendar, const QLocale &locale);
QString visitRecencyCaption(const std::optional<QDateTime> &lastVisit, const QDateTime &now);

// The relative part alone ("today", "3 days ago", "in 2 weeks") for `days` whole calendar days
// from the last visit to today (negative for a visit ahead).
QString relativeDays(qint64 days, const QDate &lastVisitDay, const QDate &today, const QLocale &locale);

} // namespace RecencyText
} // namespace mivra
