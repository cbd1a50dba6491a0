/*
 * Checks that work started through AsyncCall or runInBackground runs on another thread, that its
 * outcome comes back on the thread of its owner or receiver, and that nothing is delivered once
 * the call is superseded, cancelled or orphaned. Latches fix the order of the threads, so the
 * races under test happen on every run. Results reach the test's own thread while it sits in
 * waitUntil. The last tests cover lifetime: destroying the owner must not return before the work
 * has ended, because the work may use objects freed right afterwards.
 */
#include "Async/AsyncCall.h"

#include "Infrastructure/AppError.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <latch>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace mivra;
using mivra::test::waitUntil;

namespace {

// The owner is declared first so that it exists when the call takes its pointer. It is held by a
// unique_ptr so that a test can destroy it midway.
class AsyncCallTest : public ::testing::Test
{
protected:
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    AsyncCall call{owner.get()};
};

TEST_F(AsyncCallTest, ResultArrivesOnTheOwnersThreadFromWorkDoneElsewhere)
{
    QThread *workThread = nullptr;
    std::optional<int> result;
    QThread *resultThread = nullptr;
    call.run(
        [&] {
            workThread = QThread::currentThread();
            return 42;
        },
        [&](int value) {
            result = value;
            resultThread = QThread::currentThread();
        },
        [](const ErrorState &) { FAIL() << "no error expected"; });
    // Holds even if 42 is already computed: the call counts as running until its result is
    // delivered, which needs this thread to wait first.
    EXPECT_TRUE(call.isRunning());
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, 42);
    EXPECT_NE(workThread, QThread::currentThread());
    EXPECT_EQ(resultThread, QThread::currentThread());
    EXPECT_FALSE(call.isRunning());
}

TEST_F(AsyncCallTest, ResultOfAnOlderCallIsDroppedEvenWhenItFinishesLast)
{
    // Holds the old work back until the new result has arrived, so it surely finishes last. Both
    // calls need a pool thread at the same time.
    std::latch releaseOld(1);
    std::vector<QString> delivered;
    call.run(
        [&] {
            releaseOld.wait();
            return QStringLiteral("old");
        },
        [&](QString value) { delivered.push_back(value); }, [](const ErrorState &) {});
    call.run([] { return QStringLiteral("new"); }, [&](QString value) { delivered.push_back(value); },
             [](const ErrorState &) {});
    ASSERT_TRUE(waitUntil([&] { return !delivered.empty(); }));
    releaseOld.count_down();
    QThreadPool::globalInstance()->waitForDone();
    // The condition is never true, so this waits out the full 50 ms and gives a wrongly kept
    // delivery time to show up. The line before makes sure the old work has ended by then.
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(delivered, std::vector<QString>{QStringLiteral("new")});
}

// A standard exception supplies only its what() text as the description, while an AppError
// supplies a suggestion too. The second call's work returns nothing, so its result handler takes
// no argument.
TEST_F(AsyncCallTest, ExceptionsBecomeAnErrorStateWithTheSuggestionOfOurOwnErrors)
{
    std::optional<ErrorState> plain;
    call.run([]() -> int { throw std::runtime_error("disk gone"); }, [](int) {},
             [&](ErrorState error) { plain = std::move(error); });
    ASSERT_TRUE(waitUntil([&] { return plain.has_value(); }));
    EXPECT_EQ(plain->description, QStringLiteral("disk gone"));
    EXPECT_TRUE(plain->suggestion.isEmpty());

    std::optional<ErrorState> own;
    call.run([] { throw AppError::patientNotFound(); }, [] {}, [&](ErrorState error) { own = std::move(error); });
    ASSERT_TRUE(waitUntil([&] { return own.has_value(); }));
    EXPECT_EQ(own->description, AppError::patientNotFound().errorDescription());
    EXPECT_EQ(own->suggestion, AppError::patientNotFound().recoverySuggestion());
    EXPECT_FALSE(own->isEmpty());
}

// The error handler's parameter type decides what it receives: with std::exception_ptr the
// original exception arrives, and rethrowing it still gives an AppError.
TEST_F(AsyncCallTest, AnErrorHandlerThatTakesTheExceptionGetsItUnchanged)
{
    std::exception_ptr caught;
    call.run([]() -> int { throw AppError::patientNotFound(); }, [](int) {},
             [&](std::exception_ptr error) { caught = std::move(error); });
    ASSERT_TRUE(waitUntil([&] { return caught != nullptr; }));
    EXPECT_THROW(std::rethrow_exception(caught), AppError);
}

TEST_F(AsyncCallTest, TheReturnedFutureCarriesWhatTheHandlerGaveOrEndsCanceledWhenDropped)
{
    const QFuture<QString> stale = call.run([] { return 1; }, [](int) { return QStringLiteral("stale"); },
                                            [](const ErrorState &) { return QStringLiteral("error"); });
    const QFuture<QString> current = call.run([] { return 2; }, [](int value) { return QString::number(value); },
                                              [](const ErrorState &) { return QStringLiteral("error"); });
    // Uses an AsyncCall of its own, since another run on `call` would supersede `current`. That
    // object is gone at the end of this statement, yet the result still arrives: delivery hangs on
    // the owner, not on the AsyncCall.
    const QFuture<QString> failed = AsyncCall(owner.get()).run(
        []() -> int { throw std::runtime_error("disk gone"); }, [](int) { return QStringLiteral("value"); },
        [](ErrorState error) { return error.description; });
    ASSERT_TRUE(waitUntil([&] { return stale.isFinished() && current.isFinished() && failed.isFinished(); }));
    EXPECT_TRUE(stale.isCanceled());
    EXPECT_EQ(current.result(), QStringLiteral("2"));
    EXPECT_EQ(failed.result(), QStringLiteral("disk gone"));
}

TEST_F(AsyncCallTest, NothingArrivesAfterCancelOrOnceTheOwnerIsGone)
{
    int deliveries = 0;
    const QFuture<void> cancelled =
        call.run([] { return 1; }, [&](int) { ++deliveries; }, [&](const ErrorState &) { ++deliveries; });
    call.cancel();
    EXPECT_FALSE(call.isRunning());

    // The owner dies while the work is still running: the work ends first, and its result has
    // nobody to go to.
    std::latch started(1);
    std::latch release(1);
    const QFuture<void> orphaned = call.run(
        [&] {
            started.count_down();
            release.wait();
            return 2;
        },
        [&](int) { ++deliveries; }, [&](const ErrorState &) { ++deliveries; });
    started.wait();
    // The work is let go only once destruction has begun, so it is certainly still running when
    // the owner starts to die. Without this connection, reset() would wait for work that waits for
    // the latch.
    QObject::connect(owner.get(), &QObject::destroyed, [&] { release.count_down(); });
    owner.reset();
    // Checked before any further waiting: the future is already canceled when reset() returns.
    EXPECT_TRUE(orphaned.isCanceled()) << "ended with its owner";
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(deliveries, 0);
    EXPECT_TRUE(cancelled.isCanceled());
}

TEST(BackgroundCallTest, ApplyRunsOnTheReceiversThreadUnlessTheReceiverIsGone)
{
    auto receiver = std::make_unique<QObject>();
    QThread *applyThread = nullptr;
    // The function receives the finished future rather than the value, so it calls result()
    // itself; 20 from the work becomes 21 in the returned future.
    const QFuture<int> applied = runInBackground(receiver.get(), [] { return 20; }, [&](QFuture<int> done) {
        applyThread = QThread::currentThread();
        return done.result() + 1;
    });
    ASSERT_TRUE(waitUntil([&] { return applied.isFinished(); }));
    EXPECT_EQ(applied.result(), 21);
    EXPECT_EQ(applyThread, QThread::currentThread());

    // The receiver goes while the work runs: the work ends first, and nothing is applied.
    std::latch started(1);
    std::latch release(1);
    bool appliedLate = false;
    const QFuture<void> orphaned = runInBackground(
        receiver.get(),
        [&] {
            started.count_down();
            release.wait();
            return 1;
        },
        [&](QFuture<int>) { appliedLate = true; });
    started.wait();
    QObject::connect(receiver.get(), &QObject::destroyed, [&] { release.count_down(); });
    receiver.reset();
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(orphaned.isCanceled());
    EXPECT_FALSE(appliedLate);
}

// What a view model's work calls (a service or hook that its maker keeps for the view model's
// life) must not be used once the view model is gone: its work ends with it.
TEST(BackgroundCallTest, WorkRunningWhenTheReceiverGoesEndsBeforeItIsGone)
{
    auto receiver = std::make_unique<QObject>();
    auto hookState = std::make_unique<std::atomic<int>>(0);
    std::latch started(1);
    std::latch release(1);
    runInBackground(
        receiver.get(),
        [&started, &release, hook = hookState.get()] {
            started.count_down();
            release.wait();
            hook->store(1);
        },
        [] {});
    started.wait();
    // Released only as the receiver's destruction begins.
    QObject::connect(receiver.get(), &QObject::destroyed, [&] { release.count_down(); });
    receiver.reset();
    EXPECT_EQ(hookState->load(), 1) << "the work ended before its receiver was gone";
    hookState.reset();
}

TEST(AsyncCallEndTest, WorkOfACallEndsBeforeItsOwnerIsGoneEvenWhenItHadNotStarted)
{
    // A pool whose one thread is busy: the call's work waits behind it.
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    std::latch blockerStarted(1);
    std::latch releaseBlocker(1);
    pool.start([&] {
        blockerStarted.count_down();
        releaseBlocker.wait();
    });
    blockerStarted.wait();

    auto owner = std::make_unique<QObject>();
    auto hookState = std::make_unique<int>(0);
    AsyncCall call(owner.get(), &pool);
    call.run([hook = hookState.get()] { *hook = 1; }, [] {}, [](const ErrorState &) {});
    // The pool's only thread stays blocked until releaseBlocker is counted down below, so merely
    // waiting for the pool would hang here. The queued work has to be run without that thread
    // before reset() returns.
    owner.reset();
    EXPECT_EQ(*hookState, 1) << "the work ran before its owner was gone";
    hookState.reset();
    releaseBlocker.count_down();
    // The blocker refers to the latches, which are destroyed before the pool because they were
    // declared after it; it must have finished by then.
    pool.waitForDone();
}

} // namespace
