/*
 * The tests run lists of small migration functions against an in-memory database. A migrator takes
 * pairs of identifier and body and records finished identifiers in the database itself, so several
 * migrators used in turn on the same db behave like successive builds of a program. The checks
 * look at which bodies ran, what a failure leaves behind and whether foreign-key enforcement is on
 * again afterwards.
 */
#include "Database/DatabaseMigrator.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <stdexcept>

using namespace mivra;

namespace {

void createParents(SQLite::Database &db)
{
    db.exec("CREATE TABLE parent (id TEXT PRIMARY KEY)");
}
void createChildren(SQLite::Database &db)
{
    db.exec("CREATE TABLE child (id TEXT PRIMARY KEY, parentId TEXT REFERENCES parent(id) ON DELETE CASCADE)");
}
// With enforcement on, SQLite would refuse this row at once. It gets in only while enforcement is
// off, which leaves the violation for a check after the body.
void insertOrphan(SQLite::Database &db)
{
    db.exec("INSERT INTO child (id, parentId) VALUES ('c1', 'missing')");
}
void rebuildParentWithChildrenPresent(SQLite::Database &db)
{
    // Dropping a parent with enforcement on would cascade into the children; with it off they survive.
    db.exec("CREATE TABLE parent_new (id TEXT PRIMARY KEY, name TEXT)");
    db.exec("INSERT INTO parent_new (id) SELECT id FROM parent");
    db.exec("DROP TABLE parent");
    // The child's foreign key refers to the name parent, so after the rename it points to the
    // rebuilt table.
    db.exec("ALTER TABLE parent_new RENAME TO parent");
}
// The table is created before the throw so that a missing rollback would show.
void failing(SQLite::Database &db)
{
    db.exec("CREATE TABLE never (id TEXT)");
    throw std::runtime_error("body failed");
}
void noop(SQLite::Database &) {}

int count(SQLite::Database &db, const std::string &sql)
{
    return db.execAndGet(sql).getInt();
}

bool tableExists(SQLite::Database &db, const std::string &name)
{
    return count(db, "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='" + name + "'") == 1;
}

class DatabaseMigratorTest : public ::testing::Test
{
protected:
    SQLite::Database db{":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE};
    // SQLite keeps this setting per connection, so it is switched on for each test's new database.
    void SetUp() override { db.exec("PRAGMA foreign_keys = ON"); }
};

} // namespace

TEST_F(DatabaseMigratorTest, RunsPendingMigrationsOnceInRegistrationOrder)
{
    DatabaseMigrator migrator({{"2025-02-01-B", createParents}, {"2025-01-01-A", createChildren}});
    // Asking a database that has never been migrated gives an empty set, not an error.
    EXPECT_TRUE(migrator.appliedIdentifiers(db).isEmpty());
    EXPECT_FALSE(migrator.hasCompletedMigrations(db));

    migrator.migrate(db);
    EXPECT_EQ(migrator.appliedIdentifiers(db), (QSet<QString>{"2025-02-01-B", "2025-01-01-A"}));
    EXPECT_TRUE(migrator.hasCompletedMigrations(db));
    // A second run must not execute the bodies again (CREATE TABLE would throw).
    EXPECT_NO_THROW(migrator.migrate(db));
    EXPECT_EQ(count(db, "PRAGMA foreign_keys"), 1);
}

TEST_F(DatabaseMigratorTest, GapInTheListIsPendingAndOnlyTheGapRuns)
{
    // Recording m1 and m3 first makes m2 a gap in the longer list below. If m1 ran again there,
    // its CREATE TABLE would throw.
    DatabaseMigrator first({{"m1", createParents}, {"m3", noop}});
    first.migrate(db);
    DatabaseMigrator full({{"m1", createParents}, {"m2", createChildren}, {"m3", noop}});
    EXPECT_FALSE(full.hasCompletedMigrations(db));
    full.migrate(db);
    EXPECT_TRUE(tableExists(db, "child"));
    EXPECT_TRUE(full.hasCompletedMigrations(db));
}

TEST_F(DatabaseMigratorTest, UnknownRecordedIdentifiersAreIgnoredAndKept)
{
    DatabaseMigrator newer({{"m1", noop}, {"from-a-newer-build", noop}});
    newer.migrate(db);
    DatabaseMigrator older({{"m1", noop}});
    // Only the migrator's own identifiers have to be recorded; extra ones do not make the database
    // incomplete.
    EXPECT_TRUE(older.hasCompletedMigrations(db));
    EXPECT_NO_THROW(older.migrate(db));
    EXPECT_TRUE(older.appliedIdentifiers(db).contains("from-a-newer-build"));
}

TEST_F(DatabaseMigratorTest, ForeignKeysAreOffDuringTheBodySoRebuildsKeepChildren)
{
    DatabaseMigrator setup({{"m1", createParents}, {"m2", createChildren}});
    setup.migrate(db);
    db.exec("INSERT INTO parent (id) VALUES ('p1'); INSERT INTO child (id, parentId) VALUES ('c1', 'p1')");
    // m1 and m2 are already recorded, so only the rebuild runs, with a parent and its child in
    // place.
    DatabaseMigrator rebuild({{"m1", createParents}, {"m2", createChildren}, {"m3", rebuildParentWithChildrenPresent}});
    rebuild.migrate(db);
    // A cascade from the dropped parent table would have left 0 rows.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM child"), 1);
    EXPECT_EQ(count(db, "PRAGMA foreign_keys"), 1);
}

TEST_F(DatabaseMigratorTest, ViolatedForeignKeyFailsTheMigrationNamingTableAndRow)
{
    // The insert in m3 succeeds by itself; the failure comes from the check after the body, and m4
    // is not reached.
    DatabaseMigrator migrator({{"m1", createParents}, {"m2", createChildren}, {"m3", insertOrphan}, {"m4", noop}});
    try {
        migrator.migrate(db);
        FAIL() << "expected a foreign-key failure";
    } catch (const SQLite::Exception &error) {
        EXPECT_STREQ(error.what(),
                     "FOREIGN KEY constraint failed after migration \"m3\": row 1 of table \"child\" refers to a "
                     "missing row of \"parent\" (1 violation(s))");
        EXPECT_EQ(error.getErrorCode(), 19); // SQLITE_CONSTRAINT
    }
    // Each migration stands alone: m3 loses both its row and its record, while m1 and m2 stay
    // applied.
    EXPECT_EQ(migrator.appliedIdentifiers(db), (QSet<QString>{"m1", "m2"}));
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM child"), 0);
    EXPECT_EQ(count(db, "PRAGMA foreign_keys"), 1);
}

TEST_F(DatabaseMigratorTest, FailingBodyRollsBackAndStopsWithItsOwnError)
{
    DatabaseMigrator migrator({{"m1", createParents}, {"m2", failing}, {"m3", createChildren}});
    EXPECT_THROW(
        {
            try {
                migrator.migrate(db);
            } catch (const std::runtime_error &error) {
                EXPECT_STREQ(error.what(), "body failed");
                // Thrown again so that the outer macro can check the type after the message has
                // been compared here.
                throw;
            }
        },
        std::runtime_error);
    EXPECT_FALSE(tableExists(db, "never"));
    // The missing child table shows that m3 did not run after m2 had failed.
    EXPECT_FALSE(tableExists(db, "child"));
    EXPECT_EQ(migrator.appliedIdentifiers(db), QSet<QString>{"m1"});
    EXPECT_EQ(count(db, "PRAGMA foreign_keys"), 1);
}

TEST(DatabaseMigratorRegistration, DuplicateIdentifierIsAProgrammingError)
{
    // The constructor itself throws, so a repeated identifier is caught before any database is
    // touched.
    EXPECT_THROW(DatabaseMigrator({{"m1", noop}, {"m1", noop}}), std::logic_error);
}
