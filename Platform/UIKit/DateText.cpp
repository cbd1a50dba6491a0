#include "UIKit/DateText.h"

#include "Infrastructure/DateFormatting.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTimeZone>

namespace mivra {

QString DateText::spelledOut(const QDateTime &moment)
{
    return QLocale().toString(moment.toLocalTime().date(), QLocale::LongFormat);
}

QString DateText::medium(const QDateTime &moment, bool withTime)
{
    const QLocale locale;
    const QString date = DateFormatting::mediumDate(moment, locale, QTimeZone::systemTimeZone());
    if (!withTime)
        return date;
    return date + QStringLiteral(", ") + locale.toString(moment.toLocalTime().time(), QLocale::ShortFormat);
}

QString DateText::fieldPattern()
{
    // Month first where the language writes it so, day first otherwise (Spanish and most others).
    const QString shortFormat = QLocale().dateFormat(QLocale::ShortFormat);
    return shortFormat.indexOf(u'M') < shortFormat.indexOf(u'd') ? QStringLiteral("MM/dd/yyyy")
                                                                  : QStringLiteral("dd/MM/yyyy");
}

QString DateText::fieldPlaceholder()
{
    if (fieldPattern().startsWith(u'M'))
        //: Placeholder of a typed date, month first: the letters of month, day and year
        return QCoreApplication::translate("mivra::DateText", "mm/dd/yyyy");
    //: Placeholder of a typed date, day first: the letters of day, month and year
    return QCoreApplication::translate("mivra::DateText", "dd/mm/yyyy");
}

QString DateText::fieldText(const QDateTime &moment)
{
    return moment.isValid() ? moment.toLocalTime().date().toString(fieldPattern()) : QString();
}

QString DateText::parseField(const QString &text)
{
    const QDate date = QDate::fromString(text.trimmed(), fieldPattern());
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

QString DateText::isoDay(const QDateTime &moment)
{
    return moment.isValid() ? moment.toLocalTime().date().toString(Qt::ISODate) : QString();
}

QDateTime DateText::onDay(const QDateTime &moment, const QString &isoDay)
{
    const QDate day = QDate::fromString(isoDay, Qt::ISODate);
    if (!day.isValid())
        return moment;
    const QDateTime local = moment.isValid() ? moment.toLocalTime() : QDateTime::currentDateTime();
    return QDateTime(day, local.time());
}

QDateTime DateText::atTime(const QDateTime &moment, int hour, int minute)
{
    const QDateTime local = moment.toLocalTime();
    return QDateTime(local.date(), QTime(hour, minute, local.time().second(), local.time().msec()));
}

} // namespace mivra
