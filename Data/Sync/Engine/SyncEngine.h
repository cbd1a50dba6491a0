#pragma once

#include "Sync/Engine/SyncAccountState.h"
#include "Sync/Engine/SyncMetrics.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace mivra {

// The engine that keeps the twelve synchronised tables and their files in step with the
// practice's server. It lives on the thread that made it (the main thread in the application);
// its signals and completion callbacks arrive there. Send and fetch run in the background and
// never block the caller.
class SyncEngine : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool sendingChanges READ isSendingChanges NOTIFY activityChanged)
    Q_PROPERTY(bool fetchingChanges READ isFetchingChanges NOTIFY activityChanged)

public:
    // Called with null on success, else the error (usually a SyncError; SyncError::notRunning
    // when the engine is stopped, SyncError::cancelled when stop() interrupted it).
    using Completion = std::function<void(std::exception_ptr)>;
    using AccountCheck = std::function<void(SyncAccountState, std::optional<QString> identifier)>;

    using QObject::QObject;
    ~SyncEngine() override;

    // Starts syncing on its own: sends what is captured, follows the server's live changes feed.
    virtual void start() = 0;
    // Stops every transfer; pending operations complete with SyncError::cancelled. Idempotent.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    virtual bool isSendingChanges() const = 0;
    virtual bool isFetchingChanges() const = 0;
    bool isSynchronizing() const { return isSendingChanges() || isFetchingChanges(); }

    // Sends every pending change, then completes.
    virtual void sendAllChanges(Completion done) = 0;
    // Fetches every change since the last checkpoint, applies it, then completes.
    virtual void fetchAllChanges(Completion done) = 0;

    // The last known account state, and a fresh check of it against the server. The identifier
    // is the lower-case hex SHA-256 of the server address, database and user: it changes when the
    // practice points at another server or account.
    virtual SyncAccountState accountState() const = 0;
    virtual void checkAccount(AccountCheck done) = 0;

    // The four counts of the engine's bookkeeping; absent when its metadata is not available.
    virtual std::optional<MivraCloudKitSyncMetrics> metrics() const = 0;

    // Holds the engine's own transfers until `until` (nothing: not held), so that the wait after a
    // failure is the one the sync status shows; the engine's own back-off is off from then on.
    // The wait still ends early when the server answers again (waitEnded).
    virtual void holdAutomaticTransfers(std::optional<QDateTime> until) { Q_UNUSED(until); }
    // The doctor asked for a sync: records the server refused before (too large, say) are sent
    // again by the next send, in case the server takes them now.
    virtual void retryRefusedRecords() {}

signals:
    // The sending or fetching flag changed.
    void activityChanged();
    // The account state changed (a check, or a transfer that found the server refusing us).
    void accountStateChanged(mivra::SyncAccountState state);
    // The server answered while transfers were held back after a failure (news from the changes
    // feed, or a request that succeeded): the wait is over and the engine goes on.
    void waitEnded();
};

} // namespace mivra
