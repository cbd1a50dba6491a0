/*
 * Takes MivraSyncBootstrap through its launch sequence: configure with three callbacks (is sync
 * on, open the database, make the engine), bootstrap, then stop or end the engine. The callbacks
 * return a real provider on a temporary directory and a fake engine, and they count what was asked
 * of them. The bootstrap is reached through static calls and its state outlasts a test, so the
 * fixture resets it on both sides. The last test uses an engine that posts its results, to show
 * that ending it frees completions that hold the engine itself.
 */
#include "Database/AppDatabaseProvider.h"
#include "Sync/Engine/MivraSyncBootstrap.h"
#include "Sync/Engine/SyncEngine.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace mivra;

namespace {

// Completions run inside the call, so no event loop is needed.
class CountingEngine : public SyncEngine
{
public:
    int stops = 0;
    void start() override {}
    void stop() override { ++stops; }
    // Counts as running from construction until the first stop, whether or not start() was called.
    bool isRunning() const override { return stops == 0; }
    bool isSendingChanges() const override { return false; }
    bool isFetchingChanges() const override { return false; }
    void sendAllChanges(Completion done) override { done({}); }
    void fetchAllChanges(Completion done) override { done({}); }
    SyncAccountState accountState() const override { return SyncAccountState::available; }
    void checkAccount(AccountCheck done) override { done(SyncAccountState::available, std::nullopt); }
    std::optional<MivraCloudKitSyncMetrics> metrics() const override { return std::nullopt; }
};

// Hands its results back through its own event queue, as the real engine does from its worker.
class PostingEngine : public SyncEngine
{
public:
    void start() override {}
    void stop() override { stopped = true; }
    bool isRunning() const override { return !stopped; }
    bool isSendingChanges() const override { return false; }
    bool isFetchingChanges() const override { return false; }
    void sendAllChanges(Completion done) override
    {
        // The queued event owns `done` and whatever it captured until it is delivered. The engine
        // is its receiver, so Qt discards the event when the engine is destroyed.
        QMetaObject::invokeMethod(this, [done = std::move(done)] { done({}); }, Qt::QueuedConnection);
    }
    void fetchAllChanges(Completion done) override { sendAllChanges(std::move(done)); }
    SyncAccountState accountState() const override { return SyncAccountState::available; }
    void checkAccount(AccountCheck done) override { done(SyncAccountState::available, std::nullopt); }
    std::optional<MivraCloudKitSyncMetrics> metrics() const override { return std::nullopt; }
    bool stopped = false;
};

struct MivraSyncBootstrapTest : ::testing::Test {
    QTemporaryDir dir;
    int opens = 0;
    // Empty until the database is opened, which tells "not opened" from "opened without sync".
    std::optional<bool> openedSynced;
    // Held by the fixture as well, so the stops can still be counted after the bootstrap has let
    // go of it.
    std::shared_ptr<CountingEngine> engine = std::make_shared<CountingEngine>();

    void SetUp() override { MivraSyncBootstrap::resetForTesting(); }
    // The callbacks capture the fixture, so the reset comes while its members still exist.
    void TearDown() override { MivraSyncBootstrap::resetForTesting(); }

    void configure(bool synced, bool failing = false)
    {
        MivraSyncBootstrap::configure({
            [synced] { return synced; },
            [this, failing](bool sync) -> std::shared_ptr<AppDatabaseProvider> {
                // Counted before the throw, so a failed attempt shows up in `opens` too.
                ++opens;
                openedSynced = sync;
                if (failing)
                    throw std::runtime_error("disk full");
                // The sync flag is only recorded; the provider is built the same way for both
                // values.
                return std::make_shared<AppDatabaseProvider>(dir.filePath(QStringLiteral("mivra.sqlite")), false);
            },
            [this](AppDatabaseProvider &) -> std::shared_ptr<SyncEngine> { return engine; },
        });
    }
};

} // namespace

TEST_F(MivraSyncBootstrapTest, ReadingTheProviderBeforeTheBootstrapIsATypedErrorNotAnEndOfTheProcess)
{
    EXPECT_THROW(MivraSyncBootstrap::sharedDatabaseProvider(), BootstrapNotFinished);
    // The catch is for the message. Had nothing been thrown, this block would pass silently, which
    // the check above rules out.
    try {
        MivraSyncBootstrap::sharedDatabaseProvider();
    } catch (const BootstrapNotFinished &error) {
        EXPECT_STREQ(error.what(), "MivraSyncBootstrap.bootstrap() must run before accessing the shared database provider.");
    }
}

TEST_F(MivraSyncBootstrapTest, SyncedLaunchOpensOnceCreatesTheEngineAndStopsItOnce)
{
    configure(true);
    bool resumed = false;
    // Registered before the bootstrap, so the callback has to be held back until that has run.
    MivraSyncBootstrap::waitUntilReady([&] { resumed = true; });
    EXPECT_FALSE(resumed);

    MivraSyncBootstrap::bootstrap();
    const auto provider = MivraSyncBootstrap::sharedDatabaseProvider();
    // A repeated call after success changes nothing: the database is not opened again and the
    // provider stays the same object.
    MivraSyncBootstrap::bootstrap();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(openedSynced, true);
    EXPECT_EQ(MivraSyncBootstrap::sharedDatabaseProvider(), provider);
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(MivraSyncBootstrap::isReady());
    EXPECT_TRUE(MivraSyncBootstrap::syncEngineStarted());
    EXPECT_EQ(MivraSyncBootstrap::syncEngine(), engine);

    MivraSyncBootstrap::stopSyncEngine();
    MivraSyncBootstrap::stopSyncEngine();
    EXPECT_EQ(engine->stops, 1);
    EXPECT_FALSE(MivraSyncBootstrap::syncEngineStarted());
    // Stopping sync leaves the database usable; the provider outlives the engine's run.
    EXPECT_NO_THROW(provider->dbPool());
}

TEST_F(MivraSyncBootstrapTest, LocalLaunchHasNoEngineAndStoppingDoesNothing)
{
    configure(false);
    MivraSyncBootstrap::bootstrap();
    EXPECT_EQ(openedSynced, false);
    EXPECT_FALSE(MivraSyncBootstrap::syncEngineStarted());
    EXPECT_EQ(MivraSyncBootstrap::syncEngine(), nullptr);
    // Without an engine, stopping is a harmless call, so a caller need not ask first whether sync
    // is on.
    MivraSyncBootstrap::stopSyncEngine();
    EXPECT_EQ(engine->stops, 0);
}

TEST_F(MivraSyncBootstrapTest, AFailedBootstrapBlocksRetriesAndStillReleasesTheWaiters)
{
    configure(true, true);
    bool resumed = false;
    MivraSyncBootstrap::waitUntilReady([&] { resumed = true; });
    // The first failure passes on the callback's own exception. Later calls get
    // BootstrapRetryBlocked before the open callback is reached, so `opens` stays at 1.
    EXPECT_THROW(MivraSyncBootstrap::bootstrap(), std::runtime_error);
    // Waiters are released on failure too, so being resumed does not mean ready: isReady() is
    // still false.
    EXPECT_TRUE(resumed);
    EXPECT_FALSE(MivraSyncBootstrap::isReady());
    EXPECT_THROW(MivraSyncBootstrap::bootstrap(), BootstrapRetryBlocked);
    EXPECT_EQ(opens, 1);
    EXPECT_THROW(MivraSyncBootstrap::sharedDatabaseProvider(), BootstrapNotFinished);

    bool late = false;
    // A waiter that comes after the failure is called at once, since no later bootstrap would
    // release it.
    MivraSyncBootstrap::waitUntilReady([&] { late = true; });
    EXPECT_TRUE(late);
}

TEST_F(MivraSyncBootstrapTest, EndingTheEngineAfterTheEventLoopLetsGoOfResultsThatHoldIt)
{
    // Weak, so that watching the engine does not keep it alive.
    std::weak_ptr<PostingEngine> ended;
    bool completed = false;
    MivraSyncBootstrap::configure({
        [] { return true; },
        [this](bool) { return std::make_shared<AppDatabaseProvider>(dir.filePath(QStringLiteral("mivra.sqlite")), false); },
        [&ended](AppDatabaseProvider &) -> std::shared_ptr<SyncEngine> {
            auto posting = std::make_shared<PostingEngine>();
            ended = posting;
            return posting;
        },
    });
    MivraSyncBootstrap::bootstrap();
    {
        // The block drops this local reference, leaving the bootstrap's own and the one inside the
        // queued completion.
        const std::shared_ptr<SyncEngine> engine = MivraSyncBootstrap::syncEngine();
        ASSERT_NE(engine, nullptr);
        // A transfer's completion holds the engine, as the sync hooks' do.
        engine->sendAllChanges([engine, &completed](std::exception_ptr) { completed = true; });
    }
    ASSERT_FALSE(ended.expired());

    // No event loop runs any more: the result waits in the engine's queue.
    MivraSyncBootstrap::endSyncEngine();
    // The engine's queue holds the completion and the completion holds the engine, so giving up
    // the bootstrap's reference is not enough. The queued event has to go as well, and its
    // completion is destroyed without being run.
    EXPECT_TRUE(ended.expired());
    EXPECT_FALSE(completed);
    // Delivers whatever is still posted, to show that no result was left behind to run later.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(completed);
}
