#include "MigrationTestSupport.h"

#include "Database/DatabaseMigrator.h"
#include "Migrations/MigrationList.h"

#include <SQLiteCpp/Database.h>

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using namespace mivra;
using namespace mivra::test;

namespace {

QString fixture(const QString &name)
{
    QFile file(QStringLiteral(MIVRA_MIGRATIONS_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST(MigrationListTest, IdentifiersAreUniqueDatedAndInRegistrationOrder)
{
    const std::vector<Migration> &list = migrationList();
    ASSERT_EQ(list.size(), 79u);
    EXPECT_EQ(list.front().identifier, QStringLiteral("2025-01-27-InitialSchema"));
    EXPECT_EQ(list[12].identifier, QStringLiteral("2025-01-31-AddRelativeIndexToExtractedVisits"));
    EXPECT_EQ(list[37].identifier, QStringLiteral("2026-04-05-DropSmartImportTables"));
    EXPECT_EQ(list.back().identifier, QStringLiteral("2026-09-05-MergeRestoredActivePatientIdentities"));
    EXPECT_TRUE(list[31].identifier.startsWith(QStringLiteral("2026-04-01-")));
    EXPECT_TRUE(list[33].identifier.startsWith(QStringLiteral("2026-04-03-")));
    QSet<QString> seen;
    for (const Migration &migration : list) {
        EXPECT_TRUE(migration.body != nullptr) << migration.identifier.toStdString();
        EXPECT_FALSE(seen.contains(migration.identifier)) << migration.identifier.toStdString();
        seen.insert(migration.identifier);
    }
    EXPECT_NO_THROW(DatabaseMigrator{list});
}

TEST(MigrationListTest, FreshDatabaseReachesTheFinalSchema)
{
    auto db = openMemoryDatabase();
    migrateAll(*db);

    const DatabaseMigrator migrator(migrationList());
    EXPECT_TRUE(migrator.hasCompletedMigrations(*db));
    EXPECT_EQ(migrator.appliedIdentifiers(*db).size(), 79);

    const QString expectedSql = fixture(QStringLiteral("final-schema.sql"));
    ASSERT_FALSE(expectedSql.isEmpty());
    auto expectedDb = openMemoryDatabase();
    exec(*expectedDb, expectedSql);

    const auto actual = describeTables(*db);
    const auto expected = describeTables(*expectedDb);
    ASSERT_EQ(expected.size(), 12u);
    for (const auto &[table, description] : expected) {
        const auto found = actual.find(table);
        ASSERT_NE(found, actual.end()) << "missing table " << table.toStdString();
        EXPECT_EQ(found->second.toStdString(), description.toStdString()) << "table " << table.toStdString();
    }
    for (const auto &[table, description] : actual)
        EXPECT_TRUE(expected.count(table)) << "unexpected table " << table.toStdString();
}

TEST(MigrationListTest, SecondRunChangesNothing)
{
    auto db = openMemoryDatabase();
    migrateAll(*db);
    const auto before = describeTables(*db);
    migrateAll(*db);
    EXPECT_EQ(describeTables(*db), before);
}

TEST(MigrationListTest, OnlyTheMissingEntryRunsAgain)
{
    auto db = openMemoryDatabase();
    migrateThrough(*db, QStringLiteral("2026-01-19-RemoveValidationIssues"));
    // Entry 13 forgotten while 14 and later stay recorded: running 14 again would fail on its
    // duplicate column, so the run only passes when 13 alone runs.
    exec(*db, QStringLiteral("DELETE FROM schema_migrations WHERE identifier = '2025-01-31-AddRelativeIndexToExtractedVisits';"
                             "ALTER TABLE extracted_visits DROP COLUMN relativeIndexFromParent"));
    const std::vector<Migration> &all = migrationList();
    const DatabaseMigrator migrator(std::vector<Migration>(all.begin(), all.begin() + 17));
    EXPECT_FALSE(migrator.hasCompletedMigrations(*db));
    EXPECT_NO_THROW(migrator.migrate(*db));
    EXPECT_TRUE(migrator.hasCompletedMigrations(*db));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('extracted_visits') "
                                         "WHERE name = 'relativeIndexFromParent'")).toInt(), 1);
}

TEST(MigrationListTest, IdentifierOfANewerBuildIsIgnoredAndKept)
{
    auto db = openMemoryDatabase();
    migrateThrough(*db, QStringLiteral("2026-08-10-PatientInsuranceDefaults"));
    exec(*db, QStringLiteral("INSERT INTO schema_migrations (identifier) VALUES ('2099-01-01-FromANewerBuild')"));
    EXPECT_NO_THROW(migrateAll(*db));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM schema_migrations")).toInt(), 80);
}
