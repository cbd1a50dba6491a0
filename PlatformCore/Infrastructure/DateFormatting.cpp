#include "Infrastructure/DateFormatting.h"

#include <QCoreApplication>

namespace mivra {

namespace {

const QString shortFormPattern = QStringLiteral("dd/MM/yyyy");
const QString longFormPattern = QStringLiteral("d 'de' MMMM 'de' yyyy");

// "Today" or "Yesterday" when the moment falls on one of them in `zone`.
std::optional<QString> nameOfDay(const QDateTime &date, const QDateTime &now, const QTimeZone &zone)
{
    const QDate day = date.toTimeZone(zone).date();
    const QDate today = now.toTimeZone(zone).date();
    if (day == today) {
        //: Sidebar date header for today's visits
        return QCoreApplication::translate("Mivra", "Today");
    }
    if (day == today.addDays(-1)) {
        //: Sidebar date header for yesterday's visits
        return QCoreApplication::translate("Mivra", "Yesterday");
    }
    return std::nullopt;
}

} // namespace

QString relativeDayHeader(const QDateTime &date)
{
    if (std::optional<QString> name = nameOfDay(date, QDateTime::currentDateTimeUtc(), QTimeZone::systemTimeZone()))
        return *name;
    return DateFormatting::mediumDate(date);
}

QString relativeDayHeader(const QDateTime &date, const QDateTime &now, const QTimeZone &zone, const QLocale &locale)
{
    if (std::optional<QString> name = nameOfDay(date, now, zone))
        return *name;
    return DateFormatting::mediumDate(date, locale, zone);
}

namespace DateFormatting {

QString mediumDatePattern(const QLocale &locale)
{
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return QStringLiteral("MMM d, yyyy");
    return QStringLiteral("d MMM yyyy");
}

QString mediumDate(const QDateTime &moment, const QLocale &locale, const QTimeZone &zone)
{
    return locale.toString(moment.toTimeZone(zone).date(), mediumDatePattern(locale));
}

QString mediumDate(const QDateTime &moment)
{
    // The locale in force now, never one kept from the first use: dates inside texts follow the
    // language the texts are shown in.
    return mediumDate(moment, QLocale(), QTimeZone::systemTimeZone());
}

QLocale formLocale()
{
    return QLocale(QLocale::Spanish, QLocale::DominicanRepublic);
}

QString shortFormDate(const QDate &date)
{
    return formLocale().toString(date, shortFormPattern);
}

QString longFormDate(const QDate &date)
{
    return formLocale().toString(date, longFormPattern);
}

std::optional<QDate> parseShortFormDate(const QString &text)
{
    const QDate date = formLocale().toDate(text, shortFormPattern);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace DateFormatting
} // namespace mivra
