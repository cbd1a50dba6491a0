#include "Database/DatabaseDate.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <QTimeZone>

using namespace mivra;

TEST(DatabaseDate, WritesUtcWithMillisecondsAndReadsItBack)
{
    const QDateTime moment(QDate(2026, 9, 5), QTime(4, 15, 30, 123), QTimeZone("America/Santo_Domingo"));
    EXPECT_EQ(DatabaseDate::toText(moment), QStringLiteral("2026-09-05 08:15:30.123"));
    EXPECT_EQ(DatabaseDate::fromText(QStringLiteral("2026-09-05 08:15:30.123")), moment);
    EXPECT_EQ(DatabaseDate::fromText(QStringLiteral("2026-09-05 08:15:30")),
              QDateTime(QDate(2026, 9, 5), QTime(8, 15, 30), QTimeZone::utc()));
    EXPECT_EQ(DatabaseDate::fromText(QStringLiteral("yesterday")), std::nullopt);
}

TEST(DatabaseDate, ColumnsAcceptTextAndSecondsSince1970)
{
    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE);
    SQLite::Statement query(db, "SELECT '2026-09-05 08:15:30.120', 1788596130, 1788596130.5, NULL, 'garbage'");
    ASSERT_TRUE(query.executeStep());
    const QDateTime base(QDate(2026, 9, 5), QTime(8, 15, 30), QTimeZone::utc());
    EXPECT_EQ(DatabaseDate::fromColumn(query.getColumn(0)), base.addMSecs(120));
    EXPECT_EQ(DatabaseDate::fromColumn(query.getColumn(1)), base);
    EXPECT_EQ(DatabaseDate::fromColumn(query.getColumn(2)), base.addMSecs(500));
    EXPECT_EQ(DatabaseDate::fromColumn(query.getColumn(3)), std::nullopt);
    EXPECT_EQ(DatabaseDate::fromColumn(query.getColumn(4)), std::nullopt);
}
