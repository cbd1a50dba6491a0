#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// The date texts and conversions of the date controls, in the default locale and the local time
// zone. Days travel as ISO dates ("2026-12-12"); moments as QDateTime (a JavaScript Date in QML).
class DateText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The full date: "Saturday, December 12, 2026", "sábado, 12 de diciembre de 2026".
    Q_INVOKABLE static QString spelledOut(const QDateTime &moment);
    // The medium date, with the short time when asked: "Dec 12, 2026, 9:30 AM".
    Q_INVOKABLE static QString medium(const QDateTime &moment, bool withTime);
    // The day typed in a date field, in the language's order: "12/31/2026", "31/12/2026".
    Q_INVOKABLE static QString fieldPattern();
    Q_INVOKABLE static QString fieldText(const QDateTime &moment);
    // The pattern as a date field's placeholder, in the language's letters: "mm/dd/yyyy",
    // "dd/mm/aaaa".
    Q_INVOKABLE static QString fieldPlaceholder();
    // The ISO day of a typed date; "" when it is not a date.
    Q_INVOKABLE static QString parseField(const QString &text);

    Q_INVOKABLE static QString isoDay(const QDateTime &moment);
    // The moment moved to another day, keeping its time of day; the moment itself for a bad day.
    Q_INVOKABLE static QDateTime onDay(const QDateTime &moment, const QString &isoDay);
    // The moment with another hour and minute.
    Q_INVOKABLE static QDateTime atTime(const QDateTime &moment, int hour, int minute);
};

} // namespace mivra
