/*
 * Ties the engine to the sync hooks: signals go one way, and send and fetch calls go the other
 * through a bundle of callbacks.
 */
#include "Sync/Engine/SyncHooksBinding.h"

#include "Sync/Engine/SyncEngine.h"
#include "Sync/Engine/SyncError.h"

namespace mivra {

void SyncHooksBinding::connect(SyncEngine &engine, MivraSyncHooks &hooks)
{
    // With `hooks` as context object, Qt drops the connection when either side is destroyed, which
    // the captured references rely on. Both flags are read when the lambda runs.
    QObject::connect(&engine, &SyncEngine::activityChanged, &hooks, [&engine, &hooks] {
        hooks.engineActivityChanged(engine.isSendingChanges(), engine.isFetchingChanges());
    });
    QObject::connect(&engine, &SyncEngine::accountStateChanged, &hooks, [&hooks] { hooks.accountMayHaveChanged(); });
}

MivraSyncHooks::Transfer SyncHooksBinding::transfer(std::shared_ptr<SyncEngine> engine,
                                                    std::function<void(bool, const QString &)> log,
                                                    std::function<QString(std::exception_ptr)> describeError)
{
    MivraSyncHooks::Transfer result;
    // Each engine callback shares ownership, so a copied Transfer keeps the engine alive. A null
    // engine reads as not running, and transferChanges() asks this before it sends.
    result.engineRunning = [engine] { return engine && engine->isRunning(); };
    result.sendAllChanges = [engine](MivraSyncHooks::Completion done) { engine->sendAllChanges(std::move(done)); };
    result.fetchAllChanges = [engine](MivraSyncHooks::Completion done) { engine->fetchAllChanges(std::move(done)); };
    result.isCancellation = isCancellation;
    result.describeError = std::move(describeError);
    result.log = std::move(log);
    return result;
}

bool SyncHooksBinding::isCancellation(const std::exception_ptr &error)
{
    // Rethrowing is how the type behind an exception_ptr is found; null and foreign errors fall
    // through to false.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const SyncError &syncError) {
        return syncError.code() == SyncError::Code::cancelled;
    } catch (...) {
    }
    return false;
}

} // namespace mivra
