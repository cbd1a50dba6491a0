#pragma once

#include "Database/DatabaseMigrator.h"
#include "Migrations/MigrationList.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <QTimeZone>

namespace mivra::test {

// A database with the full current schema, so records are checked against the real columns.
class SchemaFixture : public ::testing::Test
{
protected:
    SQLite::Database db{":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE};

    void SetUp() override
    {
        db.exec("PRAGMA foreign_keys = ON");
        DatabaseMigrator(migrationList()).migrate(db);
    }

    // Millisecond-precision UTC moments, as the date text keeps them.
    static QDateTime at(int day, int hour, int minute = 0, int ms = 0)
    {
        return QDateTime(QDate(2026, 9, day), QTime(hour, minute, 0, ms), QTimeZone::utc());
    }

    std::string text(const std::string &sql) { return db.execAndGet(sql).getString(); }
    bool isNull(const std::string &sql) { return db.execAndGet(sql).isNull(); }
};

} // namespace mivra::test
