#include "Async/AsyncCall.h"

#include "Infrastructure/AppError.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <QThread>

#include <latch>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace mivra;
using mivra::test::waitUntil;

namespace {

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
    EXPECT_TRUE(call.isRunning());
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, 42);
    EXPECT_NE(workThread, QThread::currentThread());
    EXPECT_EQ(resultThread, QThread::currentThread());
    EXPECT_FALSE(call.isRunning());
}

TEST_F(AsyncCallTest, ResultOfAnOlderCallIsDroppedEvenWhenItFinishesLast)
{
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
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(delivered, std::vector<QString>{QStringLiteral("new")});
}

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

    // The owner dies while the work is still running: its result has nobody to go to.
    std::latch release(1);
    const QFuture<void> orphaned = call.run(
        [&] {
            release.wait();
            return 2;
        },
        [&](int) { ++deliveries; }, [&](const ErrorState &) { ++deliveries; });
    owner.reset();
    EXPECT_TRUE(orphaned.isCanceled()) << "ended with its owner, before the work finished";
    release.count_down();
    QThreadPool::globalInstance()->waitForDone();
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(deliveries, 0);
    EXPECT_TRUE(cancelled.isCanceled());
}

TEST(BackgroundCallTest, ApplyRunsOnTheReceiversThreadUnlessTheReceiverIsGone)
{
    auto receiver = std::make_unique<QObject>();
    QThread *applyThread = nullptr;
    const QFuture<int> applied = runInBackground(receiver.get(), [] { return 20; }, [&](QFuture<int> done) {
        applyThread = QThread::currentThread();
        return done.result() + 1;
    });
    ASSERT_TRUE(waitUntil([&] { return applied.isFinished(); }));
    EXPECT_EQ(applied.result(), 21);
    EXPECT_EQ(applyThread, QThread::currentThread());

    std::latch release(1);
    bool appliedLate = false;
    const QFuture<void> orphaned = runInBackground(
        receiver.get(),
        [&] {
            release.wait();
            return 1;
        },
        [&](QFuture<int>) { appliedLate = true; });
    receiver.reset();
    release.count_down();
    QThreadPool::globalInstance()->waitForDone();
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(orphaned.isCanceled());
    EXPECT_FALSE(appliedLate);
}

} // namespace
