#include "Database/DatabasePool.h"
#include "Database/DatabaseRow.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace mivra;

namespace {

int count(SQLite::Database &db, const std::string &table)
{
    return db.execAndGet("SELECT count(*) FROM " + table).getInt();
}

class DatabasePoolTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    std::unique_ptr<DatabasePool> pool;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pool = std::make_unique<DatabasePool>(dir.filePath("test.sqlite"), DatabasePool::Configuration{});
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

    // Observes a count; values are collected on the committing thread.
    std::unique_ptr<DatabaseObservation> observeCount(const std::string &table, std::vector<int> &values)
    {
        return pool->observe([table](SQLite::Database &db) { return count(db, table); },
                             [&values](int value) { values.push_back(value); });
    }
};

} // namespace

TEST_F(DatabasePoolTest, FilesAreOwnerOnlyAndTheJournalIsWriteAheadLog)
{
    EXPECT_EQ(QFileInfo(dir.filePath("test.sqlite")).permissions() & 0x0077, 0);
    EXPECT_EQ(QFileInfo(dir.filePath("test.sqlite-wal")).permissions() & 0x0077, 0);
    EXPECT_EQ(pool->read([](SQLite::Database &db) { return db.execAndGet("PRAGMA journal_mode").getString(); }), "wal");
    EXPECT_EQ(pool->read([](SQLite::Database &db) { return db.execAndGet("PRAGMA foreign_keys").getInt(); }), 1);
}

TEST_F(DatabasePoolTest, FailedWriteRollsBackWholeAndReadersRefuseWrites)
{
    EXPECT_THROW(pool->write([](SQLite::Database &db) {
        db.exec("INSERT INTO other VALUES ('x')");
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(pool->read([](SQLite::Database &db) { return count(db, "other"); }), 0);
    EXPECT_THROW(pool->read([](SQLite::Database &db) { db.exec("INSERT INTO other VALUES ('x')"); }), SQLite::Exception);
    EXPECT_THROW(pool->write([this](SQLite::Database &) { pool->write([](SQLite::Database &) {}); }), std::logic_error);
    // The pool is still usable after each failure.
    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO other VALUES ('y')"); });
    EXPECT_EQ(pool->read([](SQLite::Database &db) { return count(db, "other"); }), 1);
}

TEST_F(DatabasePoolTest, ConcurrentWritesAreSerialised)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this] {
            for (int i = 0; i < 25; ++i) {
                pool->write([](SQLite::Database &db) {
                    const int n = count(db, "other");
                    SQLite::Statement insert(db, "INSERT INTO other VALUES (?)");
                    insert.bind(1, n);
                    insert.exec();
                });
                pool->read([](SQLite::Database &db) { return count(db, "other"); });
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

TEST_F(DatabasePoolTest, ObservationStartsWithTheCurrentValueAndFollowsOnlyItsTables)
{
    std::vector<int> values;
    auto observation = observeCount("parent", values);
    EXPECT_EQ(values, std::vector<int>{2});

    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO other VALUES ('x')"); });
    EXPECT_EQ(values, std::vector<int>{2});
    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO parent VALUES ('p3', 'c')"); });
    EXPECT_EQ(values, (std::vector<int>{2, 3}));
}

TEST_F(DatabasePoolTest, CascadesAndDeleteWithoutWhereReachObserversOfChildTables)
{
    std::vector<int> children;
    std::vector<int> grandchildrenLinked;
    auto childObservation = observeCount("child", children);
    auto linked = pool->observe(
        [](SQLite::Database &db) { return db.execAndGet("SELECT count(childId) FROM grandchild").getInt(); },
        [&](int value) { grandchildrenLinked.push_back(value); });

    pool->write([](SQLite::Database &db) { db.exec("DELETE FROM parent WHERE id = 'p1'"); });
    EXPECT_EQ(children, (std::vector<int>{2, 1}));
    EXPECT_EQ(grandchildrenLinked, (std::vector<int>{1, 0}));

    std::vector<int> others;
    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO other VALUES ('a'), ('b')"); });
    auto otherObservation = observeCount("other", others);
    pool->write([](SQLite::Database &db) { db.exec("DELETE FROM other"); });
    EXPECT_EQ(others, (std::vector<int>{2, 0}));
}

TEST_F(DatabasePoolTest, DroppedObservationStopsAndFailingFetchEndsOnce)
{
    std::vector<int> values;
    auto observation = observeCount("parent", values);
    observation.reset();
    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO parent VALUES ('p3', 'c')"); });
    EXPECT_EQ(values, std::vector<int>{2});

    int runs = 0;
    QStringList ends;
    auto failing = pool->observe(
        [&runs](SQLite::Database &db) {
            if (++runs > 1)
                throw std::runtime_error("fetch broke");
            return count(db, "parent");
        },
        [](int) {}, nullptr, [&ends](const QString &error) { ends << error; });
    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO parent VALUES ('p4', 'd')"); });
    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO parent VALUES ('p5', 'e')"); });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(ends, QStringList{QStringLiteral("fetch broke")});
    EXPECT_FALSE(failing->isActive());
}

TEST_F(DatabasePoolTest, ContextDeliveryArrivesInOrderOnTheContextThread)
{
    QObject receiver;
    std::vector<int> values;
    std::vector<bool> onMainThread;
    auto observation = pool->observe([](SQLite::Database &db) { return count(db, "parent"); },
                                     [&](int value) {
                                         values.push_back(value);
                                         onMainThread.push_back(QThread::currentThread() == receiver.thread());
                                     },
                                     &receiver);
    std::thread writer([this] {
        for (int i = 0; i < 3; ++i)
            pool->write([i](SQLite::Database &db) {
                db.exec("INSERT INTO parent VALUES ('w" + std::to_string(i) + "', 'x')");
            });
    });
    writer.join();
    EXPECT_TRUE(values.empty()); // queued, nothing runs before the event loop does
    QCoreApplication::processEvents();
    EXPECT_EQ(values, (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(onMainThread, std::vector<bool>(4, true));

    // Values already queued are not delivered once the observation is dropped.
    pool->write([](SQLite::Database &db) { db.exec("INSERT INTO parent VALUES ('late', 'x')"); });
    observation.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(values.size(), 4u);
}

TEST_F(DatabasePoolTest, ObservationUnderConcurrentWritersEndsOnTheLatestValueInOrder)
{
    std::mutex mutex;
    std::vector<int> values;
    auto observation = pool->observe([](SQLite::Database &db) { return count(db, "other"); },
                                     [&](int value) {
                                         std::lock_guard lock(mutex);
                                         values.push_back(value);
                                     });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this] {
            for (int i = 0; i < 10; ++i)
                pool->write([](SQLite::Database &db) { db.exec("INSERT INTO other VALUES ('x')"); });
        });
    }
    for (auto &thread : threads)
        thread.join();
    std::lock_guard lock(mutex);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 40);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}

namespace {

std::mutex capturedLogMutex;
QStringList capturedLog;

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
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    std::atomic<bool> ended = false;
    QString endText;
    auto observation = pool->observe(
        [](SQLite::Database &db) {
            SQLite::Statement query(db, "SELECT id FROM other");
            const DatabaseRow row(query);
            std::vector<QUuid> ids;
            while (query.executeStep())
                ids.push_back(row.key("id").uuid());
            return ids;
        },
        [](const std::vector<QUuid> &) {}, nullptr,
        [&](const QString &error) {
            endText = error;
            ended = true;
        });
    for (int waited = 0; !ended && waited < 5000; waited += 10) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    qInstallMessageHandler(previous);

    ASSERT_TRUE(ended);
    std::lock_guard lock(capturedLogMutex);
    const QString log = capturedLog.join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("valueMismatch"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("table=other"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("column=\"id\""))) << log.toStdString();
    for (const QString &text : {log, endText}) {
        EXPECT_FALSE(text.contains(QStringLiteral("Secreto"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("embarazo"))) << text.toStdString();
    }
}
