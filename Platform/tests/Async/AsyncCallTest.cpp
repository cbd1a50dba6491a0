/*
 * Checks how AsyncCall moves work off the calling thread and brings its result or error back to
 * the owner's thread. A newer run(), a cancel() or the owner's destruction must keep an earlier
 * outcome from arriving. Handlers run on the test's own thread, so the tests wait with waitUntil()
 * until one has set a local variable. Latches hold work back where the order of events matters.
 */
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
    // Held by pointer so that a test can destroy the owner while the call still exists. It must
    // stay declared before call, whose initializer reads it.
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
    // Holds even if the work is already done, since the result is handed over on this thread,
    // which has not started waiting yet.
    EXPECT_TRUE(call.isRunning());
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, 42);
    EXPECT_NE(workThread, QThread::currentThread());
    EXPECT_EQ(resultThread, QThread::currentThread());
    EXPECT_FALSE(call.isRunning());
}

TEST_F(AsyncCallTest, ResultOfAnOlderCallIsDroppedEvenWhenItFinishesLast)
{
    // Keeps the first work blocked until the second result has been delivered, so the older call
    // is certain to finish last.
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
    // The condition is never true, so this waits out the full 50 ms and gives a wrongly delivered
    // "old" time to show up before the comparison.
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
    // A standard exception carries only its what() text, so there is no suggestion to pass on.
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
    // Rethrowing shows that the exception kept its own type and was not reduced to a text on the
    // way.
    EXPECT_THROW(std::rethrow_exception(caught), AppError);
}

TEST_F(AsyncCallTest, NothingArrivesAfterCancelOrOnceTheOwnerIsGone)
{
    int deliveries = 0;
    call.run([] { return 1; }, [&](int) { ++deliveries; }, [&](const ErrorState &) { ++deliveries; });
    call.cancel();
    EXPECT_FALSE(call.isRunning());

    std::latch release(1);
    call.run(
        [&] {
            release.wait();
            return 2;
        },
        [&](int) { ++deliveries; }, [&](const ErrorState &) { ++deliveries; });
    // The owner goes while the work is still held by the latch, so the result comes into being
    // with nobody left to receive it.
    owner.reset();
    release.count_down();
    QThreadPool::globalInstance()->waitForDone();
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(deliveries, 0);
}

} // namespace
