#include "Sync/Engine/CouchSyncEngine.h"

#include "Crypto/AttachmentCrypto.h"
#include "Crypto/CryptoPrimitives.h"
#include "Sync/Engine/CouchClient.h"
#include "Sync/Engine/CouchReplicator.h"
#include "Sync/Engine/MivraSyncEngineDelegate.h"
#include "Sync/Engine/ReplicatedPreferences.h"
#include "Sync/Engine/SyncError.h"
#include "Sync/SyncLog.h"

#include <QScopeGuard>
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
        case SyncError::Code::databaseMissing: // the account works; the server's administrator has work to do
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
        if (m_asideClient)
            m_asideClient->cancel();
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
    m_awaitingSyncKey = false;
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
    if (isAutomatic(job) && m_awaitingSyncKey)
        return; // nothing opens until the practice's words are typed here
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

void CouchSyncEngine::transferOnWorker(bool sending)
{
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
    if (isAutomatic(job) && m_awaitingSyncKey) {
        QMetaObject::invokeMethod(this, [this, job, done = std::move(done)]() mutable { finish(job, false, {}, std::move(done)); },
                                  Qt::QueuedConnection);
        return;
    }
    try {
        if (m_client->isCancelled())
            throw SyncError(SyncError::Code::cancelled);
        // An automatic send with nothing to send leaves the activity flags alone.
        // Nor does one whose only pending changes are files the server refused as they stand:
        // those are told again at the next send asked for, never uploaded again on a poll.
        const bool hasWork = job != Job::automaticSend || !m_prepared || m_replicator->hasChangesToSend()
                             || (m_configuration.preferences && m_configuration.preferences->hasUnsentChanges());
        if (hasWork) {
            worked = true;
            QMetaObject::invokeMethod(this, [this, sending] {
                ++(sending ? m_sending : m_fetching);
                emit activityChanged();
            }, Qt::QueuedConnection);
            prepareOnWorker();
            for (int attempt = 1;; ++attempt) {
                try {
                    transferOnWorker(sending);
                    break;
                } catch (const CouchReplicator::DatabaseReplaced &) {
                    // The replicator has queued what the new database lacks and reads it from the
                    // start; the data key goes to it again before the round is repeated.
                    if (attempt == 3)
                        throw;
                } catch (const SyncError &error) {
                    // A server that lost its data (emptied, or set up again at the same address) answers
                    // "not found" for the practice's database: it is made again, the data key published,
                    // and the transfer repeated, which sends what the server lacks and reads what it holds.
                    if (attempt == 3 || error.code() != SyncError::Code::rejected || error.httpStatus() != 404
                        || m_replicator->databaseExists())
                        throw;
                    qCWarning(lcSyncData) << "The server no longer holds the practice's database: creating it again";
                }
                m_prepared = false;
                prepareOnWorker();
            }
        }
    } catch (const SyncError &syncError) {
        error = std::current_exception();
        // Nothing sent or read can open until the practice's words are typed here: automatic
        // transfers wait for them (useSyncKey) instead of asking the server again and again.
        if (syncError.code() == SyncError::Code::keyMismatch && !m_awaitingSyncKey.exchange(true))
            qCWarning(lcSyncData) << "Automatic sync waits for the practice's 12 words on this computer";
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
        std::optional<std::chrono::seconds> retryAfter;
        bool transient = false;
        try {
            std::rethrow_exception(error);
        } catch (const SyncError &syncError) {
            transient = syncError.isTransient();
            retryAfter = syncError.retryAfter();
        } catch (...) {
        }
        // A server that does not answer says nothing of the account: that is told once, as the
        // server's state, and the account stays as it is.
        noteServerAnswer(error);
        const SyncAccountState state = accountStateFor(error);
        if (!transient && state != SyncAccountState::checking)
            setAccount(state);
        // A server in trouble is not asked again on the engine's own: it waits for the wait the
        // status sets after its attempt, or for the server to answer.
        if (transient && isAutomatic(job) && m_heldFromOutside && !m_backoffUntil.isValid())
            m_heldAfterFailure = true;
        // Held from outside, the engine waits as long as it is told: one back-off rules.
        if (transient && !m_heldFromOutside) {
            ++m_failures;
            qint64 delay = qint64(m_configuration.firstBackoff.count()) << std::min(m_failures - 1, 16);
            delay = std::min<qint64>(delay, m_configuration.maxBackoff.count());
            if (retryAfter)
                delay = std::max<qint64>(delay, std::chrono::milliseconds(*retryAfter).count());
            m_backoffUntil = QDateTime::currentDateTimeUtc().addMSecs(delay);
        }
    } else if (worked) {
        m_failures = 0;
        setAccount(SyncAccountState::available);
        noteServerAnswer(nullptr);
        serverAnsweredAgain();
    }
    if (worked) {
        --(sending ? m_sending : m_fetching);
        emit activityChanged();
    }
    if (done)
        done(error);
}

void CouchSyncEngine::holdAutomaticTransfers(std::optional<QDateTime> until)
{
    m_heldFromOutside = true;
    m_heldAfterFailure = false;
    m_failures = 0;
    m_backoffUntil = until.value_or(QDateTime());
}

void CouchSyncEngine::retryRefusedRecords()
{
    if (m_running)
        enqueue([this] { m_replicator->forgetRefusals(); }); // before the send asked for next
}

bool CouchSyncEngine::isAutomatic(Job job)
{
    return job == Job::automaticSend || job == Job::automaticFetch;
}

bool CouchSyncEngine::automaticTransfersHeld() const
{
    return m_awaitingSyncKey || m_heldAfterFailure
           || (m_backoffUntil.isValid() && QDateTime::currentDateTimeUtc() < m_backoffUntil);
}

void CouchSyncEngine::noteServerAnswer(const std::exception_ptr &error)
{
    bool silent = false;
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const SyncError &syncError) {
        silent = syncError.code() == SyncError::Code::unreachable || syncError.code() == SyncError::Code::timedOut;
    } catch (...) {
    }
    if (silent == !m_serverAnswering)
        return;
    m_serverAnswering = !silent;
    MivraSyncEngineDelegate::shared().serverAnsweringChanged(m_serverAnswering, silent ? describeFailure(error) : QString());
}

// The server answered while automatic transfers were held back: the wait ends, what the feed
// announced meanwhile is fetched and what waits is sent.
void CouchSyncEngine::serverAnsweredAgain()
{
    noteServerAnswer(nullptr);
    if (!m_backoffUntil.isValid() && !m_heldAfterFailure)
        return;
    m_backoffUntil = {};
    m_heldAfterFailure = false;
    emit waitEnded();
    if (m_running && m_configuration.automatic) {
        post(Job::automaticFetch, {});
        post(Job::automaticSend, {});
    }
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
    if (!m_running || !m_configuration.automatic || m_awaitingSyncKey || m_heldAfterFailure)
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
    std::optional<QString> identity; // of the database the feed follows
    int failures = 0;
    while (!m_watcherClient->isCancelled()) {
        try {
            if (since.isEmpty()) {
                identity = feed.readIdentity();
                since = feed.currentSequence();
                // What changed before the feed began, or while it was broken, is fetched now, so
                // nothing falls between; a server that answers again ends any wait.
                QMetaObject::invokeMethod(this, [this] {
                    post(Job::automaticFetch, {});
                    serverAnsweredAgain();
                }, Qt::QueuedConnection);
            }
            QString next = since;
            // The database is checked again once the server waits on it. A deletion ends a wait
            // that is open, but one that came between the last check and this wait's start (or
            // that check read while the deletion was still under way) ends none: a database made
            // again meanwhile holds the wait silent, with the old sequence, until its end. Read
            // after the wait began, the identity is the one of the database it waits on.
            bool replaced = false;
            std::exception_ptr checkFailed;
            const auto waiting = [&] {
                try {
                    replaced = readIdentityAside() != identity;
                } catch (...) {
                    checkFailed = std::current_exception();
                }
                return !replaced && !checkFailed;
            };
            try {
                if (const std::optional<QString> waited = feed.waitForChanges(since, m_configuration.liveWait, waiting))
                    next = *waited;
            } catch (const SyncError &error) {
                if (error.code() != SyncError::Code::timedOut)
                    throw; // the server held the longpoll past its time-out: the identity is checked still
            }
            if (checkFailed)
                std::rethrow_exception(checkFailed); // a database gone, say: as a broken feed
            failures = 0;
            // Checked at the wait's end too: a database replaced (made again, or restored from a
            // copy) begins its sequences anew, and a feed that waits past an end it will not reach
            // for long hears nothing. It starts again from the new database's end, and a fetch heals it.
            if (replaced || feed.readIdentity() != identity) {
                qCWarning(lcSyncData) << "The practice's database on the server was replaced: following its changes from its end";
                since.clear();
                continue;
            }
            if (next != since) {
                since = next;
                QMetaObject::invokeMethod(this, [this] {
                    post(Job::automaticFetch, {});
                    serverAnsweredAgain();
                }, Qt::QueuedConnection);
            }
        } catch (const SyncError &error) {
            if (error.code() == SyncError::Code::cancelled)
                break;
            // A broken feed starts again from the server's end: the server may have been emptied or
            // set up anew, its sequences begun again. One without the practice's database has it
            // made again by a fetch.
            since.clear();
            if (error.code() == SyncError::Code::unreachable || error.code() == SyncError::Code::timedOut)
                QMetaObject::invokeMethod(this, [this, error] { noteServerAnswer(std::make_exception_ptr(error)); },
                                          Qt::QueuedConnection);
            // A database gone, or made again without this user among its members (its feed refused):
            // a fetch finds out what holds and says so, so that the status does not stay at the
            // last attempt's while the server lacks what this computer holds.
            if ((error.code() == SyncError::Code::rejected && error.httpStatus() == 404)
                || error.code() == SyncError::Code::unauthorized)
                QMetaObject::invokeMethod(this, [this] { post(Job::automaticFetch, {}); }, Qt::QueuedConnection);
            // Tried again soon, whatever the transfers' back-off: its answer is what ends that wait.
            const qint64 delay = std::min<qint64>(qint64(m_configuration.firstBackoff.count()) << std::min(failures++, 16),
                                                  m_configuration.feedRetryMax.count());
            for (qint64 waited = 0; waited < delay && !m_watcherClient->isCancelled(); waited += 100)
                QThread::msleep(100);
        }
    }
    m_watcherClient.reset(); // its network objects belong to this thread
}

std::optional<QString> CouchSyncEngine::readIdentityAside()
{
    std::optional<QString> identity;
    std::exception_ptr error;
    const std::unique_ptr<QThread> reader(QThread::create([this, &identity, &error] {
        try {
            CouchClient client(m_configuration.server, m_configuration.password, m_configuration.readTimeout,
                               m_configuration.maxAnswerBytes);
            {
                const std::lock_guard lock(m_queueMutex);
                if (m_stopping)
                    throw SyncError(SyncError::Code::cancelled);
                m_asideClient = &client;
            }
            const auto forget = qScopeGuard([this] {
                const std::lock_guard lock(m_queueMutex);
                m_asideClient = nullptr;
            });
            identity = CouchReplicator::readIdentity(client);
        } catch (...) {
            error = std::current_exception();
        }
    }));
    reader->setObjectName(QStringLiteral("SyncIdentityCheck"));
    reader->start();
    reader->wait();
    if (error)
        std::rethrow_exception(error);
    return identity;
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
            // Asked of the server each time: a check that answered from memory would tell an
            // account available while the server does not answer. A server that lost the practice's
            // database has it made again.
            if (m_prepared && !m_replicator->databaseExists()) {
                qCWarning(lcSyncData) << "The server no longer holds the practice's database: creating it again";
                m_prepared = false;
            }
            prepareOnWorker();
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(this, [this, error, done = std::move(done)] {
            const SyncAccountState state = accountStateFor(error);
            if (state != SyncAccountState::checking)
                setAccount(state);
            noteServerAnswer(error);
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
