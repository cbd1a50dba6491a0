/*
 * Checks how a launch deals with a lock file that another copy may still hold. A plain QLockFile
 * on the same path plays that other copy, and the captured log lines tell how the wait ended:
 * silence for a free lock, one line when the holder left, another when the timeout ran out.
 */
#include "LogCapture.h"

#include "Shell/InstanceLock.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

using namespace mivra;
using namespace mivra::test;
using namespace std::chrono_literals;

namespace {

const QString exited = QStringLiteral("Predecessor instance exited — continuing launch.");

class InstanceLockTest : public ::testing::Test
{
protected:
    // Declared before path, whose initial value is built from it.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("mivra.lock"));
    LogCapture log;

    // The captured lines are static and outlive a test, so each test starts by emptying them.
    void SetUp() override { LogCapture::clear(); }
};

} // namespace

TEST_F(InstanceLockTest, AFreeLockIsTakenAtOnceWithoutALogLine)
{
    InstanceLock lock(path);
    lock.waitForPredecessor(10s);
    EXPECT_TRUE(lock.isHeld());
    EXPECT_TRUE(LogCapture::lines().isEmpty());
}

TEST_F(InstanceLockTest, WaitsForAPredecessorAndGoesOnWithinAPollOfItsExit)
{
    auto predecessor = std::make_unique<QLockFile>(path);
    ASSERT_TRUE(predecessor->tryLock(0));
    // The unlock needs a thread of its own, because the test's thread is blocked in
    // waitForPredecessor() by then.
    std::thread exiting([&] {
        std::this_thread::sleep_for(1300ms);
        predecessor->unlock();
    });
    QElapsedTimer clock;
    clock.start();
    InstanceLock lock(path);
    lock.waitForPredecessor(10s, 100ms);
    exiting.join();
    // Held because the predecessor exited (the log says so), not because the 10 s wait ran out.
    EXPECT_TRUE(lock.isHeld());
    EXPECT_GE(clock.elapsed(), 1300);
    EXPECT_EQ(LogCapture::lines(), QStringList{exited});
}

TEST_F(InstanceLockTest, APredecessorThatOutlivesTheTimeoutIsNeverJoinedByASecondCopy)
{
    QLockFile predecessor(path);
    ASSERT_TRUE(predecessor.tryLock(0));
    InstanceLock lock(path);
    lock.waitForPredecessor(300ms, 50ms);
    EXPECT_FALSE(lock.isHeld());
    EXPECT_TRUE(lock.isHeldByAnother()) << "start-up hands over instead of running beside it";
    // The log gives whole seconds, so the 300 ms timeout reads as 0s.
    EXPECT_EQ(LogCapture::lines(),
              QStringList{QStringLiteral("Predecessor instance still running after 0s — not starting a second copy.")});

    LogCapture::clear();
    // The predecessor still holds the file here, so a negative timeout must also end in giving up,
    // with its own log line.
    InstanceLock immediate(path);
    immediate.waitForPredecessor(-1s);
    EXPECT_EQ(LogCapture::lines(),
              QStringList{QStringLiteral("Predecessor instance still running after -1s — not starting a second copy.")});
}

TEST_F(InstanceLockTest, OneLookTellsAnotherHolderFromNoLockAtAll)
{
    QLockFile running(path);
    ASSERT_TRUE(running.tryLock(0));
    InstanceLock second(path);
    EXPECT_FALSE(second.tryTake());
    EXPECT_TRUE(second.isHeldByAnother());
    running.unlock();
    // A failed attempt doesn't spoil the object: the same one takes the lock once it is free.
    EXPECT_TRUE(second.tryTake());
    EXPECT_FALSE(second.isHeldByAnother());

    // A folder where no lock can be made: nothing to hand over to, the launch goes on.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // The path runs through a regular file as if it were a folder, so creating the lock fails
    // without anyone holding it.
    InstanceLock nowhere(blocker.fileName() + QStringLiteral("/mivra.lock"));
    EXPECT_FALSE(nowhere.tryTake());
    EXPECT_FALSE(nowhere.isHeldByAnother());
}
