/*
 * Converts moments to and from their stored text with integer arithmetic on two numbers, the days
 * since 1970 and the milliseconds within the day. toText splits a moment into these and lets
 * civilFromDays name the day; parse checks the text and goes back through daysSince1970. The
 * column and SQL-value readers choose by SQLite's type between parse and the two functions for
 * seconds. Since the fields are zero-padded and of fixed width, texts written for years 1 to 9999
 * sort in time order.
 */
#include "Database/DatabaseDate.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <cmath>

namespace mivra::DatabaseDate {

namespace {

// 0001-01-01 00:00:00 and 9999-12-31 23:59:59 UTC: the moments the stored text can hold.
constexpr qint64 earliestSeconds = -62135596800;
constexpr qint64 latestSeconds = 253402300799;
constexpr qint64 msecsPerDay = 86'400'000;

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar (H. Hinnant's days_from_civil).
qint64 daysSince1970(int year, int month, int day)
{
    // Years start in March here, which puts the leap day at the very end. January and February
    // belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // An era is 400 years or 146097 days, after which the calendar repeats. Subtracting 399 makes
    // the division round down for negative years, where C++ rounds towards zero.
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = int(year - era * 400);
    // The fraction gives the days before a month counted from March as 0: April gives 155 / 5 =
    // 31, May 308 / 5 = 61.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the distance from 0000-03-01 to 1970-01-01. For 1970-01-01 itself the era is 4 and
    // the day of the era 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

// The day of the proleptic Gregorian calendar that is `days` after 1970-01-01 (H. Hinnant's
// civil_from_days), the inverse of daysSince1970.
Civil civilFromDays(qint64 days)
{
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const int dayOfEra = int(days - era * 146097);
    // Takes out the leap days so that dividing by 365 gives the year. The last day of an era,
    // 146096, becomes 145999 and so year 399 rather than 400.
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Undoes the month formula: day 306 gives 1532 / 153 = 10, which is January, and the next line
    // gives day 1.
    const int shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const int month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {int(era * 400 + yearOfEra + (month <= 2 ? 1 : 0)), month, day};
}

int daysInMonth(int year, int month)
{
    // The month must be 1 to 12, since it indexes the table directly.
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

QDateTime fromMSecs(qint64 msecs)
{
    // Qt::UTC keeps the value in place; a QTimeZone would allocate for every decoded date.
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

// "yyyy-MM-dd HH:mm:ss" optionally followed by ".SSS", over any character type.
template <typename Char>
std::optional<QDateTime> parse(const Char *text, qsizetype size)
{
    // With the length settled, each fixed position read below lies inside the text.
    if (size != 19 && size != 23)
        return std::nullopt;
    // A byte above 127 widens to a value that equals no digit or separator, so non-ASCII text is
    // refused.
    const auto at = [text](int i) { return char16_t(text[i]); };
    const auto number = [&](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = at(i);
            // -1 marks a character that is no digit; the range checks below turn it away.
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    if (at(4) != u'-' || at(7) != u'-' || at(10) != u' ' || at(13) != u':' || at(16) != u':')
        return std::nullopt;
    if (size == 23 && at(19) != u'.')
        return std::nullopt;
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    const int millisecond = size == 23 ? number(20, 3) : 0;
    // The month is checked before daysInMonth uses it, so the order of these conditions matters.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0)
        return std::nullopt;
    const qint64 msecOfDay = ((hour * 60 + minute) * 60 + second) * 1000LL + millisecond;
    return fromMSecs(daysSince1970(year, month, day) * msecsPerDay + msecOfDay);
}

// A number of seconds since 1970, whole or fractional, within what the stored text can hold.
std::optional<QDateTime> fromWholeSeconds(qint64 seconds)
{
    // Checking first also keeps the multiplication by 1000 from overflowing.
    if (seconds < earliestSeconds || seconds > latestSeconds)
        return std::nullopt;
    return fromMSecs(seconds * 1000);
}

std::optional<QDateTime> fromFractionalSeconds(double seconds)
{
    // Also false for NaN.
    if (!(seconds >= double(earliestSeconds) && seconds < double(latestSeconds + 1)))
        return std::nullopt;
    // Rounds to the nearest millisecond: 12.3456 becomes 12346.
    return fromMSecs(qint64(std::llround(seconds * 1000.0)));
}

} // namespace

QString toText(const QDateTime &moment)
{
    // Written by hand: QDateTime::toString with a format costs several microseconds, and a sync of
    // the practice writes hundreds of thousands of dates. Qt's format covers the rest.
    const qint64 msecs = moment.isValid() ? moment.toMSecsSinceEpoch() : 0;
    // An invalid moment takes this way out as well and gives an empty text.
    if (!moment.isValid() || msecs < earliestSeconds * 1000 || msecs > latestSeconds * 1000 + 999)
        return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Rounds down, also before 1970: -1 ms gives day -1, which leaves 86399999 ms, the last
    // millisecond of 1969-12-31.
    const qint64 days = msecs >= 0 ? msecs / msecsPerDay : -((-msecs + msecsPerDay - 1) / msecsPerDay);
    const int msecOfDay = int(msecs - days * msecsPerDay);
    const Civil day = civilFromDays(days);
    char16_t text[23];
    const auto put = [&text](int at, int value, int digits) {
        // Fills from the right, so short numbers get leading zeros: 7 in two digits is "07".
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, day.year, 4);
    text[4] = u'-';
    put(5, day.month, 2);
    text[7] = u'-';
    put(8, day.day, 2);
    text[10] = u' ';
    put(11, msecOfDay / 3'600'000, 2);
    text[13] = u':';
    // For 37230123 ms the hour is 10, the minute 620 % 60 = 20, the second 37230 % 60 = 30 and the
    // rest 123.
    put(14, msecOfDay / 60'000 % 60, 2);
    text[16] = u':';
    put(17, msecOfDay / 1000 % 60, 2);
    text[19] = u'.';
    put(20, msecOfDay % 1000, 3);
    // QString copies the characters, so the local array may go.
    return QString(reinterpret_cast<const QChar *>(text), 23);
}

std::optional<QDateTime> fromText(QStringView text)
{
    return parse(text.utf16(), text.size());
}

std::optional<QDateTime> fromUtf8(const char *text, qsizetype size)
{
    return parse(text, size);
}

std::optional<QDateTime> fromColumn(const SQLite::Column &column)
{
    switch (column.getType()) {
    case SQLITE_TEXT: {
        const char *text = column.getText(); // before getBytes(), as SQLite asks
        return fromUtf8(text, column.getBytes());
    }
    case SQLITE_INTEGER:
        return fromWholeSeconds(column.getInt64());
    case SQLITE_FLOAT:
        return fromFractionalSeconds(column.getDouble());
    default:
        return std::nullopt;
    }
}

std::optional<QDateTime> fromValue(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value)); // before the length
        return fromUtf8(text, sqlite3_value_bytes(value));
    }
    case SQLITE_INTEGER:
        return fromWholeSeconds(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return fromFractionalSeconds(sqlite3_value_double(value));
    default:
        return std::nullopt;
    }
}

void bind(SQLite::Statement &statement, int index, const QDateTime &moment)
{
    // SQLiteCpp copies a bound std::string, so the temporary need not live until the statement
    // runs.
    statement.bind(index, toText(moment).toStdString());
}

void bind(SQLite::Statement &statement, int index, const std::optional<QDateTime> &moment)
{
    // Binding an index without a value stores NULL, which fromColumn reads back as nothing.
    if (moment)
        bind(statement, index, *moment);
    else
        statement.bind(index);
}

} // namespace mivra::DatabaseDate
