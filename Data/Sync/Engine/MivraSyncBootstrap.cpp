/*
 * Keeps the process's database provider and sync engine behind a lock, and tells waiting code when
 * the attempt to create them has ended. The configured steps run in order: decide whether the
 * launch is synced, open the database, create the engine over it. A success is published and kept,
 * while a failure blocks further attempts. Readiness has its own state and lock, so asking for it
 * does not wait for a bootstrap in progress, whereas asking for the provider does.
 */
#include "Sync/Engine/MivraSyncBootstrap.h"

#include "Database/AppDatabaseProvider.h"
#include "Sync/Engine/SyncEngine.h"

#include <QCoreApplication>
#include <mutex>
#include <vector>

namespace mivra {

namespace {

struct BootstrapState {
    std::mutex lock;
    MivraSyncBootstrap::Configuration configuration;
    bool bootstrapped = false;
    bool retryBlocked = false;
    std::shared_ptr<AppDatabaseProvider> provider;
    std::shared_ptr<SyncEngine> engine;
    // Apart from `engine`, because a stopped engine is still held here until endSyncEngine() while
    // syncEngine() already returns null.
    bool syncEngineStarted = false;
};

// `finished` is set by a failure too, and only `ready` tells a success from it, so a woken waiter
// has to ask isReady().
struct ReadinessState {
    std::mutex lock;
    bool finished = false;
    bool ready = false;
    std::vector<std::function<void()>> waiters;
};

BootstrapState &bootstrapState()
{
    static BootstrapState state;
    return state;
}

ReadinessState &readinessState()
{
    static ReadinessState state;
    return state;
}

void signalReadiness(bool succeeded)
{
    std::vector<std::function<void()>> waiters;
    {
        ReadinessState &state = readinessState();
        const std::lock_guard guard(state.lock);
        state.finished = true;
        state.ready = succeeded;
        // Taken out under the lock and called after it, so a callback may use isReady() or
        // waitUntilReady() without locking this mutex a second time.
        waiters.swap(state.waiters);
    }
    for (const auto &resume : waiters)
        resume();
}

} // namespace

BootstrapRetryBlocked::BootstrapRetryBlocked()
    : TracedError(QStringLiteral("BootstrapRetryBlocked"))
{
}

BootstrapNotFinished::BootstrapNotFinished()
    : TracedError(QStringLiteral("BootstrapNotFinished"), {},
                  "MivraSyncBootstrap.bootstrap() must run before accessing the shared database provider.")
{
}

void MivraSyncBootstrap::configure(Configuration configuration)
{
    BootstrapState &state = bootstrapState();
    const std::lock_guard guard(state.lock);
    state.configuration = std::move(configuration);
}

void MivraSyncBootstrap::bootstrap()
{
    BootstrapState &state = bootstrapState();
    const std::lock_guard guard(state.lock);
    if (state.bootstrapped)
        return;
    if (state.retryBlocked)
        throw BootstrapRetryBlocked();
    const Configuration &configuration = state.configuration;
    try {
        // No launchRunsSynced means a local launch. The decision is made once and used twice, so
        // the database and the engine cannot disagree on it.
        const bool synced = configuration.launchRunsSynced && configuration.launchRunsSynced();
        std::shared_ptr<AppDatabaseProvider> provider = configuration.openDatabase
                                                            ? configuration.openDatabase(synced)
                                                            : std::make_shared<AppDatabaseProvider>(std::nullopt, synced);
        std::shared_ptr<SyncEngine> engine;
        if (synced && configuration.makeEngine)
            engine = configuration.makeEngine(*provider);
        // Published only when both steps have succeeded: if makeEngine throws, the local provider
        // is let go and sharedDatabaseProvider() keeps throwing.
        state.provider = std::move(provider);
        state.engine = std::move(engine);
    } catch (...) {
        // The first caller gets the original error through the rethrow; later callers get
        // BootstrapRetryBlocked. Waiters are woken as well, or they would wait for ever.
        state.retryBlocked = true;
        signalReadiness(false);
        throw;
    }
    state.bootstrapped = true;
    state.syncEngineStarted = state.engine != nullptr;
    signalReadiness(true);
}

std::shared_ptr<AppDatabaseProvider> MivraSyncBootstrap::sharedDatabaseProvider()
{
    BootstrapState &state = bootstrapState();
    const std::lock_guard guard(state.lock);
    if (!state.provider)
        throw BootstrapNotFinished();
    return state.provider;
}

std::shared_ptr<SyncEngine> MivraSyncBootstrap::syncEngine()
{
    BootstrapState &state = bootstrapState();
    const std::lock_guard guard(state.lock);
    return state.syncEngineStarted ? state.engine : nullptr;
}

bool MivraSyncBootstrap::syncEngineStarted()
{
    BootstrapState &state = bootstrapState();
    const std::lock_guard guard(state.lock);
    return state.syncEngineStarted;
}

void MivraSyncBootstrap::stopSyncEngine()
{
    BootstrapState &state = bootstrapState();
    const std::lock_guard guard(state.lock);
    if (!state.syncEngineStarted)
        return;
    // `bootstrapped` stays set, so a later bootstrap() does not create a second engine.
    state.syncEngineStarted = false;
    if (state.engine)
        state.engine->stop();
}

void MivraSyncBootstrap::endSyncEngine()
{
    std::shared_ptr<SyncEngine> engine;
    {
        BootstrapState &state = bootstrapState();
        const std::lock_guard guard(state.lock);
        state.syncEngineStarted = false;
        engine = std::move(state.engine);
    }
    // Outside the lock: stopping waits for the engine's threads, and the last holder destroys it.
    if (!engine)
        return;
    // An engine that stopSyncEngine() already stopped gets a second stop() here.
    engine->stop();
    // The event loop has ended: the results the engine posted to itself are never delivered. They
    // go now, with the completions they hold, and a completion may hold the engine itself. Left
    // queued, they would be deleted when the application takes its event queues apart, under the
    // queue's lock, and the engine's destruction would then wait for that same lock for ever.
    QCoreApplication::removePostedEvents(engine.get());
}

bool MivraSyncBootstrap::isReady()
{
    ReadinessState &state = readinessState();
    const std::lock_guard guard(state.lock);
    return state.ready;
}

void MivraSyncBootstrap::waitUntilReady(std::function<void()> resume)
{
    {
        ReadinessState &state = readinessState();
        const std::lock_guard guard(state.lock);
        // Tested and queued under the lock that signalReadiness() takes, so a callback is either
        // in the list taken out there or sees `finished`; it cannot fall between.
        if (!state.finished) {
            state.waiters.push_back(std::move(resume));
            return;
        }
    }
    resume();
}

void MivraSyncBootstrap::resetForTesting()
{
    {
        BootstrapState &state = bootstrapState();
        const std::lock_guard guard(state.lock);
        state.configuration = {};
        state.bootstrapped = state.retryBlocked = state.syncEngineStarted = false;
        state.provider.reset();
        state.engine.reset();
    }
    ReadinessState &state = readinessState();
    const std::lock_guard guard(state.lock);
    state.finished = state.ready = false;
    // Callbacks still waiting are dropped without being called.
    state.waiters.clear();
}

} // namespace mivra
