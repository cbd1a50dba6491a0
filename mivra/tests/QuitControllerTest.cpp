#include "Shell/LaunchServices.h"
#include "Shell/QuitController.h"
#include "Shell/SyncLockoutViewModel.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace mivra;
using namespace std::chrono_literals;

namespace {

class QuitControllerTest : public ::testing::Test
{
protected:
    LaunchServices services;
    int exits = 0;
    std::function<void()> endSession; // the pending end of the recording session

    void recording()
    {
        services.isRecordingIdle = [] { return false; };
        services.endRecordingSession = [this](std::function<void()> ended) { endSession = std::move(ended); };
    }
};

} // namespace

TEST_F(QuitControllerTest, QuitsAtOnceWithoutARecordingSession)
{
    QuitController quit(services, 10s, [this] { ++exits; });
    quit.requestQuit();
    EXPECT_EQ(exits, 1);

    services.isRecordingIdle = [] { return true; };
    QuitController idle(services, 10s, [this] { ++exits; });
    idle.requestQuit();
    idle.requestQuit();
    EXPECT_EQ(exits, 2);
}

TEST_F(QuitControllerTest, WaitsForTheRecordingSessionToEnd)
{
    recording();
    QuitController quit(services, 10s, [this] { ++exits; });
    quit.requestQuit();
    EXPECT_EQ(exits, 0);
    ASSERT_TRUE(endSession);
    endSession();
    EXPECT_EQ(exits, 1);
    QTest::qWait(20);
    EXPECT_EQ(exits, 1);
}

TEST_F(QuitControllerTest, QuitsAnywayWhenTheSessionDoesNotEndInTime)
{
    recording();
    QuitController quit(services, 50ms, [this] { ++exits; });
    quit.requestQuit();
    EXPECT_TRUE(QTest::qWaitFor([&] { return exits == 1; }, 2000));
    endSession(); // ending late quits no second time
    EXPECT_EQ(exits, 1);
}

TEST(SyncLockoutViewModelTest, AFailedRelaunchReEnablesTheButtonAndSaysSo)
{
    int enabled = 0;
    bool relaunchStarts = false;
    SyncLockoutViewModel model([&] { ++enabled; }, [&] { return relaunchStarts; });
    model.turnOnSync();
    EXPECT_EQ(enabled, 1);
    EXPECT_FALSE(model.enabling());
    EXPECT_FALSE(model.errorMessage().isEmpty());

    relaunchStarts = true;
    model.turnOnSync();
    EXPECT_TRUE(model.enabling());
    EXPECT_TRUE(model.errorMessage().isEmpty());
    model.turnOnSync(); // the button is disabled: nothing more happens
    EXPECT_EQ(enabled, 2);
}
