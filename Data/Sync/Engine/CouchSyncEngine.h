#pragma once

#include "Sync/Engine/SyncEngine.h"
#include "Sync/Engine/SyncServerSettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <functional>
#include <memory>

namespace mivra {

class CouchClient;
class CouchReplicator;
class ReplicatedPreferences;
class SyncRecordStore;

// The sync engine over the CouchDB replication protocol. Transfers run one at a time on a worker
// thread of their own; a second thread follows the server's changes feed (longpoll) so that an
// edit on another device arrives within moments. On its own the engine sends what is captured
// (checked every `pollInterval`) and fetches what the feed announces; failures worth retrying back
// off, doubling up to `maxBackoff` or as long as the server asks, unless the wait is set from
// outside (holdAutomaticTransfers). News from the feed, or a request that succeeds, ends the wait.
class CouchSyncEngine : public SyncEngine
{
    Q_OBJECT

public:
    struct Configuration {
        SyncServerSettings server;
        QString password;
        QByteArray syncKey;                      // empty: the practice's words are not known here
        std::shared_ptr<SyncRecordStore> store;
        ReplicatedPreferences *preferences = nullptr;
        QString deviceId;                        // names this device's checkpoint on the server
        QStringList tables;                      // the synchronised tables, parents first
        // This device's data key, and the adoption of the practice's when it differs (the files are
        // re-sealed under it first). Both run on the worker thread; adoption throws on failure.
        std::function<QByteArray()> localDataKey;
        std::function<void(const QByteArray &practiceKey)> adoptDataKey;
        std::function<std::optional<MivraCloudKitSyncMetrics>()> metrics;
        // The identifier of the account last found available (kept by the caller across runs), and
        // where a new one is handed for keeping. An account that differs is a switch of accounts.
        std::optional<QString> previousAccountIdentifier;
        std::function<void(const QString &)> accountIdentified;
        std::chrono::milliseconds pollInterval{1000};
        std::chrono::milliseconds readTimeout{30000};
        std::chrono::milliseconds liveWait{25000};
        std::chrono::milliseconds firstBackoff{2000};
        std::chrono::milliseconds maxBackoff{300000};
        // The longest pause before a broken changes feed is tried again.
        std::chrono::milliseconds feedRetryMax{30000};
        int batchSize = 500;
        qint64 maxAnswerBytes = 0; // of each answer from the server; 0: HttpConnection's default
        // Off: transfers run only when asked (sendAllChanges, fetchAllChanges); no poll, no live feed.
        bool automatic = true;
    };

    explicit CouchSyncEngine(Configuration configuration, QObject *parent = nullptr);
    ~CouchSyncEngine() override;

    void start() override;
    void stop() override;
    bool isRunning() const override { return m_running; }
    bool isSendingChanges() const override { return m_sending > 0; }
    bool isFetchingChanges() const override { return m_fetching > 0; }
    void sendAllChanges(Completion done) override;
    void fetchAllChanges(Completion done) override;
    SyncAccountState accountState() const override { return m_account; }
    void checkAccount(AccountCheck done) override;
    std::optional<MivraCloudKitSyncMetrics> metrics() const override;

    // The practice's sync key, from words typed on this device while the engine runs: an engine
    // that had none starts with it; a running one uses it from its next transfer, exchanging the
    // data key again. False once stopped, or when the engine cannot start. Main thread.
    bool useSyncKey(const QByteArray &syncKey);

    // When automatic transfers may try again after a failure; invalid when they are not held back.
    QDateTime backoffUntil() const { return m_backoffUntil; }
    // Whether automatic transfers wait: after a failure, or for the practice's words.
    bool automaticTransfersHeld() const;
    // Whether the server answered the last request (false once one found it silent).
    bool isServerAnswering() const { return m_serverAnswering; }
    void holdAutomaticTransfers(std::optional<QDateTime> until) override;
    void retryRefusedRecords() override;

    // The identifier of an account: lower-case hex SHA-256 of address, database and user.
    static QString accountIdentifier(const SyncServerSettings &server);

private:
    enum class Job { send, fetch, automaticSend, automaticFetch };
    void post(Job job, Completion done);
    void runOnWorker(Job job, Completion done);
    void finish(Job job, bool worked, std::exception_ptr error, Completion done);
    void setAccount(SyncAccountState state);
    void serverAnsweredAgain();
    // Tells, once per change, whether the server answers (`error` null: it did).
    void noteServerAnswer(const std::exception_ptr &error);
    static bool isAutomatic(Job job);
    void poll();
    void watchChanges();
    // The identity of the practice's database, read on a connection and thread of their own while
    // the watcher's connection holds a wait open. Throws SyncError as the read does.
    std::optional<QString> readIdentityAside();
    void prepareOnWorker();
    void transferOnWorker(bool sending);

    Configuration m_configuration;
    bool m_running = false;
    int m_sending = 0;
    int m_fetching = 0;
    int m_queuedAutomaticSends = 0;
    int m_queuedAutomaticFetches = 0;
    int m_failures = 0;
    QDateTime m_backoffUntil;
    bool m_heldFromOutside = false;  // the wait is set by holdAutomaticTransfers(), not by failures
    bool m_heldAfterFailure = false; // held from outside: a failure waits for the wait set, or an answer
    std::atomic<bool> m_awaitingSyncKey = false; // the server's data key does not open under ours
    bool m_serverAnswering = true;
    SyncAccountState m_account = SyncAccountState::checking;
    QTimer m_pollTimer{this}; // a child, so it moves with the engine to its thread

    // The worker runs queued jobs one after the other; its requests spin local event loops, so
    // the jobs wait in a queue of their own, never as events that such a loop would run early.
    void enqueue(std::function<void()> job);
    void workerLoop();
    std::unique_ptr<QThread> m_workerThread;
    std::unique_ptr<QThread> m_watcherThread;
    std::mutex m_queueMutex;
    std::condition_variable m_queueCondition;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    bool m_stopped = false; // main thread
    std::unique_ptr<CouchClient> m_client;        // used on the worker thread only
    std::unique_ptr<CouchClient> m_watcherClient; // used on the watcher thread only
    CouchClient *m_asideClient = nullptr;         // readIdentityAside()'s while it reads; under m_queueMutex
    std::unique_ptr<CouchReplicator> m_replicator;
    bool m_prepared = false; // worker thread only
    QByteArray m_dataKey;    // the practice's data key once prepared; worker thread only
};

} // namespace mivra
