#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace mivra {

// The day text of a moment: "Today" or "Yesterday" (localized, looked up on every call) when it
// falls on today or yesterday in the user's time zone, otherwise the medium date. A moment later
// today counts as today; tomorrow has no name of its own.
QString relativeDayHeader(const QDateTime &date);
// The same against a given current moment, time zone and date locale.
QString relativeDayHeader(const QDateTime &date, const QDateTime &now, const QTimeZone &zone, const QLocale &locale);

// The date texts the screens and forms share, kept in one place.
namespace DateFormatting {

// The medium date style, which QLocale lacks: the abbreviated month with day and year, in the
// order the language writes them: "Mar 5, 2026" in English, "5 mar 2026" in Spanish and others.
QString mediumDatePattern(const QLocale &locale);
QString mediumDate(const QDateTime &moment, const QLocale &locale, const QTimeZone &zone);
// The shared medium date formatter: the application's language (the default locale) and the
// user's time zone.
QString mediumDate(const QDateTime &moment);

// Dates on claim forms and reports: the "es_DO" locale, "dd/MM/yyyy" ("05/03/2026") and
// "d 'de' MMMM 'de' yyyy" ("5 de marzo de 2026").
QLocale formLocale();
QString shortFormDate(const QDate &date);
QString longFormDate(const QDate &date);
// Reads a "dd/MM/yyyy" text; nothing when it is empty or no such date.
std::optional<QDate> parseShortFormDate(const QString &text);

} // namespace DateFormatting
} // namespace mivra
