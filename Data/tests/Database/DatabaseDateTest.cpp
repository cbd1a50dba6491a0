/*
 * The tests fix how moments are turned into the stored text, which is UTC with milliseconds, and
 * back from text or an SQLite column. Reading also takes text without milliseconds and numbers as
 * seconds since 1970; whatever does not fit the form or the years 1 to 9999 gives nullopt, not an
 * exception. Column cases pass through an in-memory SQLite database, so they see the value types
 * SQLite really delivers. The parametrised suite repeats the round trip under several local time
 * zones.
 */
#include "Database/DatabaseDate.h"

#include "ScopedTimeZone.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTimeZone>

using namespace mivra;

TEST(DatabaseDate, WritesUtcWithMillisecondsAndReadsItBack)
{
    // The zone is four hours behind UTC, so 04:15 here is stored as 08:15.
    const QDateTime moment(QDate(2026, 9, 5), QTime(4, 15, 30, 123), QTimeZone("America/Santo_Domingo"));
    EXPECT_EQ(DatabaseDate::toText(moment), QStringLiteral("2026-09-05 08:15:30.123"));
    // Equality compares instants, so the UTC result equals the moment given in another zone.
    EXPECT_EQ(DatabaseDate::fromText(QStringLiteral("2026-09-05 08:15:30.123")), moment);
    EXPECT_EQ(DatabaseDate::fromText(QStringLiteral("2026-09-05 08:15:30")),
              QDateTime(QDate(2026, 9, 5), QTime(8, 15, 30), QTimeZone::utc()));
    EXPECT_EQ(DatabaseDate::fromText(QStringLiteral("yesterday")), std::nullopt);
}

// The text is written by hand; Qt's own format is the reference, across eras, leap days, times
// before 1970 and the ends of the years the stored text can hold.
TEST(DatabaseDate, WritesTheSameTextAsQtsFormat)
{
    const auto qtText = [](const QDateTime &moment) { return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")); };
    const QTimeZone utc = QTimeZone::utc();
    std::vector<QDateTime> moments = {
        QDateTime(QDate(1, 1, 1), QTime(0, 0), utc),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), utc),
        QDateTime(QDate(1582, 10, 4), QTime(12, 0), utc),
        QDateTime(QDate(1600, 2, 29), QTime(1, 2, 3, 4), utc),
        QDateTime(QDate(1900, 3, 1), QTime(0, 0), utc),
        QDateTime(QDate(2000, 2, 29), QTime(23, 59, 59, 999), utc),
        QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 1), utc),
        QDateTime::fromMSecsSinceEpoch(-1, utc),
        QDateTime::fromMSecsSinceEpoch(-86'400'000, utc),
        QDateTime::fromMSecsSinceEpoch(0, utc),
        QDateTime(QDate(2026, 3, 8), QTime(1, 30), QTimeZone("America/New_York")),
        QDateTime(QDate(2026, 9, 5), QTime(4, 15, 30, 123), QTimeZone("Asia/Kolkata")),
    };
    // The fixed seed yields the same 2000 moments on every run, so a failure can be repeated.
    QRandomGenerator random(5);
    // The bounds are the first millisecond of year 1 and the start of year 10000; the upper one is
    // exclusive, so every moment has a four-digit year.
    for (int i = 0; i < 2000; ++i)
        moments.push_back(QDateTime::fromMSecsSinceEpoch(random.bounded(qint64(-62'135'596'800'000), qint64(253'402'300'800'000)), utc));
    for (const QDateTime &moment : moments)
        EXPECT_EQ(DatabaseDate::toText(moment), qtText(moment)) << moment.toMSecsSinceEpoch();
    // Outside the stored years and invalid moments keep Qt's text.
    for (const QDateTime &moment :
         {QDateTime(QDate(-5, 6, 1), QTime(0, 0), utc), QDateTime(QDate(12000, 1, 1), QTime(0, 0), utc), QDateTime()})
        EXPECT_EQ(DatabaseDate::toText(moment), qtText(moment));
}

TEST(DatabaseDate, RefusesTextThatIsNotAMomentOfTheStoredForm)
{
    // The first group has the right shape but impossible values: 29 February in a common year,
    // month 13, 31 April, hour 24, minute or second 60, year 0. The rest break the shape with a T,
    // a fraction of two or four digits, a letter or a leading space.
    for (const char *text : {"2026-02-29 10:00:00.000", "2026-13-01 10:00:00.000", "2026-04-31 10:00:00",
                             "2026-09-05 24:00:00.000", "2026-09-05 08:60:00", "2026-09-05 08:15:60",
                             "0000-01-01 00:00:00", "2026-09-05T08:15:30.123", "2026-09-05 08:15:30.12",
                             "2026-09-05 08:15:30.1234", "2026-09-05 08:15:3x", " 2026-09-05 08:15:30"}) {
        EXPECT_EQ(DatabaseDate::fromText(QString::fromLatin1(text)), std::nullopt) << text;
    }
    EXPECT_EQ(DatabaseDate::fromText(QStringLiteral("2024-02-29 23:59:59.999")),
              QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), QTimeZone::utc()));
    // Half a second before 1970 is -500 ms: the fraction still counts forward from 23:59:59.
    EXPECT_EQ(DatabaseDate::fromText(QStringLiteral("1969-12-31 23:59:59.500")),
              QDateTime::fromMSecsSinceEpoch(-500, QTimeZone::utc()));
}

TEST(DatabaseDate, ColumnsAcceptTextAndSecondsSince1970WithinTheStoredYears)
{
    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE);
    // The literals cover text, integer, real, NULL and blob columns. 1788596130 is 2026-09-05
    // 08:15:30 UTC, the base moment below.
    SQLite::Statement query(db, "SELECT '2026-09-05 08:15:30.120', 1788596130, 1788596130.5, NULL, 'garbage', "
                                "9223372036854775807, -9223372036854775807, 1e300, 253402300799, "
                                "253402300800, -62135596800, -62135596801, X'00'");
    ASSERT_TRUE(query.executeStep());
    const QDateTime base(QDate(2026, 9, 5), QTime(8, 15, 30), QTimeZone::utc());
    EXPECT_EQ(DatabaseDate::fromColumn(query.getColumn(0)), base.addMSecs(120));
    EXPECT_EQ(DatabaseDate::fromColumn(query.getColumn(1)), base);
    // The fraction of a real number survives: .5 seconds become 500 ms.
    EXPECT_EQ(DatabaseDate::fromColumn(query.getColumn(2)), base.addMSecs(500));
    EXPECT_EQ(DatabaseDate::fromColumn(query.getColumn(3)), std::nullopt);
    EXPECT_EQ(DatabaseDate::fromColumn(query.getColumn(4)), std::nullopt);
    // Values a sync peer or an import could carry: seconds that overflow when made milliseconds.
    EXPECT_EQ(DatabaseDate::fromColumn(query.getColumn(5)), std::nullopt);
    EXPECT_EQ(DatabaseDate::fromColumn(query.getColumn(6)), std::nullopt);
    EXPECT_EQ(DatabaseDate::fromColumn(query.getColumn(7)), std::nullopt);
    // 253402300799 is the last second of year 9999; the next column is one second later and is
    // refused.
    EXPECT_EQ(DatabaseDate::fromColumn(query.getColumn(8)),
              QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc()));
    EXPECT_EQ(DatabaseDate::fromColumn(query.getColumn(9)), std::nullopt);
    // The lower end works the same way: the first second of year 1 is read, the second before it
    // is not.
    EXPECT_EQ(DatabaseDate::fromColumn(query.getColumn(10)), QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(DatabaseDate::fromColumn(query.getColumn(11)), std::nullopt);
    EXPECT_EQ(DatabaseDate::fromColumn(query.getColumn(12)), std::nullopt);
}

// Stored text is UTC: its digits must never be read as the local wall clock, where they can fall
// into the hour a zone skips or repeats when daylight saving starts or ends.
struct ZoneCase {
    const char *zone;
    // May leave out the milliseconds; the test then expects them to be written back as .000.
    const char *storedText;
    QDateTime expected;
};

// GoogleTest finds this overload through the type's namespace and uses it to show the failing case
// as readable text instead of raw bytes.
void PrintTo(const ZoneCase &value, std::ostream *os)
{
    *os << value.zone << ' ' << value.storedText;
}

class DatabaseDateInZone : public ::testing::TestWithParam<ZoneCase>
{
};

TEST_P(DatabaseDateInZone, ReadsStoredTextAsUtcWhateverTheLocalZone)
{
    const ZoneCase &zoneCase = GetParam();
    // A named object lives until the end of the test, so the zone also covers the column round
    // trip further down.
    const mivra::test::ScopedTimeZone zone(zoneCase.zone);
    const QString text = QString::fromLatin1(zoneCase.storedText);
    EXPECT_EQ(DatabaseDate::fromText(text), zoneCase.expected);
    // Nineteen characters is the form without milliseconds: "2026-03-08 02:00:00" must come back
    // as "2026-03-08 02:00:00.000".
    EXPECT_EQ(DatabaseDate::toText(zoneCase.expected), text.size() == 19 ? text + QStringLiteral(".000") : text);

    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE);
    SQLite::Statement query(db, "SELECT ?");
    // The value is bound before the step, since the step is what produces the row read back below.
    DatabaseDate::bind(query, 1, zoneCase.expected);
    ASSERT_TRUE(query.executeStep());
    EXPECT_EQ(DatabaseDate::fromColumn(query.getColumn(0)), zoneCase.expected);
}

QDateTime utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

// The digits are chosen to be awkward as local time. In New York 02:30 on 8 March does not exist,
// so reading it as wall-clock time could not give 02:30 UTC; 01:30 on 1 November exists twice.
INSTANTIATE_TEST_SUITE_P(
    SkippedAndRepeatedHours, DatabaseDateInZone,
    ::testing::Values(
        // New York skips 02:00-03:00 on 8 March 2026 and repeats 01:00-02:00 on 1 November 2026.
        ZoneCase{"America/New_York", "2026-03-08 02:30:00.000", utc(2026, 3, 8, 2, 30)},
        ZoneCase{"America/New_York", "2026-03-08 02:00:00", utc(2026, 3, 8, 2, 0)},
        ZoneCase{"America/New_York", "2026-11-01 01:30:00.000", utc(2026, 11, 1, 1, 30)},
        // Madrid skips 02:00-03:00 on 29 March 2026 and repeats 02:00-03:00 on 25 October 2026.
        ZoneCase{"Europe/Madrid", "2026-03-29 02:30:00.000", utc(2026, 3, 29, 2, 30)},
        ZoneCase{"Europe/Madrid", "2026-10-25 02:30:00.000", utc(2026, 10, 25, 2, 30)},
        // Santo Domingo keeps one offset all year; the same instants read the same there.
        ZoneCase{"America/Santo_Domingo", "2026-03-08 02:30:00.000", utc(2026, 3, 8, 2, 30)},
        ZoneCase{"America/Santo_Domingo", "2026-10-25 02:30:00.000", utc(2026, 10, 25, 2, 30)}));
