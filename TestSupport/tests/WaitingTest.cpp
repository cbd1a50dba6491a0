#include "TestWatchdog.h"
#include "Waiting.h"

#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <latch>

namespace mivra::test {
namespace {

using namespace std::chrono_literals;

TEST(WaitingTest, AStateThatComesLateIsWaitedFor)
{
    bool arrived = false;
    QTimer::singleShot(50ms, [&] { arrived = true; });
    EXPECT_TRUE(waitUntil([&] { return arrived; }));
}

// A hang used to hold the whole program until CTest's time-out ended it without a word.
TEST(WaitingTest, AStateThatNeverComesFailsTheTestAtTheCallersLineNamingTheObstacle)
{
    const ScopedStateBudget shortBudget(100ms);
    ::testing::TestPartResultArray failures;
    bool answer = true;
    unsigned line = 0;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        line = __LINE__ + 1;
        answer = waitUntil([] { return false; }, [] { return std::string("the door stayed shut"); });
    }
    EXPECT_FALSE(answer);
    ASSERT_EQ(failures.size(), 1);
    const ::testing::TestPartResult &failure = failures.GetTestPartResult(0);
    EXPECT_TRUE(failure.nonfatally_failed());
    EXPECT_STREQ(failure.file_name(), __FILE__);
    EXPECT_EQ(failure.line_number(), int(line));
    EXPECT_NE(std::string(failure.message()).find("the door stayed shut"), std::string::npos) << failure.message();
}

TEST(WaitingTest, ACheckThatNothingHappensFailsNothing)
{
    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        EXPECT_FALSE(waitUntil([] { return false; }, 20ms));
    }
    EXPECT_EQ(failures.size(), 0);
}

// A test blocked for good outside any wait (here on a latch nobody counts down) ends its program
// with its name and where the main thread stands.
TEST(TestWatchdogDeathTest, ATestThatNeverEndsStopsTheProgramNamingItself)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            TestWatchdog::limitThisTest(200ms);
            std::latch never(1);
            never.wait();
        },
        "TestWatchdogDeathTest.ATestThatNeverEndsStopsTheProgramNamingItself has run for");
}

} // namespace
} // namespace mivra::test
