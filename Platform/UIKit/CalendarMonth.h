#pragma once

#include <QDate>
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace mivra {

// One month of the date picker: six weeks of days starting on the locale's first weekday, the
// weekday names in that order and the month's title, in the default locale's language. Days are
// ISO dates ("2026-12-12"), so QML compares them without time zones. GUI thread.
class CalendarMonth : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int year READ year NOTIFY monthChanged)
    Q_PROPERTY(int month READ month NOTIFY monthChanged)
    Q_PROPERTY(QString title READ title NOTIFY monthChanged)
    Q_PROPERTY(QStringList weekdayNames READ weekdayNames NOTIFY monthChanged)
    // 42 entries {iso, day, inMonth, isToday}.
    Q_PROPERTY(QVariantList days READ days NOTIFY monthChanged)
public:
    static constexpr int dayCount = 42;

    explicit CalendarMonth(QObject *parent = nullptr);

    // The six weeks shown for a month, from the first weekday on or before its first day.
    static std::array<QDate, dayCount> gridDates(int year, int month, Qt::DayOfWeek firstDayOfWeek);
    // "December 2026", "Diciembre 2026": the standalone month name, capitalised, and the year.
    static QString title(int year, int month, const QLocale &locale);

    int year() const { return m_year; }
    int month() const { return m_month; }
    QString title() const;
    QStringList weekdayNames() const;
    QVariantList days() const;

    // Shows the month of a date ("2026-12-12"); today's month for anything else.
    Q_INVOKABLE void showMonthOf(const QString &isoDate);
    Q_INVOKABLE void showPreviousMonth();
    Q_INVOKABLE void showNextMonth();

    // For tests: the day that counts as today.
    void setToday(const QDate &today);

signals:
    void monthChanged();

private:
    void show(int year, int month);

    int m_year;
    int m_month;
    QDate m_today;
};

} // namespace mivra
