/*
 * Tests the shared database layer beneath the repositories: the name collation, the ways of
 * writing a record, id lists in queries, and observation. The collation is tried on a private
 * in-memory database under several locales, then on the pool's read and write paths. The write
 * tests use claim report rows as a sample record and check with plain SQL what was really stored.
 * The last test follows an observation from its first value until its own query throws.
 */
#include "Database/LocalizedCollation.h"
#include "Database/DatabaseRecord.h"
#include "Rows/ClaimReportRecord.h"

#include "ObservedValues.h"
#include "Waiting.h"
#include "TestSupport/RepositoryTest.h"

#include <SQLiteCpp/Exception.h>

#include <QLocale>
#include <QStringList>

namespace mivra::test {
namespace {

ClaimReport report(const QString &insurer, const QDateTime &updatedAt)
{
    ClaimReport value;
    value.id = QUuid::createUuid();
    value.insurer = insurer;
    value.periodStart = QDateTime(QDate(2026, 8, 1), QTime(0, 0), QTimeZone::utc());
    value.status = ClaimReportStatus::sent;
    value.claimCount = 2;
    value.amountClaimed = 1500.0;
    value.sentAt = updatedAt;
    value.updatedAt = updatedAt;
    return value;
}

// Lets SQLite do the sorting, so the collation is tested through the engine and not by calling it
// directly. It must be registered on this connection beforehand. The temporary table stays with
// the connection, so call this once per database.
QStringList sortedNames(SQLite::Database &db, const QStringList &names)
{
    db.exec("CREATE TEMP TABLE names (name TEXT)");
    for (const QString &name : names) {
        SQLite::Statement insert(db, "INSERT INTO names VALUES (?)");
        insert.bind(1, name.toStdString());
        insert.exec();
    }
    QStringList sorted;
    SQLite::Statement query(db, "SELECT name FROM names ORDER BY name COLLATE localizedCaseInsensitiveCompare ASC");
    while (query.executeStep())
        sorted << QString::fromStdString(query.getColumn(0).getString());
    return sorted;
}

class LocalizedCollationTest : public ::testing::TestWithParam<const char *>
{
protected:
    // The default locale belongs to the whole process, so it is put back to C; otherwise later
    // tests would depend on which locale ran last.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(LocalizedCollationTest, OrdersAccentedNamesBesideTheirLettersIgnoringCase)
{
    QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    LocalizedCollation::registerOn(db);

    // Plain byte order would give Beatriz, Beto, alba, ana, Ángel, Élodie, with capitals first and
    // accented letters last. The expected order differs from that and has to be the same under
    // each locale.
    EXPECT_EQ(sortedNames(db, {QStringLiteral("Beto"), QStringLiteral("Élodie"), QStringLiteral("Ángel"),
                               QStringLiteral("alba"), QStringLiteral("ana"), QStringLiteral("Beatriz")}),
              (QStringList{QStringLiteral("alba"), QStringLiteral("ana"), QStringLiteral("Ángel"),
                           QStringLiteral("Beatriz"), QStringLiteral("Beto"), QStringLiteral("Élodie")}));
}

INSTANTIATE_TEST_SUITE_P(Locales, LocalizedCollationTest, ::testing::Values("en_US", "es_DO", "es_ES"));

TEST_F(RepositoryTest, EveryConnectionOfTheApplicationPoolKnowsTheCollation)
{
    const auto collate = [](SQLite::Database &db) {
        // By bytes, a (97) is greater than B (66) and the result would be 0; ignoring case it is
        // 1. A connection that lacks the collation would fail with an error instead.
        return db.execAndGet("SELECT 'a' < 'B' COLLATE localizedCaseInsensitiveCompare").getInt();
    };
    EXPECT_EQ(pool->read(collate), 1);
    EXPECT_EQ(pool->write(collate), 1);
}

TEST_F(RepositoryTest, SaveUpdatesTheSameRowAndInsertRefusesAnExistingId)
{
    ClaimReport value = report(QStringLiteral("humano"), at(3));
    DatabaseRecord::saveValue<ClaimReportRecord>(*pool, value, false, DatabaseRecord::WriteWay::save);
    value.claimCount = 7;
    // The save way overwrites the row with the same id, so one row remains and its count goes from
    // 2 to 7.
    DatabaseRecord::saveValue<ClaimReportRecord>(*pool, value, false, DatabaseRecord::WriteWay::save);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM claim_reports"), 1);
    EXPECT_EQ(integer("SELECT claimCount FROM claim_reports"), 7);

    value.claimCount = 9;
    // The insert way refuses the same id, and the stored 7 must survive the attempt to write 9.
    EXPECT_THROW(DatabaseRecord::saveValue<ClaimReportRecord>(*pool, value, false, DatabaseRecord::WriteWay::insert),
                 SQLite::Exception);
    EXPECT_EQ(integer("SELECT claimCount FROM claim_reports"), 7);
}

TEST_F(RepositoryTest, TouchingSaveStampsNowAndPlainSaveKeepsTheValuesTime)
{
    ClaimReport kept = report(QStringLiteral("senasa"), at(3, 10, 5, 123));
    DatabaseRecord::saveValue<ClaimReportRecord>(*pool, kept, false, DatabaseRecord::WriteWay::insert);
    EXPECT_EQ(text("SELECT updatedAt FROM claim_reports"), QStringLiteral("2026-09-03 10:05:00.123"));

    // The same value is inserted again below, and its id would be refused while the first row is
    // still there.
    exec("DELETE FROM claim_reports");
    clock.advance(std::chrono::minutes(1));
    // With true the stored updatedAt is the clock's time and not the one carried by the value.
    DatabaseRecord::saveValue<ClaimReportRecord>(*pool, kept, true, DatabaseRecord::WriteWay::insert);
    const auto stored = pool->read([](SQLite::Database &db) {
        return DatabaseRecord::fetchDomain<ClaimReportRecord>(db);
    });
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored.front().updatedAt, clock.now());
}

TEST_F(RepositoryTest, AFailingWriteLeavesNoTraceOfItsEarlierStatements)
{
    const ClaimReport first = report(QStringLiteral("humano"), at(3));
    EXPECT_THROW(pool->write([&](SQLite::Database &db) {
        DatabaseRecord::write(db, ClaimReportRecord(first), DatabaseRecord::WriteWay::insert);
        // The first insert succeeds and the repeated id makes the second throw. Both run inside
        // one write call, so the exception must undo the first as well and leave zero rows.
        DatabaseRecord::write(db, ClaimReportRecord(first), DatabaseRecord::WriteWay::insert);
    }),
                 SQLite::Exception);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM claim_reports"), 0);
}

TEST_F(RepositoryTest, AnEmptyIdListMatchesNoRow)
{
    exec("CREATE TABLE keyed (id TEXT)");
    // One row is needed here: on an empty table a count of 0 would say nothing about the id list.
    exec("INSERT INTO keyed VALUES ('x')");
    const auto ids = Sql::keys({});
    const qint64 count = pool->read([&](SQLite::Database &db) {
        // With no ids the query text must still be valid SQL, and it must match nothing instead of
        // dropping the condition.
        return Sql::fetchInteger(
            db, "SELECT COUNT(*) FROM keyed WHERE id IN (" + Sql::placeholders(ids.size()) + ")", ids);
    });
    EXPECT_EQ(count, 0);
}

TEST_F(RepositoryTest, ObservationDeliversNowAfterEachCommitAndEndsQuietlyWhenItsFetchFails)
{
    ObservedValues<qint64> counts;
    // Atomic because the end callback may run on another thread while the test is checking the
    // value. Like the receiver above, it is captured by reference and declared first, so it
    // outlives the observation.
    std::atomic<int> ended = 0;
    auto observation = DatabaseRecord::observe(
        *pool,
        [](SQLite::Database &db) {
            const qint64 count = Sql::fetchInteger(db, "SELECT COUNT(*) FROM claim_reports");
            // Makes the query fail at the third row, so the observation first delivers 0, 1 and 2
            // normally.
            if (count == 3)
                throw std::runtime_error("unreadable");
            return count;
        },
        counts.sink(), nullptr, [&] { ++ended; });
    EXPECT_EQ(counts.next(), 0);

    DatabaseRecord::saveValue<ClaimReportRecord>(*pool, report(QStringLiteral("a"), at(1)), true,
                                                 DatabaseRecord::WriteWay::insert);
    // Each count is taken before the next insert, which ties every delivery to its own commit.
    EXPECT_EQ(counts.next(), 1);
    DatabaseRecord::saveValue<ClaimReportRecord>(*pool, report(QStringLiteral("b"), at(1)), true,
                                                 DatabaseRecord::WriteWay::insert);
    EXPECT_EQ(counts.next(), 2);
    EXPECT_EQ(ended, 0);

    DatabaseRecord::saveValue<ClaimReportRecord>(*pool, report(QStringLiteral("c"), at(1)), true,
                                                 DatabaseRecord::WriteWay::insert);
    // The third insert itself succeeds; only the observer's query throws. The end callback runs
    // once, the observation turns inactive, and no value is delivered for that commit.
    EXPECT_TRUE(waitUntil([&] { return ended == 1; }));
    EXPECT_FALSE(observation->isActive());
    EXPECT_TRUE(counts.staysQuiet());
}

} // namespace
} // namespace mivra::test
