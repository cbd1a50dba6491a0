/*
 * Runs a DatabasePool against a real SQLite file in a temporary folder and checks what its callers
 * rely on: whole transactions, one write at a time, and observations that refetch when a table
 * they read changes. The fixture opens a new pool for each test and seeds four small tables, from
 * whose row counts the expected numbers follow. Tests change data through write, look at it
 * through read, and take observed values one by one from an ObservedValues sink, so an expected
 * value has to be consumed before the next is asked for. Where timing matters, latches and atomic
 * flags hold a fetch, a receiver or a write at a known point while the test thread acts.
 */
#include "Database/DatabasePool.h"
#include "Database/DatabaseRow.h"

#include "ObservedValues.h"
#include "Waiting.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <latch>
#include <mutex>
#include <thread>

using namespace mivra;
using mivra::test::ObservedValues;
using mivra::test::waitUntil;

namespace {

// The table name is joined into the SQL because SQLite can't bind an identifier; the callers here
// pass only literal names.
int rowsIn(SQLite::Database &db, const std::string &table)
{
    return db.execAndGet("SELECT count(*) FROM " + table).getInt();
}

// A read that takes minutes unless it is stopped.
long long countToABillion(SQLite::Database &db)
{
    // The recursion makes its own rows, so the running time doesn't depend on what the test tables
    // hold. The count is read as 64 bits to match the return type.
    return db.execAndGet("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000000) "
                         "SELECT count(*) FROM n")
        .getInt64();
}

class DatabasePoolTest : public ::testing::Test
{
protected:
    // Declared before the pool and so destroyed after it: the database is closed before its folder
    // is removed.
    QTemporaryDir dir;
    std::unique_ptr<DatabasePool> pool;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pool = std::make_unique<DatabasePool>(dir.filePath("test.sqlite"), DatabasePool::Configuration{});
        // The counts the tests start from: two parents, two children, one grandchild and nothing
        // in other. The rows form a chain: deleting p1 deletes c1, which in turn sets the childId
        // of g1 to NULL.
        pool->write([](SQLite::Database &db) {
            db.exec("CREATE TABLE parent (id TEXT PRIMARY KEY, name TEXT)");
            db.exec("CREATE TABLE child (id TEXT PRIMARY KEY, parentId TEXT NOT NULL REFERENCES parent(id) ON DELETE CASCADE)");
            db.exec("CREATE TABLE grandchild (id TEXT PRIMARY KEY, childId TEXT REFERENCES child(id) ON DELETE SET NULL)");
            db.exec("CREATE TABLE other (id TEXT)");
            db.exec("INSERT INTO parent VALUES ('p1', 'a'), ('p2', 'b')");
            db.exec("INSERT INTO child VALUES ('c1', 'p1'), ('c2', 'p2')");
            db.exec("INSERT INTO grandchild VALUES ('g1', 'c1')");
        });
    }

    // Observes a count; values are collected on the query threads.
    std::unique_ptr<DatabaseObservation> observeCount(const std::string &table, ObservedValues<int> &values)
    {
        // The table name is captured by copy because the fetch runs again after this call has
        // returned. Callers declare the values before the observation, so that the observation is
        // destroyed first.
        return pool->observe([table](SQLite::Database &db) { return rowsIn(db, table); }, values.sink());
    }
};

} // namespace

TEST_F(DatabasePoolTest, FilesAreOwnerOnlyAndTheJournalIsWriteAheadLog)
{
    // In QFile permissions the two low hexadecimal digits are group and others. Mode 0600 leaves
    // both at 0, while 0644 would give 0x0044 here.
    EXPECT_EQ(QFileInfo(dir.filePath("test.sqlite")).permissions() & 0x0077, 0);
    EXPECT_EQ(QFileInfo(dir.filePath("test.sqlite-wal")).permissions() & 0x0077, 0);
    EXPECT_EQ(pool->read([](SQLite::Database &db) { return db.execAndGet("PRAGMA journal_mode").getString(); }), "wal");
    // SQLite keeps this setting per connection, so the answer speaks for a reader; that the writer
    // enforces foreign keys shows in the cascade test.
    EXPECT_EQ(pool->read([](SQLite::Database &db) { return db.execAndGet("PRAGMA foreign_keys").getInt(); }), 1);
}

TEST_F(DatabasePoolTest, FailedWriteRollsBackWholeAndReadersRefuseWrites)
{
    // The insert has already run when the exception is thrown, so the count of 0 read next shows
    // that it was undone, and the exception still reaches the caller.
    EXPECT_THROW(pool->write([](SQLite::Database &db) {
        db.exec("INSERT INTO other VALUES ('x')");
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(pool->read([](SQLite::Database &db) { return rowsIn(db, "other"); }), 0);
    EXPECT_THROW(pool->read([](SQLite::Database &db) { db.exec("INSERT INTO other VALUES ('x')"); }), SQLite::Exception);
    // A write started inside another write is refused with an exception instead of waiting for the
    // outer one, which could never finish.
    EXPECT_THROW(pool->write([this](SQLite::Database &) { pool->write([](SQLite::Database &) {}); }), std::logic_error);
    // The pool is still usable after each failure.
    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO other VALUES ('y')"); });
    EXPECT_EQ(pool->read([](SQLite::Database &db) { return rowsIn(db, "other"); }), 1);
}

TEST_F(DatabasePoolTest, ConcurrentWritesAreSerialised)
{
    // Each write counts the rows and inserts that count as the new id. Were two writes to overlap,
    // both could read the same count, say 7, and insert it twice; 4 threads of 25 writes would
    // then leave fewer than 100 distinct ids.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this] {
            for (int i = 0; i < 25; ++i) {
                pool->write([](SQLite::Database &db) {
                    const int n = rowsIn(db, "other");
                    SQLite::Statement insert(db, "INSERT INTO other VALUES (?)");
                    insert.bind(1, n);
                    insert.exec();
                });
                // The result is dropped: the read is there to have readers at work between and
                // during the other threads' writes.
                pool->read([](SQLite::Database &db) { return rowsIn(db, "other"); });
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(pool->read([](SQLite::Database &db) {
        return db.execAndGet("SELECT count(DISTINCT id) FROM other").getInt();
    }),
              100);
}

TEST_F(DatabasePoolTest, AWriteMayLeaveALargerLogUncheckedAndTheNextWriteChecksAtTheUsualSize)
{
    const QString file = dir.filePath("test.sqlite");
    const auto fileSize = [&file] { return QFileInfo(file).size(); };
    // In WAL mode a commit goes to the log, and the main file grows only when a checkpoint copies
    // pages back. Its size therefore tells whether a checkpoint has run.
    const qint64 before = fileSize();

    pool->write([&](SQLite::Database &db) {
        // The limit is raised inside the write it is meant for, since the checkpoint is decided
        // when that write commits.
        DatabasePool::checkpointPast(db, 100000);
        // About 1500 pages of 4 KiB: past the usual checkpoint size of 1000 pages.
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500)"
                " INSERT INTO other SELECT zeroblob(4000) FROM n");
    });
    EXPECT_EQ(fileSize(), before) << "the pages stay in the log";
    EXPECT_EQ(pool->read([](SQLite::Database &db) { return rowsIn(db, "other"); }), 1500);

    // One small row is enough: the log still holds the roughly 1500 pages from before, so this
    // commit finds it past the usual 1000.
    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO other VALUES ('one more')"); });
    // 1000 pages of 4096 bytes are 4,096,000 bytes, while the 1500 rows take about 6,144,000,
    // which leaves room for pages the file already had.
    EXPECT_GT(fileSize(), before + 1000 * 4096) << "copied back at the next commit";
    EXPECT_THROW(pool->read([](SQLite::Database &db) { DatabasePool::checkpointPast(db, 100000); }), std::logic_error)
        << "only a write's own connection";
}

TEST_F(DatabasePoolTest, ObservationStartsWithTheCurrentValueAndFollowsOnlyItsTables)
{
    ObservedValues<int> values;
    auto observation = observeCount("parent", values);
    // The first value comes without any write. It has to be taken here, or the quiet check below
    // would find it waiting.
    EXPECT_EQ(values.next(), 2);

    // A needless refetch would deliver the count of 2 a second time, so silence means that the
    // write to other set off no fetch at all.
    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO other VALUES ('x')"); });
    EXPECT_TRUE(values.staysQuiet());
    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO parent VALUES ('p3', 'c')"); });
    EXPECT_EQ(values.next(), 3);
}

TEST_F(DatabasePoolTest, CascadesAndDeleteWithoutWhereReachObserversOfChildTables)
{
    ObservedValues<int> children;
    ObservedValues<int> grandchildrenLinked;
    auto childObservation = observeCount("child", children);
    // count(childId) skips NULLs, so this value drops when the link is cleared although the
    // grandchild row itself stays.
    auto linked = pool->observe(
        [](SQLite::Database &db) { return db.execAndGet("SELECT count(childId) FROM grandchild").getInt(); },
        grandchildrenLinked.sink());
    EXPECT_EQ(children.next(), 2);
    EXPECT_EQ(grandchildrenLinked.next(), 1);

    // The statement names only parent. The cascade removes c1, so children go from 2 to 1, and g1
    // loses its link, so the linked count goes from 1 to 0; both observers have to hear of changes
    // made by foreign key actions.
    pool->write([](SQLite::Database &db) { db.exec("DELETE FROM parent WHERE id = 'p1'"); });
    EXPECT_EQ(children.next(), 1);
    EXPECT_EQ(grandchildrenLinked.next(), 0);

    ObservedValues<int> others;
    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO other VALUES ('a'), ('b')"); });
    auto otherObservation = observeCount("other", others);
    EXPECT_EQ(others.next(), 2);
    // SQLite may empty a table without visiting its rows when a DELETE has no WHERE, and then
    // calls no update hook for them. The observer still has to be told.
    pool->write([](SQLite::Database &db) { db.exec("DELETE FROM other"); });
    EXPECT_EQ(others.next(), 0);
}

// A cached statement is prepared once per reader, yet an observation that runs it must follow the
// tables it reads on every fetch, also after the schema changed what the text reads.
TEST_F(DatabasePoolTest, CachedStatementsTellObservationsTheTablesTheyRead)
{
    DatabasePool::Configuration oneReader;
    oneReader.maximumReaderCount = 1; // the observation runs on the reader the first read prepared on
    DatabasePool single(dir.filePath("test.sqlite"), oneReader);
    // The query text names only the view, so parent, the table behind it, can't be found by
    // looking at the text.
    single.write([](SQLite::Database &db) { db.exec("CREATE VIEW named AS SELECT name FROM parent"); });
    const auto countNamed = [](SQLite::Database &db) {
        const CachedStatement query(db, "SELECT count(*) FROM named");
        query->executeStep();
        return query->getColumn(0).getInt();
    };
    // This read prepares the statement on the only reader, outside any observation. The
    // observation below then meets it already cached and still has to learn which tables it reads.
    EXPECT_EQ(single.read(countNamed), 2);

    ObservedValues<int> values;
    auto observation = single.observe(countNamed, values.sink());
    EXPECT_EQ(values.next(), 2);
    single.write([](SQLite::Database &db) { db.exec("INSERT INTO parent VALUES ('p3', 'c')"); });
    EXPECT_EQ(values.next(), 3);

    // The same query text now reads other instead of parent, so the tables noted for the cached
    // statement no longer hold.
    single.write([](SQLite::Database &db) {
        db.exec("DROP VIEW named");
        db.exec("CREATE VIEW named AS SELECT id AS name FROM other");
    });
    // The observation still follows parent from its last fetch, so this insert is what sets off
    // the next one. That fetch goes through the new view, finds other empty and gives 0, and from
    // then on other is the table to follow.
    single.write([](SQLite::Database &db) { db.exec("INSERT INTO parent VALUES ('p4', 'd')"); });
    EXPECT_EQ(values.next(), 0);
    // Two rounds, because the second insert checks that the observation goes on following other
    // once the statement has been run under the new schema.
    for (int expected = 1; expected <= 2; ++expected) {
        single.write([](SQLite::Database &db) { db.exec("INSERT INTO other VALUES ('x')"); });
        EXPECT_EQ(values.next(), expected);
    }
}

// On the writer a cached insert is prepared once for many writes, yet every write that runs it
// must tell observers the tables it changes, those its trigger changes included, also after the
// schema gave the trigger another target.
TEST_F(DatabasePoolTest, CachedWritesAreReusedAndTellTheTablesTheirTriggersChange)
{
    // Every insert into child now also adds a row to other, a table the insert statement itself
    // doesn't name.
    pool->write([](SQLite::Database &db) {
        db.exec("CREATE TRIGGER child_counts AFTER INSERT ON child BEGIN INSERT INTO other VALUES (NEW.id); END");
    });
    ObservedValues<int> others;
    auto observation = observeCount("other", others);
    EXPECT_EQ(others.next(), 0);

    const SQLite::Statement *first = nullptr;
    // The first call after first is null records the address of the cached statement, and later
    // calls compare against it. A new statement at another address would mean that the cache
    // wasn't used.
    const auto insertChild = [&](const char *id) {
        pool->write([&](SQLite::Database &db) {
            const CachedStatement insert(db, "INSERT INTO child VALUES (?, 'p1')");
            insert->bind(1, id);
            insert->exec();
            if (!first)
                first = &*insert;
            EXPECT_EQ(&*insert, first) << "prepared again";
        });
    };
    insertChild("c3");
    EXPECT_EQ(others.next(), 1);
    // This run uses the statement prepared for c3. What it changes has to be known again although
    // nothing is prepared, or the observer of other would miss the second row.
    insertChild("c4");
    EXPECT_EQ(others.next(), 2);

    pool->write([](SQLite::Database &db) {
        db.exec("DROP TRIGGER child_counts");
        db.exec("CREATE TRIGGER child_names AFTER INSERT ON child BEGIN UPDATE parent SET name = NEW.id; END");
    });
    ObservedValues<int> named;
    auto parents = pool->observe(
        [](SQLite::Database &db) { return db.execAndGet("SELECT count(*) FROM parent WHERE name = 'c5'").getInt(); },
        named.sink());
    EXPECT_EQ(named.next(), 0);
    // The schema has changed, so the next insert may get a newly prepared statement; clearing the
    // pointer keeps it from being compared with the old one.
    first = nullptr;
    insertChild("c5");
    // The trigger's UPDATE has no WHERE, so one insert renames both seeded parents to c5.
    EXPECT_EQ(named.next(), 2);
    EXPECT_TRUE(others.staysQuiet());

    // A trigger of the writer's own temporary schema counts as a change of the schema too.
    pool->write([](SQLite::Database &db) {
        // A temporary trigger belongs to the connection that created it, here the writer. The
        // table is written as main.child because the trigger itself lives in the temp schema. With
        // two rows already in other, c6 makes it 3 and c7 makes it 4.
        db.exec("CREATE TEMP TRIGGER child_copies AFTER INSERT ON main.child BEGIN INSERT INTO other VALUES (NEW.id); END");
    });
    first = nullptr;
    insertChild("c6");
    EXPECT_EQ(others.next(), 3);
    insertChild("c7");
    EXPECT_EQ(others.next(), 4);
}

TEST_F(DatabasePoolTest, DroppedObservationStopsAndFailingFetchEndsOnce)
{
    ObservedValues<int> values;
    auto observation = observeCount("parent", values);
    EXPECT_EQ(values.next(), 2);
    observation.reset();
    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO parent VALUES ('p3', 'c')"); });
    EXPECT_TRUE(values.staysQuiet());

    std::atomic<int> runs = 0;
    ObservedValues<int> failingValues;
    ObservedValues<QString> ends;
    // The null argument is the context object: without one, values and the end notice come on the
    // pool's own threads. The parent table has three rows by now, hence the first value of 3.
    auto failing = pool->observe(
        [&runs](SQLite::Database &db) {
            // The first run delivers normally, and the second, set off by the insert of p4,
            // throws. The text of the exception is what the end handler receives.
            if (++runs > 1)
                throw std::runtime_error("fetch broke");
            return rowsIn(db, "parent");
        },
        failingValues.sink(), nullptr, ends.sink());
    EXPECT_EQ(failingValues.next(), 3);
    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO parent VALUES ('p4', 'd')"); });
    EXPECT_EQ(ends.next(), QStringLiteral("fetch broke"));
    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO parent VALUES ('p5', 'e')"); });
    EXPECT_TRUE(ends.staysQuiet());
    // The insert of p5 came after the failure, so a third run would mean that an ended observation
    // still fetches.
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(failing->isActive());
}

TEST_F(DatabasePoolTest, ContextDeliveryArrivesInOrderOnTheContextThreadEndingOnTheNewest)
{
    QObject receiver;
    // A plain vector and a plain bool are enough because the receiver lives on the test thread,
    // where the callback is expected to run and where both are read.
    std::vector<int> values;
    bool allOnReceiverThread = true;
    auto observation = pool->observe([](SQLite::Database &db) { return rowsIn(db, "parent"); },
                                     [&](int value) {
                                         values.push_back(value);
                                         allOnReceiverThread &= QThread::currentThread() == receiver.thread();
                                     },
                                     &receiver);
    std::thread writer([this] {
        for (int i = 0; i < 20; ++i)
            pool->write([i](SQLite::Database &db) {
                db.exec("INSERT INTO parent VALUES ('w" + std::to_string(i) + "', 'x')");
            });
    });
    // The join blocks this thread, so values meant for the receiver can arrive only in the wait
    // that follows.
    writer.join();
    ASSERT_TRUE(waitUntil([&] { return !values.empty() && values.back() == 22; }));
    // Commits close together may share one fetch, so not every count from 2 to 22 has to appear;
    // they may only never go backwards. The last is 22: two seeded parents and twenty written
    // ones.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_TRUE(allOnReceiverThread);

    // Nothing arrives once the observation is dropped, even a value already on its way.
    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO parent VALUES ('late', 'x')"); });
    observation.reset();
    // The condition is never true, so this is a pause of 100 ms that gives a late value the chance
    // to arrive.
    waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(values.back(), 22);
}

TEST_F(DatabasePoolTest, CommitsDuringAFetchFoldIntoOneRefreshWithTheNewestData)
{
    std::atomic<int> runs = 0;
    std::latch secondStarted(1);
    std::latch releaseSecond(1);
    ObservedValues<int> values;
    auto observation = pool->observe(
        [&](SQLite::Database &db) {
            // The count is taken before the fetch is held, so the second run keeps the value 1
            // however many commits follow meanwhile.
            const int value = rowsIn(db, "other");
            if (++runs == 2) {
                secondStarted.count_down();
                releaseSecond.wait();
            }
            return value;
        },
        values.sink());
    EXPECT_EQ(values.next(), 0);

    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO other VALUES ('first')"); });
    // Without this wait the burst could commit before the second fetch reads, and its value would
    // no longer be exactly 1.
    secondStarted.wait();
    for (int i = 0; i < 10; ++i) // all commit while the fetch is held
        pool->write([](SQLite::Database &db) { db.exec("INSERT INTO other VALUES ('burst')"); });
    releaseSecond.count_down();

    // Run 1 gave 0, and run 2 now delivers the 1 it read before being held. The ten commits made
    // meanwhile lead to a single run 3, which reads 1 + 10 = 11.
    EXPECT_EQ(values.next(), 1);
    EXPECT_EQ(values.next(), 11);
    EXPECT_TRUE(values.staysQuiet());
    EXPECT_EQ(runs, 3);
}

TEST_F(DatabasePoolTest, SlowFetchOrReceiverNeverHoldsUpAWriterOrTheDroppingThread)
{
    std::latch releaseReceiver(1);
    std::atomic<bool> receiverEntered = false;
    std::atomic<bool> receiverLeft = false;
    // Blocks in the receiver, after its fetch is done; the second observation blocks inside the
    // fetch itself. The two hold up different stages of a refresh.
    auto slowReceiver = pool->observe([](SQLite::Database &db) { return rowsIn(db, "other"); },
                                      [&](int) {
                                          receiverEntered = true;
                                          releaseReceiver.wait();
                                          receiverLeft = true;
                                      });
    std::latch fetchEntered(1);
    std::latch releaseFetch(1);
    std::atomic<bool> fetchLeft = false;
    std::atomic<int> delivered = 0;
    auto slowFetch = pool->observe(
        [&](SQLite::Database &db) {
            // A latch of 1 may be counted down only once, so this fetch must not run again. The
            // test sees to that by dropping the observation while the fetch is held.
            fetchEntered.count_down();
            releaseFetch.wait();
            fetchLeft = true;
            return rowsIn(db, "other");
        },
        [&](int) { ++delivered; });
    fetchEntered.wait();
    // The writes prove something only if both observations are really stuck by now, so the test
    // waits for each of them.
    ASSERT_TRUE(waitUntil([&] { return receiverEntered.load(); }));

    // Both observers are stuck; writes still go through (they return while the fetch is held).
    for (int i = 0; i < 20; ++i)
        pool->write([](SQLite::Database &db) { db.exec("INSERT INTO other VALUES ('x')"); });
    EXPECT_EQ(pool->read([](SQLite::Database &db) { return rowsIn(db, "other"); }), 20);

    // Dropping the observation whose fetch is running returns at once, and it never delivers.
    slowFetch.reset();
    releaseFetch.count_down();
    releaseReceiver.count_down();
    // The latches live on this test's stack: both threads are past them before it ends.
    ASSERT_TRUE(waitUntil([&] { return fetchLeft.load() && receiverLeft.load(); }));
    // fetchLeft is set before the fetch has its count, so the fetch may still be finishing here.
    // The pause gives a wrong delivery time to show.
    waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(delivered, 0);
}

TEST_F(DatabasePoolTest, ObservationUnderConcurrentWritersEndsOnTheLatestValueInOrder)
{
    ObservedValues<int> values;
    auto observation = observeCount("other", values);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this] {
            for (int i = 0; i < 10; ++i)
                pool->write([](SQLite::Database &db) { db.exec("INSERT INTO other VALUES ('x')"); });
        });
    }
    for (auto &thread : threads)
        thread.join();
    // Skips the counts in between, which depend on how commits and fetches interleave. 4 threads
    // of 10 inserts end at 40.
    EXPECT_EQ(values.nextMatching([](int value) { return value == 40; }), 40);
    // A fetch that began after the last commit but before its notice may be followed by one more
    // of the same value: wait until the values settle, then the last one must be the newest.
    while (values.next(std::chrono::milliseconds(500))) {
    }
    const std::vector<int> all = values.all();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), 40);
    // Equal neighbours pass as sorted, so a repeated 40 is allowed while a step back, such as 40
    // then 39, is not.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
}

namespace {

// Qt calls a message handler on whichever thread logs, here also the pool's, so the list is only
// touched under this mutex.
std::mutex capturedLogMutex;
QStringList capturedLog;

// Qt takes the handler as a plain function pointer, which can't carry captures; the list therefore
// lives at namespace scope.
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    std::lock_guard lock(capturedLogMutex);
    capturedLog << message;
}

} // namespace

TEST_F(DatabasePoolTest, AnUndecodableRowLogsItsTableAndColumnButNoStoredValue)
{
    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO other VALUES ('Secreto Pérez, embarazo')"); });
    {
        std::lock_guard lock(capturedLogMutex);
        capturedLog.clear();
    }
    // Installed before the observation starts, because its very first fetch is the one that fails
    // and logs.
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    std::atomic<bool> ended = false;
    QString endText;
    auto observation = pool->observe(
        [](SQLite::Database &db) {
            SQLite::Statement query(db, "SELECT id FROM other");
            // Made once before the loop: it reads whichever row the query currently stands on.
            const DatabaseRow row(query);
            std::vector<QUuid> ids;
            while (query.executeStep())
                ids.push_back(row.uuid("id"));
            return ids;
        },
        [](const std::vector<QUuid> &) {}, nullptr,
        [&](const QString &error) {
            // The text is stored before the flag is set, and the test reads it only after seeing
            // the flag, so the plain QString needs no lock.
            endText = error;
            ended = true;
        });
    waitUntil([&] { return ended.load(); });
    // Put back before the first assertion, since a failing ASSERT leaves the test at once and
    // would keep the capturing handler installed for later tests.
    qInstallMessageHandler(previous);

    ASSERT_TRUE(ended);
    std::lock_guard lock(capturedLogMutex);
    const QString log = capturedLog.join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("valueMismatch"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("table=other"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("column=\"id\""))) << log.toStdString();
    // The stored text could leak by either way, the log or the message handed to the end handler,
    // so both are searched.
    for (const QString &text : {log, endText}) {
        EXPECT_FALSE(text.contains(QStringLiteral("Secreto"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("embarazo"))) << text.toStdString();
    }
}

// Quitting: a long observation fetch is abandoned at once; plain reads and writes, which may make
// up a save, still finish and commit.
TEST_F(DatabasePoolTest, StoppingObservationsEndsALongFetchAtOnceWhileReadsAndWritesGoOn)
{
    std::atomic<bool> fetching = false;
    std::atomic<bool> fetchEnded = false;
    ObservedValues<long long> values;
    ObservedValues<QString> ends;
    auto observation = pool->observe(
        [&](SQLite::Database &db) {
            fetching = true;
            try {
                return countToABillion(db);
            } catch (...) {
                // Set only when the count ends by an exception, so the flag tells an interrupted
                // fetch from one that ran to its end. The exception is passed on so that the pool
                // sees it too.
                fetchEnded = true;
                throw;
            }
        },
        values.sink(), nullptr, ends.sink());
    ASSERT_TRUE(waitUntil([&] { return fetching.load(); }));
    std::latch writing(1);
    std::thread writer([&] {
        pool->write([&](SQLite::Database &db) {
            writing.count_down();
            std::this_thread::sleep_for(std::chrono::milliseconds(300)); // still writing while observations stop
            db.exec("INSERT INTO other VALUES ('written while stopping')");
        });
    });
    // Makes sure the write is inside its transaction when the observations are stopped; it then
    // sleeps 300 ms before its insert.
    writing.wait();

    pool->stopObservations();
    // Ended by the stop (the fetch threw), not run to its end, which would take far longer.
    EXPECT_TRUE(waitUntil([&] { return fetchEnded.load(); }));
    EXPECT_EQ(pool->read([](SQLite::Database &db) { return rowsIn(db, "parent"); }), 2); // plain reads go on
    writer.join();
    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO other VALUES ('written after stopping')"); });
    // One row from the write that was under way during the stop and one from the write begun after
    // it.
    EXPECT_EQ(pool->read([](SQLite::Database &db) { return rowsIn(db, "other"); }), 2);
    EXPECT_TRUE(values.staysQuiet());
    EXPECT_TRUE(ends.staysQuiet()); // stopped, not failed
}

TEST_F(DatabasePoolTest, DroppingThePoolNeverWaitsForARunningFetchNorReportsItAsFailed)
{
    std::atomic<bool> fetching = false;
    std::atomic<bool> counted = false;
    ObservedValues<long long> values;
    ObservedValues<QString> ends;
    auto observation = pool->observe(
        [&](SQLite::Database &db) {
            fetching = true;
            const long long count = countToABillion(db);
            // Reached only if the whole count ran, so a false flag after the pool is gone means
            // that the fetch was cut short.
            counted = true;
            return count;
        },
        values.sink(), nullptr, ends.sink());
    ASSERT_TRUE(waitUntil([&] { return fetching.load(); }));

    // The observation is still held and outlives its pool here; it is destroyed only when the test
    // returns.
    pool.reset();
    EXPECT_FALSE(counted) << "the pool waited for the fetch to run to its end";
    EXPECT_TRUE(values.staysQuiet());
    EXPECT_TRUE(ends.staysQuiet());
}
