/*
 * Works out the page of a date picker from a year, a month and the default locale. Nothing is
 * cached: title, weekday names and days are computed on each read, and monthChanged tells QML to
 * read them again. Every move to another month goes through show, which stays silent when the
 * month is the same.
 */
#include "UIKit/CalendarMonth.h"

namespace mivra {

CalendarMonth::CalendarMonth(QObject *parent)
    : QObject(parent)
    , m_today(QDate::currentDate())
{
    m_year = m_today.year();
    m_month = m_today.month();
}

std::array<QDate, CalendarMonth::dayCount> CalendarMonth::gridDates(int year, int month, Qt::DayOfWeek firstDayOfWeek)
{
    const QDate first(year, month, 1);
    // Days to step back to the first weekday, from 0 to 6; adding 7 keeps the remainder from going
    // negative. March 2026 begins on a Sunday (7), so with Monday (1) first it is 6 and the grid
    // starts on 23 February.
    const int back = (first.dayOfWeek() - int(firstDayOfWeek) + 7) % 7;
    const QDate start = first.addDays(-back);
    std::array<QDate, dayCount> dates;
    for (int i = 0; i < dayCount; ++i)
        dates[i] = start.addDays(i);
    return dates;
}

QString CalendarMonth::title(int year, int month, const QLocale &locale)
{
    QString name = locale.standaloneMonthName(month, QLocale::LongFormat);
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name + u' ' + QString::number(year);
}

QString CalendarMonth::title() const
{
    return title(m_year, m_month, QLocale());
}

QStringList CalendarMonth::weekdayNames() const
{
    const QLocale locale;
    QStringList names;
    const int first = int(locale.firstDayOfWeek());
    // Qt numbers weekdays 1 (Monday) to 7 (Sunday), so the sum wraps in 0 to 6 and then shifts up.
    // With Sunday first, i = 0 gives 7 and i = 1 gives 1.
    for (int i = 0; i < 7; ++i)
        names.append(locale.standaloneDayName((first - 1 + i) % 7 + 1, QLocale::NarrowFormat));
    return names;
}

QVariantList CalendarMonth::days() const
{
    QVariantList days;
    for (const QDate &date : gridDates(m_year, m_month, QLocale().firstDayOfWeek())) {
        days.append(QVariantMap{{QStringLiteral("iso"), date.toString(Qt::ISODate)},
                                {QStringLiteral("day"), date.day()},
                                {QStringLiteral("inMonth"), date.month() == m_month},
                                {QStringLiteral("isToday"), date == m_today}});
    }
    return days;
}

void CalendarMonth::show(int year, int month)
{
    if (year == m_year && month == m_month)
        return;
    m_year = year;
    m_month = month;
    emit monthChanged();
}

void CalendarMonth::showMonthOf(const QString &isoDate)
{
    QDate date = QDate::fromString(isoDate, Qt::ISODate);
    if (!date.isValid())
        date = m_today;
    show(date.year(), date.month());
}

void CalendarMonth::showPreviousMonth()
{
    // Counting from day 1 lets QDate carry the year: January 2026 goes back to December 2025.
    const QDate previous = QDate(m_year, m_month, 1).addMonths(-1);
    show(previous.year(), previous.month());
}

void CalendarMonth::showNextMonth()
{
    const QDate next = QDate(m_year, m_month, 1).addMonths(1);
    show(next.year(), next.month());
}

void CalendarMonth::setToday(const QDate &today)
{
    m_today = today;
    emit monthChanged();
}

} // namespace mivra
