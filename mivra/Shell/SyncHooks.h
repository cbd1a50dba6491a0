#pragma once

#include "SyncStatus/SyncStatus.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace mivra {

class DatabasePool;
class SyncEngine;

// What drives the sync status in a synced run: it looks the account up when it starts, whenever
// the engine reports a change of it and before an attempt while it is not available; it passes
// the engine's sending and fetching on; it runs a manual attempt on every request and an
// automatic one when the back-off says it is due; and after a sync has gone idle it runs the
// repairs and then `onIdleAfterSync`. Main thread; one per run.
class SyncHooks : public QObject
{
    Q_OBJECT

public:
    SyncHooks(std::shared_ptr<SyncEngine> engine, std::shared_ptr<SyncStatus> status, DatabasePool &database,
              std::function<void()> onIdleAfterSync, int idleDelayMs = 1500, QObject *parent = nullptr);
    ~SyncHooks() override;

    // Checks the account and schedules the first work.
    void start();

private:
    void checkAccount(std::function<void()> then = {});
    void engineActivityChanged();
    void scheduleAutomaticAttempt();
    // Whether an attempt (or the account check before it) started.
    bool runDue(SyncStatus::AttemptTrigger trigger);
    void transfer(std::function<void(std::exception_ptr)> done);
    void afterSync();

    std::shared_ptr<SyncEngine> m_engine;
    std::shared_ptr<SyncStatus> m_status;
    DatabasePool &m_database;
    std::function<void()> m_onIdleAfterSync;
    int m_idleDelayMs; // after the engine falls idle, before the after-sync work
    QTimer m_automaticTimer;
    QTimer m_idleTimer;
    bool m_afterSyncRunning = false;
};

} // namespace mivra
