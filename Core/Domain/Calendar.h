#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace mivra {

// A Gregorian calendar in one time zone: the value passed wherever a calendar day, a day start or
// calendar arithmetic is meant. Moments go in and come out as QDateTime (answers are in UTC).
class Calendar
{
public:
    explicit Calendar(QTimeZone zone, Qt::DayOfWeek firstDayOfWeek = Qt::Monday);

    // The user's calendar: the system's current time zone and the system locale's first weekday.
    static Calendar current();

    const QTimeZone &timeZone() const { return m_zone; }
    Qt::DayOfWeek firstDayOfWeek() const { return m_firstDayOfWeek; }

    // The calendar day (year, month, day) that contains the moment in this calendar's zone.
    QDate dayOf(const QDateTime &moment) const;

    // The first moment of a day; on a day whose midnight a zone change skips, the first moment
    // that exists. Invalid QDateTime for an invalid day.
    QDateTime startOfDay(QDate day) const;
    QDateTime startOfDay(const QDateTime &moment) const;

    // The first moment of the week that contains the moment, weeks starting on firstDayOfWeek().
    QDateTime startOfWeek(const QDateTime &moment) const;

    // The day start of a date given by components, resolved leniently: a month outside 1...12
    // carries into the year and a day the month lacks counts on into the following months
    // (2024-02-30 is 1 March 2024). Nothing when no such date exists (year 0, out of range).
    std::optional<QDateTime> dateFrom(qint64 year, qint64 month, qint64 day) const;

    // Moves a moment by calendar units, keeping its wall-clock time (a day is a calendar day, not
    // 24 hours). Months and years clamp to the last day of a shorter month (31 January plus one
    // month is the last day of February). A wall-clock time that a zone change skips moves on by
    // the length of the skip; a repeated one takes its first occurrence. Nothing when the result
    // leaves the range of representable dates.
    std::optional<QDateTime> addDays(const QDateTime &moment, qint64 days) const;
    std::optional<QDateTime> addWeeks(const QDateTime &moment, qint64 weeks) const;
    std::optional<QDateTime> addMonths(const QDateTime &moment, qint64 months) const;
    std::optional<QDateTime> addYears(const QDateTime &moment, qint64 years) const;

    // Whole calendar days from the day of `from` to the day of `to`; time of day never matters.
    qint64 daysBetween(const QDateTime &from, const QDateTime &to) const;

    // Whole years from `from` to `to`: a year counts once its anniversary (date and wall-clock
    // time) is reached; runs toward zero, negative when `to` lies a full year or more before.
    std::optional<qint64> yearsBetween(const QDateTime &from, const QDateTime &to) const;

    // The moment of a wall-clock date and time in this zone, resolved as addDays() describes.
    std::optional<QDateTime> moment(QDate day, QTime time) const;

    bool operator==(const Calendar &other) const
    {
        return m_zone == other.m_zone && m_firstDayOfWeek == other.m_firstDayOfWeek;
    }

private:
    QTimeZone m_zone;
    Qt::DayOfWeek m_firstDayOfWeek;
};

} // namespace mivra
