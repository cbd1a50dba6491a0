#include "Domain/Calendar.h"

#include <QLocale>

#include <limits>

namespace mivra {

namespace {

// Far beyond any span QDateTime can hold (about 292 million years), small enough that date
// arithmetic on Julian day numbers never overflows.
constexpr qint64 maxDaySpan = qint64(1) << 40;
constexpr qint64 maxMonthSpan = qint64(12) * 400'000'000;

std::optional<QDate> addDaysToDate(QDate date, qint64 days)
{
    if (!date.isValid() || days > maxDaySpan || days < -maxDaySpan)
        return std::nullopt;
    const QDate result = date.addDays(days);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

} // namespace

Calendar::Calendar(QTimeZone zone, Qt::DayOfWeek firstDayOfWeek)
    : m_zone(std::move(zone))
    , m_firstDayOfWeek(firstDayOfWeek)
{
}

Calendar Calendar::current()
{
    // A system without a readable zone still needs day boundaries: UTC rather than nothing.
    QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.isValid())
        zone = QTimeZone::utc();
    return Calendar(std::move(zone), QLocale::system().firstDayOfWeek());
}

QDate Calendar::dayOf(const QDateTime &moment) const
{
    if (!moment.isValid())
        return {};
    return moment.toTimeZone(m_zone).date();
}

QDateTime Calendar::startOfDay(QDate day) const
{
    if (!day.isValid())
        return {};
    return day.startOfDay(m_zone).toUTC();
}

QDateTime Calendar::startOfDay(const QDateTime &moment) const
{
    return startOfDay(dayOf(moment));
}

QDateTime Calendar::startOfWeek(const QDateTime &moment) const
{
    const QDate day = dayOf(moment);
    if (!day.isValid())
        return {};
    const int back = (day.dayOfWeek() - int(m_firstDayOfWeek) + 7) % 7;
    return startOfDay(day.addDays(-back));
}

std::optional<QDateTime> Calendar::dateFrom(qint64 year, qint64 month, qint64 day) const
{
    // Carry the month into the year first, then count the day on from the first of that month.
    if (month > maxMonthSpan || month < -maxMonthSpan || year > maxMonthSpan / 12
        || year < -maxMonthSpan / 12)
        return std::nullopt;
    const qint64 monthIndex = month - 1;
    qint64 carriedYear = year + monthIndex / 12;
    qint64 monthInYear = monthIndex % 12;
    if (monthInYear < 0) {
        monthInYear += 12;
        carriedYear -= 1;
    }
    if (carriedYear == 0 || carriedYear > std::numeric_limits<int>::max()
        || carriedYear < std::numeric_limits<int>::min())
        return std::nullopt;
    const QDate first(int(carriedYear), int(monthInYear) + 1, 1);
    const auto date = addDaysToDate(first, day - 1);
    if (!date)
        return std::nullopt;
    const QDateTime start = startOfDay(*date);
    if (!start.isValid())
        return std::nullopt;
    return start;
}

std::optional<QDateTime> Calendar::moment(QDate day, QTime time) const
{
    const QDateTime naive(day, time, Qt::UTC);
    if (!naive.isValid())
        return std::nullopt;
    // The zone's offsets a day either side bracket any change near this wall-clock time.
    const int offsetBefore = m_zone.offsetFromUtc(naive.addSecs(-86400));
    const int offsetAfter = m_zone.offsetFromUtc(naive.addSecs(86400));
    std::optional<QDateTime> found;
    for (const int offset : {offsetBefore, offsetAfter}) {
        const QDateTime candidate = naive.addSecs(-offset);
        const QDateTime local = candidate.toTimeZone(m_zone);
        if (local.date() == day && local.time() == time && (!found || candidate < *found))
            found = candidate;
    }
    if (found)
        return found;
    // Skipped by a change: the same distance past the change as the wall clock is past it.
    const QDateTime shifted = naive.addSecs(-offsetBefore);
    if (!shifted.isValid())
        return std::nullopt;
    return shifted;
}

std::optional<QDateTime> Calendar::addDays(const QDateTime &moment, qint64 days) const
{
    if (!moment.isValid())
        return std::nullopt;
    const QDateTime local = moment.toTimeZone(m_zone);
    const auto date = addDaysToDate(local.date(), days);
    if (!date)
        return std::nullopt;
    return this->moment(*date, local.time());
}

std::optional<QDateTime> Calendar::addWeeks(const QDateTime &moment, qint64 weeks) const
{
    if (weeks > maxDaySpan / 7 || weeks < -maxDaySpan / 7)
        return std::nullopt;
    return addDays(moment, weeks * 7);
}

std::optional<QDateTime> Calendar::addMonths(const QDateTime &moment, qint64 months) const
{
    // QDate::addMonths takes an int; a larger count must answer nothing, not wrap.
    if (!moment.isValid() || months > std::numeric_limits<int>::max()
        || months < std::numeric_limits<int>::min())
        return std::nullopt;
    const QDateTime local = moment.toTimeZone(m_zone);
    // QDate::addMonths clamps the day to the end of a shorter month.
    const QDate date = local.date().addMonths(int(months));
    if (!date.isValid())
        return std::nullopt;
    return this->moment(date, local.time());
}

std::optional<QDateTime> Calendar::addYears(const QDateTime &moment, qint64 years) const
{
    if (years > maxMonthSpan / 12 || years < -maxMonthSpan / 12)
        return std::nullopt;
    return addMonths(moment, years * 12);
}

qint64 Calendar::daysBetween(const QDateTime &from, const QDateTime &to) const
{
    const QDate first = dayOf(from);
    const QDate second = dayOf(to);
    if (!first.isValid() || !second.isValid())
        return 0;
    return first.daysTo(second);
}

std::optional<qint64> Calendar::yearsBetween(const QDateTime &from, const QDateTime &to) const
{
    if (!from.isValid() || !to.isValid())
        return std::nullopt;
    qint64 years = qint64(dayOf(to).year()) - dayOf(from).year();
    // Start from the difference of the year numbers and step back until the anniversary has
    // been reached (or, counting backwards, not yet passed).
    for (int step = 0; step < 3; ++step) {
        const auto anniversary = addYears(from, years);
        if (!anniversary)
            return std::nullopt;
        if (from <= to && *anniversary > to)
            --years;
        else if (from > to && *anniversary < to)
            ++years;
        else
            return years;
    }
    return years;
}

} // namespace mivra
