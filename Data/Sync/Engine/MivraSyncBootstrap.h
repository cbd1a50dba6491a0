#pragma once

#include "Domain/TracedError.h"

#include <functional>
#include <memory>

namespace mivra {

class AppDatabaseProvider;
class SyncEngine;

// Thrown by every bootstrap after a failed one: the launch does not try to open the database twice.
class BootstrapRetryBlocked : public TracedError
{
public:
    BootstrapRetryBlocked();
};

// The shared provider was asked for before a bootstrap succeeded: a programming error, reported
// as an error the caller can log instead of ending the process.
class BootstrapNotFinished : public TracedError
{
public:
    BootstrapNotFinished();
};

// Opens the database once per launch and, when the launch runs synced, creates the sync engine
// over it; publishes both for the rest of the process. Every member is process-wide and safe to
// call from any thread; one lock serialises the bootstrap, reading the provider and stopping the engine.
class MivraSyncBootstrap
{
public:
    MivraSyncBootstrap() = delete;

    struct Configuration {
        // Whether this launch runs synced (the launch decision, memoised by its owner).
        std::function<bool()> launchRunsSynced;
        // Opens, backs up and migrates the database; the flag attaches the sync metadata. Throws.
        std::function<std::shared_ptr<AppDatabaseProvider>(bool syncEnabled)> openDatabase;
        // Creates the engine over the opened database (starting it is the engine's own policy). Throws.
        std::function<std::shared_ptr<SyncEngine>(AppDatabaseProvider &)> makeEngine;
    };

    // Set before the first bootstrap (start-up does; tests set their own).
    static void configure(Configuration configuration);

    // Opens the database and, when synced, creates the engine. A second call after a success
    // returns at once; every call after a failure throws BootstrapRetryBlocked.
    static void bootstrap();

    // The provider the successful bootstrap opened. Throws BootstrapNotFinished before that.
    static std::shared_ptr<AppDatabaseProvider> sharedDatabaseProvider();
    // The engine the bootstrap created; null for a local launch, before the bootstrap, or once stopped.
    static std::shared_ptr<SyncEngine> syncEngine();
    static bool syncEngineStarted();
    // Stops the engine this run's bootstrap started, at most once.
    static void stopSyncEngine();
    // Stops the engine and lets go of it, so that it ends before the database it works on: at
    // quit, once the other holders of the engine are gone. Main thread.
    static void endSyncEngine();

    static bool isReady();
    // Calls `resume` once the bootstrap has ended, whatever its outcome: at once when it already
    // has, else on the thread that ends it, after the readiness lock is let go.
    static void waitUntilReady(std::function<void()> resume);

    // Back to the state of a new process (tests only).
    static void resetForTesting();
};

} // namespace mivra
