#pragma once

#include "Database/AppDatabaseProvider.h"
#include "Database/DatabasePool.h"
#include "ManualClock.h"
#include "TestSupport/MigratedDatabase.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTime>
#include <QTimeZone>
#include <QUuid>

#include <memory>
#include <optional>
#include <string>

namespace mivra::test {

// An id as a quoted SQL text literal, for raw SQL that arranges rows.
inline std::string sqlText(const QUuid &id)
{
    return "'" + id.toString(QUuid::WithoutBraces).toStdString() + "'";
}

// A fresh database file in a temporary folder, opened and fully migrated the way the application
// opens its own, so repositories run against the real schema, collation and pool.
class RepositoryTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    // The pool's clock, which repositories stamp rows with: later than every at() moment.
    ManualClock clock{QDateTime(QDate(2026, 12, 1), QTime(12, 0), QTimeZone::utc())};
    std::shared_ptr<AppDatabaseProvider> provider;
    std::shared_ptr<DatabasePool> pool;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        provider = openMigratedDatabaseFile(folder.filePath(QStringLiteral("mivra.sqlite")), clock.clock());
        pool = std::shared_ptr<DatabasePool>(provider, &provider->dbPool());
    }

    // Runs raw SQL in its own write, for arranging rows a repository would never write.
    void exec(const std::string &sql)
    {
        pool->write([&](SQLite::Database &db) { db.exec(sql); });
    }

    qint64 integer(const std::string &sql)
    {
        return pool->read([&](SQLite::Database &db) { return db.execAndGet(sql).getInt64(); });
    }

    // The first column of the first row; nothing for NULL or no row.
    std::optional<QString> text(const std::string &sql)
    {
        return pool->read([&](SQLite::Database &db) -> std::optional<QString> {
            SQLite::Statement query(db, sql);
            if (!query.executeStep() || query.getColumn(0).isNull())
                return std::nullopt;
            return QString::fromStdString(query.getColumn(0).getString());
        });
    }

    // Millisecond-precision UTC moments, as the stored date text keeps them.
    static QDateTime at(int day, int hour = 9, int minute = 0, int ms = 0)
    {
        return QDateTime(QDate(2026, 9, day), QTime(hour, minute, 0, ms), QTimeZone::utc());
    }
};

} // namespace mivra::test
