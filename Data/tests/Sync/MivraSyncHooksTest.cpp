/*
 * Drives MivraSyncHooks against an environment made of lambdas, so no real engine, account or
 * database takes part. The fixture's flags answer the hooks' questions, and its fake steps write
 * their names to `calls` and report completion at once. The tests report engine activity, retry
 * times or user requests, wait until `fanoutFinished` has filled `finished`, and compare the order
 * of the recorded steps. The last test stands apart from the fixture and checks the static
 * `transferChanges`, which sends before it fetches.
 */
#include "Waiting.h"

#include "Sync/MivraSyncHooks.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

using namespace mivra;
using namespace std::chrono_literals;
using Trigger = MivraSyncHooks::Trigger;

namespace {

// The status, the engine and the maintenance steps as the hooks see them, recording every call.
class MivraSyncHooksTest : public ::testing::Test
{
protected:
    // The environment's lambdas read these flags when the hooks ask, so a test can change them
    // after make() and steer the next decision.
    bool launchStarted = true;
    bool attemptRunning = false;
    bool attemptsAllowed = true;
    bool accountAvailable = true;
    bool engineWentIdle = true;
    QStringList calls;
    std::vector<std::pair<bool, bool>> finished; // (attempt ran, maintenance ran)

    // The lambdas capture the fixture, so the hooks must not outlive it; each test holds them in a
    // local, which is destroyed first. The default delay is short enough to wait out, while tests
    // that pass 10 s keep maintenance pending so they can look at that state.
    std::unique_ptr<MivraSyncHooks> make(std::chrono::milliseconds idleDelay = 30ms)
    {
        MivraSyncHooks::Environment env;
        env.launchStarted = [this] { return launchStarted; };
        env.attemptRunning = [this] { return attemptRunning; };
        // A manual trigger passes even with attemptsAllowed false; only automatic ones are held
        // back by the flag.
        env.allowsAttempt = [this](Trigger trigger, const QDateTime &) { return trigger == Trigger::manual || attemptsAllowed; };
        env.accountAvailable = [this] { return accountAvailable; };
        // Calling done() inside the step completes it synchronously, so `calls` holds the steps in
        // the order the hooks chain them.
        env.checkAccount = [this](MivraSyncHooks::Done done) {
            calls << QStringLiteral("account");
            done();
        };
        // The trigger goes into the recorded text, which lets a test tell a manual attempt from an
        // automatic one. The attempt itself reports true each time.
        env.startAttempt = [this](Trigger trigger, std::function<void(bool)> done) {
            calls << (trigger == Trigger::manual ? QStringLiteral("attempt manual") : QStringLiteral("attempt automatic"));
            done(true);
        };
        env.fileWriteBack = [this](MivraSyncHooks::Done done) { calls << QStringLiteral("files"); done(); };
        env.repair = [this](MivraSyncHooks::Done done) { calls << QStringLiteral("repair"); done(); };
        env.onIdleAfterSync = [this](MivraSyncHooks::Done done) { calls << QStringLiteral("idle"); done(); };
        // Gives true only for a report with both directions quiet while engineWentIdle is set, so
        // (true, false) never counts as turning idle.
        env.recordEngineActivity = [this](bool sending, bool fetching) { return !sending && !fetching && engineWentIdle; };
        env.idleDelay = idleDelay;
        auto hooks = std::make_unique<MivraSyncHooks>(std::move(env));
        QObject::connect(hooks.get(), &MivraSyncHooks::fanoutFinished,
                         [this](bool ran, bool maintenance) { finished.emplace_back(ran, maintenance); });
        return hooks;
    }

    // The predicate never holds, so the wait uses up its whole time. At 100 ms it exceeds the 30
    // ms idle delay and the 20 ms retry times used here, so a surplus run would have fired before
    // the checks that follow.
    void settle(std::chrono::milliseconds time = 100ms)
    {
        test::waitUntil([] { return false; }, time);
    }
};

} // namespace

TEST_F(MivraSyncHooksTest, IdleBurstsAfterTheEngineSyncedAloneCoalesceIntoOneMaintenanceRun)
{
    // With automatic attempts refused, the fan-out holds maintenance alone and no "attempt
    // automatic" may appear in `calls`.
    attemptsAllowed = false;
    const auto hooks = make();
    // Each round goes busy and then idle, so the hooks see three idle reports, yet the test
    // expects one run.
    for (int i = 0; i < 3; ++i) {
        hooks->engineActivityChanged(true, false);
        hooks->engineActivityChanged(false, false);
    }
    EXPECT_TRUE(hooks->isFanoutPending());
    EXPECT_TRUE(hooks->pendingRunsIdleMaintenance());
    ASSERT_TRUE(test::waitUntil([&] { return !finished.empty(); }));
    // The first run has finished here; the extra wait gives a second one the chance to show up
    // before the count is checked.
    settle();
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_EQ(calls, (QStringList{"files", "repair", "idle"}));
    EXPECT_FALSE(hooks->pendingRunsIdleMaintenance());
}

TEST_F(MivraSyncHooksTest, AManualRequestJoinsAPendingMaintenanceRunAtOnce)
{
    const auto hooks = make(10s);
    hooks->engineActivityChanged(false, false); // idle: maintenance due in 10 s
    hooks->attemptRequested();
    EXPECT_EQ(hooks->pendingTrigger(), Trigger::manual);
    ASSERT_TRUE(test::waitUntil([&] { return !finished.empty(); }));
    // The attempt wrote the files back as its preparation: the maintenance repairs only.
    EXPECT_EQ(calls, (QStringList{"attempt manual", "repair", "idle"}));
    // One fan-out covers both parts: the attempt ran and so did the maintenance that was already
    // pending.
    EXPECT_EQ(finished.front(), std::make_pair(true, true));
}

TEST_F(MivraSyncHooksTest, RequestsDuringAnAttemptAreDroppedAndTheEngineCancelsOnlyAutomaticFanouts)
{
    const auto hooks = make(10s);
    // While an attempt runs, a new request is dropped and not queued: nothing is pending
    // afterwards, and the later steps start from a clean state.
    attemptRunning = true;
    hooks->attemptRequested();
    EXPECT_FALSE(hooks->isFanoutPending());
    attemptRunning = false;

    hooks->engineActivityChanged(false, false); // an automatic fan-out with maintenance
    hooks->engineActivityChanged(true, false);  // the engine works on its own again
    EXPECT_FALSE(hooks->isFanoutPending());
    EXPECT_TRUE(hooks->pendingRunsIdleMaintenance()); // kept for the next request

    launchStarted = false; // keep the manual run from starting an attempt
    hooks->attemptRequested();
    // The same kind of report that cancelled the automatic fan-out above must leave this one
    // pending, because it was requested manually.
    hooks->engineActivityChanged(true, true);
    EXPECT_TRUE(hooks->isFanoutPending());
    ASSERT_TRUE(test::waitUntil([&] { return !finished.empty(); }));
    // The maintenance kept from the cancelled fan-out runs with the manual request. No attempt has
    // written the files back, so "files" is a step of its own again, unlike in the joined run of
    // the previous test.
    EXPECT_EQ(calls, (QStringList{"files", "repair", "idle"}));
}

TEST_F(MivraSyncHooksTest, RetryTimeActiveWindowAndAccountChecksFanOut)
{
    const auto hooks = make();
    // A retry time 20 ms ahead makes an automatic attempt due. No idle report came before it, so
    // no maintenance steps follow.
    hooks->nextAutomaticAttemptChanged(QDateTime::currentDateTimeUtc().addMSecs(20));
    ASSERT_TRUE(test::waitUntil([&] { return finished.size() == 1; }));
    EXPECT_EQ(calls, QStringList{"attempt automatic"});

    // Passing nullopt withdraws the time just set. A timer left running would fire within settle()
    // and raise the count to 2.
    hooks->nextAutomaticAttemptChanged(QDateTime::currentDateTimeUtc().addMSecs(20));
    hooks->nextAutomaticAttemptChanged(std::nullopt);
    hooks->windowBecameActive(); // the account is available: nothing to do
    settle();
    EXPECT_EQ(finished.size(), 1u);

    // An unavailable account is looked up once more before the attempt.
    accountAvailable = false;
    hooks->windowBecameActive();
    ASSERT_TRUE(test::waitUntil([&] { return finished.size() == 2; }));
    EXPECT_EQ(calls, (QStringList{"attempt automatic", "account", "attempt automatic"}));

    accountAvailable = true;
    // Here the account is looked up although it counts as available, whereas windowBecameActive()
    // did nothing in that state.
    hooks->accountMayHaveChanged();
    ASSERT_TRUE(test::waitUntil([&] { return finished.size() == 3; }));
    // mid(3) skips the three entries of the two earlier fan-outs.
    EXPECT_EQ(calls.mid(3), (QStringList{"account", "attempt automatic"}));
}

TEST(MivraSyncHooksTransfer, SendsThenFetchesAndAFailedSendEndsTheTransfer)
{
    struct Failure : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    QStringList lines;
    // A null exception_ptr means success. The send lambda captures this by reference, so each
    // assignment below decides how the next transfer ends.
    std::exception_ptr sendError;
    bool running = true;
    int fetches = 0;
    MivraSyncHooks::Transfer transfer;
    transfer.engineRunning = [&] { return running; };
    transfer.sendAllChanges = [&](MivraSyncHooks::Completion done) { done(sendError); };
    transfer.fetchAllChanges = [&](MivraSyncHooks::Completion done) {
        ++fetches;
        done(nullptr);
    };
    // An exception_ptr can't be inspected directly, so it is rethrown and caught by type.
    // Failure("cancelled") gives true, while Failure("boom") and other types give false.
    transfer.isCancellation = [](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const Failure &failure) {
            return QByteArray(failure.what()) == "cancelled";
        } catch (...) {
            return false;
        }
    };
    transfer.describeError = [](std::exception_ptr) { return QStringLiteral("server said no"); };
    transfer.log = [&](bool error, const QString &line) { lines << (error ? QStringLiteral("E ") : QStringLiteral("I ")) + line; };
    std::vector<std::exception_ptr> results;
    const auto done = [&](std::exception_ptr error) { results.push_back(error); };

    MivraSyncHooks::transferChanges(transfer, done);
    EXPECT_EQ(lines, (QStringList{"I sendChanges started", "I sendChanges completed", "I fetchChanges started",
                                  "I fetchChanges completed"}));
    sendError = std::make_exception_ptr(Failure("boom"));
    lines.clear();
    MivraSyncHooks::transferChanges(transfer, done);
    EXPECT_EQ(lines, (QStringList{"I sendChanges started", "E sendChanges failed: server said no"}));
    // A cancelled send is logged as information, not as an error, but it still ends the transfer
    // before the fetch.
    sendError = std::make_exception_ptr(Failure("cancelled"));
    lines.clear();
    MivraSyncHooks::transferChanges(transfer, done);
    EXPECT_EQ(lines, (QStringList{"I sendChanges started", "I sendChanges cancelled"}));
    // Of the three transfers so far only the first got past its send.
    EXPECT_EQ(fetches, 1);

    running = false;
    // With the engine not running, done still gets called, now with SyncEngineStopped. That makes
    // four results for four transfers: one null, then the failed send, the cancelled send and the
    // stopped engine.
    MivraSyncHooks::transferChanges(transfer, done);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_FALSE(results[0]);
    EXPECT_TRUE(results[1] && results[2]);
    EXPECT_THROW(std::rethrow_exception(results[3]), SyncEngineStopped);
}
