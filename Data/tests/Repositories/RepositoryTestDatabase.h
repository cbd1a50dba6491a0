#pragma once

#include "Database/AppDatabaseProvider.h"
#include "Database/DatabasePool.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <QTimeZone>

#include <memory>
#include <optional>
#include <string>

namespace mivra::test {

// A fresh database file in a temporary folder, opened and fully migrated the way the application
// opens its own, so repositories run against the real schema, collation and pool.
class RepositoryTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    std::shared_ptr<AppDatabaseProvider> provider;
    std::shared_ptr<DatabasePool> pool;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("mivra.sqlite"));
        // Migrating takes seconds; each test starts from a copy of one migrated file instead.
        ASSERT_TRUE(QFile::copy(migratedTemplatePath(), path));
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        provider = std::make_shared<AppDatabaseProvider>(path, false);
        pool = std::shared_ptr<DatabasePool>(provider, &provider->dbPool());
    }

    // A database migrated once per test process, closed so that the file alone holds it.
    static QString migratedTemplatePath()
    {
        static QTemporaryDir templateFolder;
        static const QString path = [] {
            const QString file = templateFolder.filePath(QStringLiteral("template.sqlite"));
            AppDatabaseProvider(file, false).dbPool().writeWithoutTransaction(
                [](SQLite::Database &db) { db.exec("PRAGMA wal_checkpoint(TRUNCATE)"); });
            return file;
        }();
        return path;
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
