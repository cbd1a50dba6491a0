/*
 * The tests run the backup manager on a real SQLite file in a temporary folder, with the clock and
 * time zone passed in. An entry is a data file plus a JSON sidecar in mivra_backups; tests either
 * let the manager make it or plant it with addEntry, then look at the listing and the disk. Each
 * call of manager() builds a new object, so what carries over between calls is the folder's
 * content and the fixture's now.
 */
#include "Database/DatabaseBackupInfo.h"
#include "Database/DatabaseBackupManager.h"

#include "Database/DatabasePool.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace mivra;

namespace {

// This zone is four hours behind UTC all year: 10:00 local is 14:00 UTC, and a local day starts at
// 04:00 UTC.
const QTimeZone zone("America/Santo_Domingo");

QDateTime local(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 9, day), QTime(hour, minute), zone);
}

class DatabaseBackupManagerTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // The clock given to the manager reads this member on each call, so assigning it moves time
    // for the calls that follow.
    QDateTime now = local(5, 10, 0);
    std::unique_ptr<DatabasePool> pool;

    void SetUp() override
    {
        pool = std::make_unique<DatabasePool>(dir.filePath("mivra.sqlite"), DatabasePool::Configuration{});
        // The two rows are what the copied database is later checked for.
        pool->write([](SQLite::Database &db) { db.exec("CREATE TABLE t (v); INSERT INTO t VALUES (1), (2)"); });
    }

    DatabaseBackupManager manager() const
    {
        return DatabaseBackupManager(dir.filePath("mivra.sqlite"), [this] { return now; }, zone);
    }

    // An entry as the archive backups or earlier copies leave it: a file and its sidecar.
    void addEntry(const QString &filename, const QDateTime &date, qint64 build = 1)
    {
        QDir().mkpath(dir.filePath("mivra_backups"));
        // The date goes in as UTC, while the tests give it in local time; the instant is the same.
        DatabaseBackupInfo info{QUuid::createUuid(), date.toUTC(), QStringLiteral("1.0"), build, filename};
        QFile file(dir.filePath("mivra_backups/" + filename));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QFile sidecar(dir.filePath("mivra_backups/" + DatabaseBackupInfo::sidecarName(filename)));
        ASSERT_TRUE(sidecar.open(QIODevice::WriteOnly));
        sidecar.write(info.toJson());
    }

    QStringList listed() const
    {
        QStringList names;
        for (const auto &info : manager().listBackups())
            names << info.filename;
        return names;
    }
};

} // namespace

TEST_F(DatabaseBackupManagerTest, CopiesTheLiveDatabaseWithAPrivateSidecar)
{
    // The folder has no entry yet, so a copy is due even though the last argument says that no
    // migration is pending.
    ASSERT_TRUE(manager().backupBeforeMigrationIfNeeded(*pool, QStringLiteral("1.4 beta"), 45, false));
    const auto backups = manager().listBackups();
    ASSERT_EQ(backups.size(), 1);
    // The time in the name is UTC, with hyphens in place of colons: local 10:00 becomes
    // 14-00-00.000. The space in the version is kept.
    EXPECT_EQ(backups[0].filename, QStringLiteral("mivra_backup_2026-09-05T14-00-00.000_v1.4 beta_b45.sqlite"));
    // QDateTime compares instants, so the zones of the two values need not match.
    EXPECT_EQ(backups[0].date, now);
    EXPECT_EQ(backups[0].buildNumber, 45);

    const QString copy = dir.filePath("mivra_backups/" + backups[0].filename);
    SQLite::Database restored(copy.toStdString());
    // Opened as a database of its own, the copy must hold both rows written in SetUp.
    EXPECT_EQ(restored.execAndGet("SELECT count(*) FROM t").getInt(), 2);
    EXPECT_EQ(QFileInfo(copy).permissions() & 0x0077, 0);
    EXPECT_EQ(QFileInfo(dir.filePath("mivra_backups")).permissions() & 0x0077, 0);

    QFile sidecar(dir.filePath("mivra_backups/mivra_backup_2026-09-05T14-00-00.000_v1.4 beta_b45.json"));
    ASSERT_TRUE(sidecar.open(QIODevice::ReadOnly));
    const QByteArray json = sidecar.readAll();
    EXPECT_TRUE(json.contains("\"date\": \"2026-09-05T14:00:00.000Z\"")) << json.toStdString();
}

TEST_F(DatabaseBackupManagerTest, CopiesOnlyForANewBuildOrPendingMigrations)
{
    // The newest entry carries build 45, the build asked for next, so without pending migrations
    // no copy is made.
    addEntry(QStringLiteral("mivra_backup_x_v1.0_b45.sqlite"), local(5, 9, 0), 45);
    EXPECT_FALSE(manager().backupBeforeMigrationIfNeeded(*pool, QStringLiteral("1.0"), 45, false));
    // Moving the clock makes each new copy the newest entry and gives it a name of its own, since
    // the name holds the time.
    now = now.addSecs(60);
    EXPECT_TRUE(manager().backupBeforeMigrationIfNeeded(*pool, QStringLiteral("1.0"), 45, true));
    now = now.addSecs(60);
    EXPECT_TRUE(manager().backupBeforeMigrationIfNeeded(*pool, QStringLiteral("1.1"), 46, false));
    // The newest entry is an archive backup of this build: no copy.
    now = now.addSecs(60);
    addEntry(QStringLiteral("mivra_backup_y_v1.1_b47.mivra"), now, 47);
    now = now.addSecs(60);
    EXPECT_FALSE(manager().backupBeforeMigrationIfNeeded(*pool, QStringLiteral("1.1"), 47, false));
}

// A sidecar's date: ISO 8601 with seconds, an optional fraction of 1 to 9 digits and a zone.
TEST(DatabaseBackupInfoTest, ReadsOnlyDatesOfTheFullShapeWithAZone)
{
    // A thrown exception and an invalid date both count as refused, so the lists below need not
    // tell them apart.
    const auto parses = [](const char *date) {
        const QByteArray json = QByteArray(R"({"id":"3F2B8C1A-0D4E-4A5B-9C6D-7E8F9A0B1C2D","date":")") + date
                                + R"(","appVersion":"","buildNumber":1,"filename":"a.sqlite"})";
        try {
            return DatabaseBackupInfo::fromJson(json).date.isValid();
        } catch (const std::exception &) {
            return false;
        }
    };
    for (const char *date : {"2026-09-03T08:15:30Z", "2026-09-03T08:15:30.5Z", "2026-09-03T08:15:30.123456789Z",
                             "2026-09-03T08:15:30+02:00", "2026-09-03T08:15:30.250-04:00"})
        EXPECT_TRUE(parses(date)) << date;
    // Each text breaks the shape in one way, such as no zone, a space for the T, no seconds, an
    // empty or ten-digit fraction, an offset without a colon or a trailing character. The last one
    // ends its seconds with an Arabic-Indic digit, which Unicode-aware digit checks would accept.
    for (const char *date : {"2026-09-03T08:15:30", "2026-09-03 08:15:30Z", "2026-09-03T08:15Z", "2026-09-03T08:15:30.Z",
                             "2026-09-03T08:15:30.1234567890Z", "2026-09-03T08:15:30+0200", "2026-09-03T08:15:30Zx",
                             "2026-9-03T08:15:30Z", "2026-09-03T08:15:30+02:00 ", "", "2026-09-03T08:15:30\xd9\xa1Z"})
        EXPECT_FALSE(parses(date)) << date;
}

TEST_F(DatabaseBackupManagerTest, ListingReadsOnlyValidSidecarsNewestFirst)
{
    addEntry(QStringLiteral("a.sqlite"), local(4, 8, 0));
    addEntry(QStringLiteral("b.mivra"), local(5, 8, 0));
    QFile::remove(dir.filePath("mivra_backups/b.mivra")); // removed by hand: still listed
    QFile plain(dir.filePath("mivra_backups/c.json"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write(R"({"id":"3F2B8C1A-0D4E-4A5B-9C6D-7E8F9A0B1C2D","date":"2026-09-03T08:15:30Z","appVersion":"","buildNumber":1,"filename":"c.sqlite"})");
    // Closing flushes the buffered text, so the listing finds the whole sidecar.
    plain.close();
    QFile badDate(dir.filePath("mivra_backups/d.json"));
    ASSERT_TRUE(badDate.open(QIODevice::WriteOnly));
    badDate.write(R"({"id":"3F2B8C1A-0D4E-4A5B-9C6D-7E8F9A0B1C2D","date":"2026-09-03 08:15","appVersion":"","buildNumber":1,"filename":"d.sqlite"})");
    badDate.close();
    QFile notASidecar(dir.filePath("mivra_backups/x.json"));
    ASSERT_TRUE(notASidecar.open(QIODevice::WriteOnly));
    notASidecar.write("[1, 2]");
    notASidecar.close();

    // The order follows the dates: 5, 4 and 3 September. The sidecar of c.sqlite counts though no
    // such file was ever written, while d.json and x.json are skipped without failing the listing.
    EXPECT_EQ(listed(), (QStringList{"b.mivra", "a.sqlite", "c.sqlite"}));
    // A backups folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(DatabaseBackupManager(dir.filePath("elsewhere/mivra.sqlite")).listBackups().isEmpty());
}

TEST_F(DatabaseBackupManagerTest, DeletingAllLeavesNoEntryListedOrNot)
{
    manager().deleteAllBackups(); // no folder yet
    addEntry(QStringLiteral("a.sqlite"), local(4, 8, 0));
    addEntry(QStringLiteral("b.mivra"), local(5, 8, 0));
    // With no sidecar this file never shows up in a listing, so deleting only the listed entries
    // would leave it behind. The nested folder below is the same case.
    QFile stray(dir.filePath("mivra_backups/copy-without-sidecar.sqlite"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    QDir().mkpath(dir.filePath("mivra_backups/work/inner"));

    manager().deleteAllBackups();

    // Hidden entries are included, so a leftover dot file would fail the check too.
    EXPECT_TRUE(QDir(dir.filePath("mivra_backups")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(QFile::exists(dir.filePath("mivra.sqlite")));
}

TEST_F(DatabaseBackupManagerTest, PruningKeepsTheNewestOfEachOfTheLastThreeDays)
{
    // One minute past midnight separates calendar days from elapsed hours: old.mivra is only 48
    // hours and 2 minutes old, but the last three local days are 3, 4 and 5 September, so it goes,
    // while edge.mivra just falls inside.
    now = local(5, 0, 1);
    addEntry(QStringLiteral("old.mivra"), local(2, 23, 59));
    addEntry(QStringLiteral("edge.mivra"), local(3, 23, 59));
    addEntry(QStringLiteral("early.mivra"), local(4, 9, 0));
    addEntry(QStringLiteral("late.mivra"), local(4, 18, 0));
    addEntry(QStringLiteral("preRestore-yesterday.mivra"), local(4, 8, 0));
    addEntry(QStringLiteral("preRestore-old.mivra"), local(1, 8, 0));
    manager().pruneBackups();
    // On 4 September late.mivra replaces early.mivra. The preRestore entry of that day stays
    // beside it, so those entries are counted as a group of their own, but the one from 1
    // September is too old.
    EXPECT_EQ(listed(), (QStringList{"late.mivra", "preRestore-yesterday.mivra", "edge.mivra"}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("mivra_backups/early.mivra")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("mivra_backups/early.json")));
}

TEST_F(DatabaseBackupManagerTest, PruningKeepsTheNewestPreMigrationCopyApart)
{
    addEntry(QStringLiteral("mivra_backup_older_v1_b1.sqlite"), local(1, 8, 0));
    addEntry(QStringLiteral("mivra_backup_newest_v1_b1.sqlite"), local(5, 8, 0));
    addEntry(QStringLiteral("archive.mivra"), local(5, 9, 0));
    manager().pruneBackups();
    // The archive is newer and from the same day, yet does not push out the pre-migration copy.
    EXPECT_EQ(listed(), (QStringList{"archive.mivra", "mivra_backup_newest_v1_b1.sqlite"}));

    // Two copies of one day: the earlier one goes.
    now = local(5, 11, 0);
    // Build 2 differs from build 1 of the newest entry, so a copy is made. The call also prunes:
    // the 08:00 copy disappears without a call of pruneBackups.
    ASSERT_TRUE(manager().backupBeforeMigrationIfNeeded(*pool, QStringLiteral("1"), 2, false));
    EXPECT_EQ(listed(), (QStringList{"mivra_backup_2026-09-05T15-00-00.000_v1_b2.sqlite", "archive.mivra"}));
}

TEST_F(DatabaseBackupManagerTest, FolderThatCannotBeCreatedFailsTheBackup)
{
    // A plain file with the folder's name makes creating the folder impossible. The caller must
    // get an exception, since a false result also means that no copy was needed.
    QFile blocker(dir.filePath("mivra_backups"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(manager().backupBeforeMigrationIfNeeded(*pool, QString(), 1, true), std::runtime_error);
}

TEST_F(DatabaseBackupManagerTest, DeletionStaysInsideTheBackupsFolder)
{
    QFile outside(dir.filePath("keep.sqlite"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    // Joined to the backups folder, this name would lead to the file beside it. The filename comes
    // from a sidecar, so it must not be able to reach outside.
    manager().deleteBackup(DatabaseBackupInfo{QUuid::createUuid(), now, {}, 1, QStringLiteral("../keep.sqlite")});
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("keep.sqlite")));
}
