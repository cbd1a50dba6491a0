#include "Sync/Engine/CouchSyncEngine.h"

#include "Crypto/AttachmentCrypto.h"
#include "Crypto/CryptoPrimitives.h"
#include "Sync/Engine/CouchClient.h"
#include "Sync/Engine/CouchReplicator.h"
#include "Sync/Engine/MivraSyncEngineDelegate.h"
#include "Sync/Engine/ReplicatedPreferences.h"
#include "Sync/Engine/SyncError.h"
#include "Sync/SyncLog.h"

#include <QThread>

namespace mivra {

namespace {

SyncAccountState accountStateFor(const std::exception_ptr &error)
{
    if (!error)
        return SyncAccountState::available;
    try {
        std::rethrow_exception(error);
    } catch (const SyncError &syncError) {
        switch (syncError.code()) {
        case SyncError::Code::unauthorized: return SyncAccountState::restricted;
        case SyncError::Code::unreachable:
        case SyncError::Code::timedOut:
        case SyncError::Code::serverError: return SyncAccountState::temporarilyUnavailable;
        case SyncError::Code::notConfigured: return SyncAccountState::noAccount;
        case SyncError::Code::keyMismatch: return SyncAccountState::identityUnknown;
        case SyncError::Code::partialFailure:
        case SyncError::Code::rejected: return SyncAccountState::available;
        case SyncError::Code::cancelled:
        case SyncError::Code::notRunning: return SyncAccountState::checking;
        case SyncError::Code::insecureTransport:
        case SyncError::Code::certificateRefused: return SyncAccountState::couldNotDetermine;
        }
    } catch (...) {
    }
    return SyncAccountState::couldNotDetermine;
}

QString describeFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SyncError &syncError) {
        return syncError.safeDescription();
    } catch (const TracedError &traced) {
        return traced.safeDescription();
    } catch (...) {
    }
    return QStringLiteral("unexpected error");
}

} // namespace

CouchSyncEngine::CouchSyncEngine(Configuration configuration, QObject *parent)
    : SyncEngine(parent)
    , m_configuration(std::move(configuration))
{
    m_pollTimer.setInterval(m_configuration.pollInterval);
    connect(&m_pollTimer, &QTimer::timeout, this, &CouchSyncEngine::poll);
    if (m_configuration.preferences)
        connect(m_configuration.preferences, &ReplicatedPreferences::locallyChanged, this, &CouchSyncEngine::poll,
                Qt::QueuedConnection);
}

CouchSyncEngine::~CouchSyncEngine()
{
    stop();
}

QString CouchSyncEngine::accountIdentifier(const SyncServerSettings &server)
{
    const QByteArray text = server.address.toString(QUrl::RemoveUserInfo | QUrl::StripTrailingSlash).toUtf8() + '\n'
                            + server.database.toUtf8() + '\n' + server.user.toUtf8();
    return QString::fromLatin1(CryptoPrimitives::sha256(text).toHex());
}

void CouchSyncEngine::start()
{
    if (m_running || m_workerThread)
        return; // a stopped engine stays stopped: the application relaunches instead
    if (m_configuration.syncKey.isEmpty() || !m_configuration.store) {
        setAccount(m_configuration.syncKey.isEmpty() ? SyncAccountState::identityUnknown : SyncAccountState::couldNotDetermine);
        qCWarning(lcSyncData) << "Sync engine not started: no sync key or record store";
        return;
    }
    try {
        m_client = std::make_unique<CouchClient>(m_configuration.server, m_configuration.password, m_configuration.readTimeout,
                                                 m_configuration.maxAnswerBytes);
        m_watcherClient = std::make_unique<CouchClient>(m_configuration.server, m_configuration.password,
                                                        m_configuration.readTimeout, m_configuration.maxAnswerBytes);
    } catch (const SyncError &error) {
        setAccount(accountStateFor(std::make_exception_ptr(error)));
        qCWarning(lcSyncData) << "Sync engine not started:" << error.safeDescription();
        m_client.reset();
        m_watcherClient.reset();
        return;
    }
    m_replicator = std::make_unique<CouchReplicator>(CouchReplicator::Context{
        *m_client, *m_configuration.store, m_configuration.syncKey, m_configuration.tables,
        QStringLiteral("_local/mivra-") + m_configuration.deviceId, m_configuration.preferences, m_configuration.batchSize});
    m_replicator->setPayloadSealer([this](const QByteArray &plain) -> std::optional<QByteArray> {
        if (m_dataKey.isEmpty())
            return std::nullopt;
        return AttachmentCrypto::encrypt(plain, m_dataKey);
    });

    m_workerThread.reset(QThread::create([this] { workerLoop(); }));
    m_workerThread->setObjectName(QStringLiteral("SyncWorker"));
    m_watcherThread.reset(QThread::create([this] { watchChanges(); }));
    m_watcherThread->setObjectName(QStringLiteral("SyncChangesFeed"));
    m_workerThread->start();
    if (m_configuration.automatic)
        m_watcherThread->start();
    m_running = true;
    qCInfo(lcSyncData) << "Sync engine started";

    if (m_configuration.automatic) {
        post(Job::automaticSend, {});
        post(Job::automaticFetch, {});
        m_pollTimer.start();
    }
}

void CouchSyncEngine::stop()
{
    // Once stopped the clients are gone (each thread frees its own): a second stop, such as the
    // destructor's after the quit's, has nothing left to do.
    if (!m_workerThread || m_stopped)
        return;
    m_stopped = true;
    const bool wasRunning = m_running;
    m_running = false;
    m_pollTimer.stop();
    {
        const std::lock_guard lock(m_queueMutex);
        m_stopping = true;
        if (m_client)
            m_client->cancel();
        if (m_watcherClient)
            m_watcherClient->cancel();
    }
    m_queueCondition.notify_all();
    m_workerThread->wait();
    m_watcherThread->wait();
    if (wasRunning)
        qCInfo(lcSyncData) << "Sync engine stopped";
}

bool CouchSyncEngine::useSyncKey(const QByteArray &syncKey)
{
    if (m_stopped || syncKey.isEmpty())
        return false;
    m_configuration.syncKey = syncKey;
    if (!m_workerThread) {
        start();
        return m_running;
    }
    // The worker owns the replicator: the key changes between two of its jobs.
    enqueue([this, syncKey] {
        m_replicator->setSyncKey(syncKey);
        m_prepared = false;
    });
    setAccount(SyncAccountState::checking);
    if (m_configuration.automatic) {
        post(Job::automaticSend, {});
        post(Job::automaticFetch, {});
    }
    return true;
}

void CouchSyncEngine::enqueue(std::function<void()> job)
{
    {
        const std::lock_guard lock(m_queueMutex);
        m_queue.push_back(std::move(job));
    }
    m_queueCondition.notify_one();
}

// The worker thread: jobs in order until stop(); the jobs left then fail at once (cancelled).
void CouchSyncEngine::workerLoop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_queueMutex);
            m_queueCondition.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                break;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        job();
    }
    // The network objects belong to this thread.
    m_replicator.reset();
    m_client.reset();
}

void CouchSyncEngine::sendAllChanges(Completion done)
{
    post(Job::send, std::move(done));
}

void CouchSyncEngine::fetchAllChanges(Completion done)
{
    post(Job::fetch, std::move(done));
}

void CouchSyncEngine::post(Job job, Completion done)
{
    if (!m_running) {
        if (done)
            done(std::make_exception_ptr(SyncError(SyncError::Code::notRunning)));
        return;
    }
    if (job == Job::automaticSend) {
        if (m_queuedAutomaticSends > 0)
            return;
        ++m_queuedAutomaticSends;
    } else if (job == Job::automaticFetch) {
        if (m_queuedAutomaticFetches > 0)
            return;
        ++m_queuedAutomaticFetches;
    }
    enqueue([this, job, done = std::move(done)]() mutable { runOnWorker(job, std::move(done)); });
}

void CouchSyncEngine::prepareOnWorker()
{
    if (m_prepared)
        return;
    m_replicator->prepareDatabase();
    if (m_configuration.localDataKey) {
        const QByteArray local = m_configuration.localDataKey();
        const QByteArray practice = m_replicator->exchangeDataKey(local);
        if (practice != local) {
            qCInfo(lcSyncData) << "Adopting the practice's data key";
            if (!m_configuration.adoptDataKey)
                throw SyncError(SyncError::Code::keyMismatch);
            m_configuration.adoptDataKey(practice);
        }
        m_dataKey = practice;
    }
    m_prepared = true;
}

// Runs on the worker thread.
void CouchSyncEngine::runOnWorker(Job job, Completion done)
{
    const bool sending = job == Job::send || job == Job::automaticSend;
    if (job == Job::automaticSend || job == Job::automaticFetch) {
        QMetaObject::invokeMethod(this, [this, job] {
            (job == Job::automaticSend ? m_queuedAutomaticSends : m_queuedAutomaticFetches) = 0;
        }, Qt::QueuedConnection);
    }
    std::exception_ptr error;
    bool worked = false;
    try {
        if (m_client->isCancelled())
            throw SyncError(SyncError::Code::cancelled);
        // An automatic send with nothing to send leaves the activity flags alone.
        const bool hasWork = job != Job::automaticSend || !m_prepared
                             || !m_configuration.store->pendingChanges(1).changes.empty()
                             || (m_configuration.preferences && m_configuration.preferences->hasUnsentChanges());
        if (hasWork) {
            worked = true;
            QMetaObject::invokeMethod(this, [this, sending] {
                ++(sending ? m_sending : m_fetching);
                emit activityChanged();
            }, Qt::QueuedConnection);
            prepareOnWorker();
            if (sending) {
                const int count = m_replicator->sendAll();
                if (count > 0)
                    qCInfo(lcSyncData) << "Sent" << count << "records";
            } else {
                const int count = m_replicator->fetchAll();
                if (count > 0)
                    qCInfo(lcSyncData) << "Applied" << count << "records from the server";
            }
        }
    } catch (...) {
        error = std::current_exception();
    }
    QMetaObject::invokeMethod(this, [this, job, worked, error, done = std::move(done)]() mutable {
        finish(job, worked, error, std::move(done));
    }, Qt::QueuedConnection);
}

void CouchSyncEngine::finish(Job job, bool worked, std::exception_ptr error, Completion done)
{
    const bool sending = job == Job::send || job == Job::automaticSend;
    if (error) {
        qCWarning(lcSyncData) << (sending ? "Send" : "Fetch") << "failed:" << describeFailure(error);
        const SyncAccountState state = accountStateFor(error);
        if (state != SyncAccountState::checking)
            setAccount(state);
        std::optional<std::chrono::seconds> retryAfter;
        bool transient = false;
        try {
            std::rethrow_exception(error);
        } catch (const SyncError &syncError) {
            transient = syncError.isTransient();
            retryAfter = syncError.retryAfter();
        } catch (...) {
        }
        if (transient) {
            ++m_failures;
            qint64 delay = qint64(m_configuration.firstBackoff.count()) << std::min(m_failures - 1, 16);
            delay = std::min<qint64>(delay, m_configuration.maxBackoff.count());
            if (retryAfter)
                delay = std::max<qint64>(delay, std::chrono::milliseconds(*retryAfter).count());
            m_backoffUntil = QDateTime::currentDateTimeUtc().addMSecs(delay);
        }
    } else if (worked) {
        m_failures = 0;
        m_backoffUntil = {};
        setAccount(SyncAccountState::available);
    }
    if (worked) {
        --(sending ? m_sending : m_fetching);
        emit activityChanged();
    }
    if (done)
        done(error);
}

void CouchSyncEngine::setAccount(SyncAccountState state)
{
    if (m_account == state)
        return;
    const QString identifier = accountIdentifier(m_configuration.server);
    MivraSyncEngineDelegate::shared().accountChanged(
        MivraSyncEngineDelegate::changeFor(m_account, state, m_configuration.previousAccountIdentifier, identifier));
    if (state == SyncAccountState::available && m_configuration.previousAccountIdentifier != identifier) {
        m_configuration.previousAccountIdentifier = identifier;
        if (m_configuration.accountIdentified)
            m_configuration.accountIdentified(identifier);
    }
    m_account = state;
    emit accountStateChanged(state);
}

void CouchSyncEngine::poll()
{
    if (!m_running || !m_configuration.automatic)
        return;
    if (m_backoffUntil.isValid() && QDateTime::currentDateTimeUtc() < m_backoffUntil)
        return;
    if (m_backoffUntil.isValid()) {
        m_backoffUntil = {};
        post(Job::automaticFetch, {}); // what the feed announced while we were held back
    }
    post(Job::automaticSend, {});
}

// Runs on the watcher thread until stop() cancels its client.
void CouchSyncEngine::watchChanges()
{
    CouchReplicator feed({*m_watcherClient, *m_configuration.store, m_configuration.syncKey, m_configuration.tables, {}, nullptr});
    QString since;
    int failures = 0;
    while (!m_watcherClient->isCancelled()) {
        try {
            if (since.isEmpty()) {
                since = feed.currentSequence();
                // What changed before the feed began is fetched now, so nothing falls between.
                QMetaObject::invokeMethod(this, [this] { post(Job::automaticFetch, {}); }, Qt::QueuedConnection);
            }
            const QString next = feed.waitForChanges(since, m_configuration.liveWait);
            failures = 0;
            if (next != since) {
                since = next;
                QMetaObject::invokeMethod(this, [this] {
                    if (!m_backoffUntil.isValid())
                        post(Job::automaticFetch, {});
                }, Qt::QueuedConnection);
            }
        } catch (const SyncError &error) {
            if (error.code() == SyncError::Code::cancelled)
                break;
            if (error.code() == SyncError::Code::timedOut)
                continue; // the server held the longpoll past its time-out
            const qint64 delay = std::min<qint64>(qint64(m_configuration.firstBackoff.count()) << std::min(failures++, 16),
                                                  m_configuration.maxBackoff.count());
            for (qint64 waited = 0; waited < delay && !m_watcherClient->isCancelled(); waited += 100)
                QThread::msleep(100);
        }
    }
    m_watcherClient.reset(); // its network objects belong to this thread
}

void CouchSyncEngine::checkAccount(AccountCheck done)
{
    if (!m_running) {
        const SyncAccountState state = m_configuration.server.isComplete() ? m_account : SyncAccountState::noAccount;
        done(state, std::nullopt);
        return;
    }
    enqueue([this, done = std::move(done)]() mutable {
        std::exception_ptr error;
        try {
            prepareOnWorker();
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(this, [this, error, done = std::move(done)] {
            const SyncAccountState state = accountStateFor(error);
            if (state != SyncAccountState::checking)
                setAccount(state);
            done(m_account, m_account == SyncAccountState::available
                                ? std::optional(accountIdentifier(m_configuration.server))
                                : std::nullopt);
        }, Qt::QueuedConnection);
    });
}

std::optional<MivraCloudKitSyncMetrics> CouchSyncEngine::metrics() const
{
    return m_configuration.metrics ? m_configuration.metrics() : std::nullopt;
}

} // namespace mivra
