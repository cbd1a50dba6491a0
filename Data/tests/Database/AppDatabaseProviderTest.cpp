/*
 * Checks what AppDatabaseProvider does to the files on disk when it opens a database: backups
 * before migrations, cleanup of leftovers, handling of the write-ahead log, permissions and the
 * kind of error it throws. Most tests call the fixture's open() several times on one path, so each
 * call acts as a new launch with its own migration list and build number. The migration bodies are
 * free functions that share two globals with the tests, and SetUp() resets both before each test.
 */
#include "Database/AppDatabaseProvider.h"

#include "Database/DatabaseMigrator.h"
#include "Database/SyncMetadataAttachment.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <sys/file.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace mivra;

namespace {

// Set by each test: the backups folder a migration body looks into.
QString g_backupFolder;
// Stays -1 until addNotes() runs, so a test can tell "the migration never ran" from "it ran and
// saw no backup" (0).
int g_backupsSeenByMigration = -1;

void createPatients(SQLite::Database &db)
{
    db.exec("CREATE TABLE patient (id TEXT PRIMARY KEY, name TEXT)");
}
void addNotes(SQLite::Database &db)
{
    // Counted before the table changes, so the number shows what was on disk when the body
    // started.
    g_backupsSeenByMigration = QDir(g_backupFolder).entryList({QStringLiteral("*.sqlite")}, QDir::Files).size();
    db.exec("ALTER TABLE patient ADD COLUMN notes TEXT");
}
void failingMigration(SQLite::Database &)
{
    throw std::runtime_error("broken body");
}

const std::vector<Migration> firstRelease{{"2025-01-27-InitialSchema", createPatients}};
// Repeats the first release's migration under the same identifier, so a database from that release
// has only AddNotes pending.
const std::vector<Migration> secondRelease{{"2025-01-27-InitialSchema", createPatients}, {"2025-02-01-AddNotes", addNotes}};

class AppDatabaseProviderTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path;
    QDateTime now = QDateTime(QDate(2026, 9, 5), QTime(12, 0), QTimeZone::utc());

    void SetUp() override
    {
        path = dir.filePath("data/mivra.sqlite");
        g_backupFolder = dir.filePath("data/mivra_backups");
        g_backupsSeenByMigration = -1;
    }

    // Each launch happens an hour after the last: the first at 13:00, the second at 14:00. The
    // clock reads `now` when it is called and captures the fixture, so the provider must not
    // outlive the test.
    std::unique_ptr<AppDatabaseProvider> open(const std::vector<Migration> &migrations, qint64 build)
    {
        now = now.addSecs(3600);
        return std::make_unique<AppDatabaseProvider>(path, false, migrations,
                                                     AppDatabaseProvider::VersionStamp{QStringLiteral("1.0"), build},
                                                     [this] { return now; });
    }

    int backupCount() const { return QDir(g_backupFolder).entryList({QStringLiteral("*.sqlite")}, QDir::Files).size(); }

    static QSet<QString> applied(AppDatabaseProvider &provider, const std::vector<Migration> &migrations)
    {
        return provider.dbPool().read(
            [&](SQLite::Database &db) { return DatabaseMigrator(migrations).appliedIdentifiers(db); });
    }
};

} // namespace

// A process killed in the middle of an edit leaves the files it set aside beside the database:
// opening removes them, and nothing else of that look; the file of an edit still under way (its
// process holds its lock) stays.
TEST_F(AppDatabaseProviderTest, OpeningRemovesWhatAKilledEditSetAsideAndNothingElse)
{
    // Creates the folder and the database, then closes it, so that the files below lie beside a
    // real one.
    open(firstRelease, 1).reset();
    const QDir folder = QFileInfo(path).dir();
    const QStringList leftovers{QStringLiteral("mivra.sqlite-aside-a1B2c3"), QStringLiteral("mivra.sqlite-aside-ZZZZZZ")};
    // Each name misses the pattern in one way: five characters at the end, seven characters,
    // another database's name, and a suffix after the six.
    const QStringList others{QStringLiteral("mivra.sqlite-aside-a1B2c"), QStringLiteral("mivra.sqlite-aside-a1B2c3d"),
                             QStringLiteral("other.sqlite-aside-a1B2c3"), QStringLiteral("mivra.sqlite-aside-a1B2c3.keep")};
    for (const QString &name : leftovers + others) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("set aside");
    }
    // An edit under way in another process: its file is locked.
    QFile running(folder.filePath(QStringLiteral("mivra.sqlite-aside-Run123")));
    ASSERT_TRUE(running.open(QIODevice::WriteOnly));
    // flock() locks belong to the open file, not to the process, so the provider's own attempt
    // conflicts with this one just as it would across processes. `running` stays open until the
    // test ends, which holds the lock during the launch below.
    ASSERT_EQ(::flock(running.handle(), LOCK_EX | LOCK_NB), 0);

    open(firstRelease, 1).reset();

    for (const QString &name : leftovers)
        EXPECT_FALSE(folder.exists(name)) << name.toStdString();
    for (const QString &name : others)
        EXPECT_TRUE(folder.exists(name)) << name.toStdString();
    EXPECT_TRUE(folder.exists(QStringLiteral("mivra.sqlite-aside-Run123")));
}

TEST_F(AppDatabaseProviderTest, BacksUpOnlyWhenNeededAndAlwaysBeforeMigrating)
{
    {
        auto first = open(firstRelease, 1);
        EXPECT_EQ(backupCount(), 1); // no copy yet of a brand-new file
        EXPECT_EQ(applied(*first, firstRelease).size(), 1);
        // Qt keeps each class of permissions in one hex digit, so 0x0077 selects read, write and
        // execute for the group and for others; zero means that only the owner has access.
        EXPECT_EQ(QFileInfo(dir.filePath("data")).permissions() & 0x0077, 0);
        EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0);
    }
    // The returned provider is dropped at once, which closes the database before the next launch.
    open(firstRelease, 1);
    EXPECT_EQ(backupCount(), 1); // same build, nothing pending

    auto second = open(secondRelease, 2);
    // One backup from the first launch plus the one this launch made before calling the body.
    EXPECT_EQ(g_backupsSeenByMigration, 2); // the copy existed before the migration ran
    EXPECT_EQ(applied(*second, secondRelease).size(), 2);
    second.reset();

    auto third = open(secondRelease, 3);
    const auto backups = third->backupManager().listBackups();
    ASSERT_FALSE(backups.isEmpty()); // new build, nothing pending: copied anyway
    // The list must begin with the copy made by the launch that has just run.
    EXPECT_EQ(backups.first().buildNumber, 3);
}

TEST_F(AppDatabaseProviderTest, PendingMigrationsDoNotRunWithoutABackup)
{
    open(firstRelease, 1);
    // A plain file takes the folder's name, so the backup folder cannot be created and the backup
    // has to fail.
    QDir(g_backupFolder).removeRecursively();
    QFile blocker(g_backupFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    try {
        // The build number is unchanged, so the pending migration alone calls for the backup.
        open(secondRelease, 1);
        FAIL() << "expected the backup failure";
    } catch (const AppDatabaseProvider::DatabaseError &error) {
        EXPECT_EQ(error.kind(), AppDatabaseProvider::DatabaseError::Kind::backupFailed);
    }
    // Still the value from SetUp(): the migration body was never entered.
    EXPECT_EQ(g_backupsSeenByMigration, -1);

    // Nothing pending (a brand-new file): a failed copy loses nothing, so the database opens.
    QTemporaryDir other;
    g_backupFolder = other.filePath("mivra_backups");
    QFile otherBlocker(g_backupFolder);
    ASSERT_TRUE(otherBlocker.open(QIODevice::WriteOnly));
    otherBlocker.close();
    // The database lies directly in `other`, so its backup folder is the path blocked above. The
    // same failure that stopped the launch before must not stop this one.
    AppDatabaseProvider fresh(other.filePath("mivra.sqlite"), false, firstRelease, {QString(), 1});
    EXPECT_EQ(applied(fresh, firstRelease).size(), 1);
}

TEST_F(AppDatabaseProviderTest, FailingMigrationKeepsEarlierOnesApplied)
{
    const std::vector<Migration> broken{{"2025-01-27-InitialSchema", createPatients}, {"2025-03-01-Broken", failingMigration}};
    try {
        open(broken, 1);
        FAIL() << "expected the migration failure";
    } catch (const AppDatabaseProvider::DatabaseError &error) {
        EXPECT_EQ(error.kind(), AppDatabaseProvider::DatabaseError::Kind::migrationFailed);
        // The text of the body's exception is carried into the message, and underlying() keeps the
        // exception itself with its type.
        EXPECT_STREQ(error.what(), "Database migration failed: broken body");
        EXPECT_THROW(std::rethrow_exception(error.underlying()), std::runtime_error); // the body's own error
    }
    // The constructor threw, so there is no provider to ask; a direct connection shows that the
    // first migration was committed before the second one failed.
    SQLite::Database db(path.toStdString());
    EXPECT_TRUE(db.tableExists("patient"));
}

TEST_F(AppDatabaseProviderTest, NonCorruptionOpenFailureLeavesTheLogAlone)
{
    // SQLite cannot open a folder as a database, which is a failure that says nothing about
    // damaged contents, so the log beside it must keep its name and place.
    QDir().mkpath(path); // a folder where the file should be
    QFile wal(path + "-wal");
    ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
    wal.write("committed pages");
    wal.close();
    try {
        open(firstRelease, 1);
        FAIL() << "expected the open failure";
    } catch (const AppDatabaseProvider::DatabaseError &error) {
        EXPECT_EQ(error.kind(), AppDatabaseProvider::DatabaseError::Kind::initializationFailed);
    }
    ASSERT_TRUE(QFileInfo::exists(path + "-wal"));
    EXPECT_TRUE(QDir(dir.filePath("data")).entryList({QStringLiteral("*.corrupt-*")}).isEmpty());
}

TEST_F(AppDatabaseProviderTest, CorruptionMovesTheLogAsideAndRetriesOnce)
{
    // SQLite removes the log when a connection to a file that is not a database closes; what
    // it held must survive under another name.
    QDir().mkpath(dir.filePath("data"));
    const QByteArray log("frames of unknown worth");
    QFile wal(path + "-wal");
    ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
    wal.write(log);
    wal.close();
    QFile garbage(path);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // Long enough to be read as a page but without SQLite's file header, so SQLite reports that it
    // is not a database.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();

    try {
        open(firstRelease, 1);
        FAIL() << "a file that is not a database cannot open";
    } catch (const AppDatabaseProvider::DatabaseError &error) {
        // Moving the log aside cannot repair the main file, so the second attempt fails as well
        // and the error reaches the caller.
        EXPECT_EQ(error.kind(), AppDatabaseProvider::DatabaseError::Kind::initializationFailed) << error.what();
    }
    const QStringList aside = QDir(dir.filePath("data")).entryList({QStringLiteral("mivra.sqlite-wal.corrupt-*")});
    // Exactly one file: the retry must not set aside a second log.
    ASSERT_EQ(aside.size(), 1);
    QFile kept(dir.filePath("data/" + aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), log);
    EXPECT_FALSE(QFileInfo::exists(path + "-wal.opening"));
}

TEST(AppDatabaseProviderPaths, DefaultFilesLiveInTheDataFolder)
{
    EXPECT_EQ(AppDatabaseProvider::defaultDatabasePath(),
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/mivra.sqlite"));
    // The metadata file stays in the database's folder; its name starts with a dot, followed by
    // the database's name without the extension.
    EXPECT_EQ(AppDatabaseProvider::syncMetadataDatabasePath(QStringLiteral("/data/mivra.sqlite")),
              QStringLiteral("/data/.mivra.metadata-com.mivra.app.sync.sqlite"));
}

TEST(AppDatabaseProviderVersion, BuildNumberParsing)
{
    // A sign is accepted, but the whole text must be a number: "45a" and " 45" give 0. Twenty
    // nines exceed the 64-bit range, whose largest value has nineteen digits, and give 0 too.
    const std::vector<std::pair<QString, qint64>> cases{{"45", 45}, {"+7", 7}, {"-3", -3}, {"45a", 0}, {"", 0},
                                                        {"99999999999999999999", 0}, {" 45", 0}};
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(AppDatabaseProvider::VersionStamp::parseBuildNumber(text), expected) << text.toStdString();
}

TEST(SyncMetadataAttachment, AttachesThePrivateMetadataFile)
{
    QTemporaryDir dir;
    SQLite::Database db(dir.filePath("mivra.sqlite").toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    const QString metadata = dir.filePath(".mivra.metadata.sqlite");
    SyncMetadataAttachment::attach(db, metadata);
    // Creating a table under the schema name proves that the attached file can be written; the
    // count below then finds just this table.
    db.exec("CREATE TABLE sync_metadata.state (v)");
    EXPECT_EQ(QFileInfo(metadata).permissions() & 0x0077, 0);
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM sync_metadata.sqlite_master").getInt(), 1);
}

TEST_F(AppDatabaseProviderTest, SyncMetadataIsAttachedOnlyWhenSyncIsEnabled)
{
    // The order matters: both rounds use the same path, and the metadata file made with sync
    // enabled would still be there for a later round that expects none.
    for (const bool syncEnabled : {false, true}) {
        AppDatabaseProvider provider(path, syncEnabled, firstRelease, {QString(), 1});
        const int attached = provider.dbPool().read([](SQLite::Database &db) {
            return db.execAndGet("SELECT count(*) FROM pragma_database_list WHERE name = 'sync_metadata'").getInt();
        });
        EXPECT_EQ(attached, syncEnabled ? 1 : 0) << syncEnabled;
        EXPECT_EQ(QFileInfo::exists(AppDatabaseProvider::syncMetadataDatabasePath(path)), syncEnabled) << syncEnabled;
    }
}
