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
    year -= month <= 2 ? 1 : 0;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = int(year - era * 400);
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

int daysInMonth(int year, int month)
{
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
    if (size != 19 && size != 23)
        return std::nullopt;
    const auto at = [text](int i) { return char16_t(text[i]); };
    const auto number = [&](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = at(i);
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
    if (seconds < earliestSeconds || seconds > latestSeconds)
        return std::nullopt;
    return fromMSecs(seconds * 1000);
}

std::optional<QDateTime> fromFractionalSeconds(double seconds)
{
    // Also false for NaN.
    if (!(seconds >= double(earliestSeconds) && seconds < double(latestSeconds + 1)))
        return std::nullopt;
    return fromMSecs(qint64(std::llround(seconds * 1000.0)));
}

} // namespace

QString toText(const QDateTime &moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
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
    statement.bind(index, toText(moment).toStdString());
}

void bind(SQLite::Statement &statement, int index, const std::optional<QDateTime> &moment)
{
    if (moment)
        bind(statement, index, *moment);
    else
        statement.bind(index);
}

} // namespace mivra::DatabaseDate
