/*
 * Turns events from the engine, the status and two timers into sync attempts and the work that
 * follows them. Manual requests and due times meet in runDue, which either looks the account up
 * first or hands runAttempt its callbacks; transfer sends and then fetches, and an attempt that
 * ran leads on to afterSync. Engine activity is the second way in: when it ends, the idle timer
 * leads to a due attempt or straight to afterSync. Answers may come after the object is gone, so
 * the callbacks hold a QPointer and test it. The constructor only connects; start() sets things
 * going.
 */
#include "Shell/SyncHooks.h"

#include "Database/DatabasePool.h"
#include "Sync/Engine/SyncEngine.h"
#include "Sync/Engine/SyncError.h"
#include "SyncStatus/SyncErrorDescription.h"
#include "SyncStatus/SyncMaintenance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThreadPool>

#include <algorithm>

namespace mivra {

namespace {

using Level = SyncDiagnosticLog::Level;

} // namespace

SyncHooks::SyncHooks(std::shared_ptr<SyncEngine> engine, std::shared_ptr<SyncStatus> status, DatabasePool &database,
                     std::function<void()> onIdleAfterSync, int idleDelayMs, QObject *parent)
    : QObject(parent)
    , m_engine(std::move(engine))
    , m_status(std::move(status))
    , m_database(database)
    , m_onIdleAfterSync(std::move(onIdleAfterSync))
    , m_idleDelayMs(idleDelayMs)
{
    // Each start gives one timeout, and starting a running timer begins its wait afresh.
    m_automaticTimer.setSingleShot(true);
    m_idleTimer.setSingleShot(true);
    connect(&m_automaticTimer, &QTimer::timeout, this, [this] { runDue(SyncStatus::AttemptTrigger::automatic); });
    // The engine fell idle after work of its own: a due attempt records how things stand, and the
    // after-sync work follows it (at once when no attempt is due).
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        if (!runDue(SyncStatus::AttemptTrigger::automatic))
            afterSync();
    });
    connect(m_engine.get(), &SyncEngine::activityChanged, this, &SyncHooks::engineActivityChanged);
    connect(m_engine.get(), &SyncEngine::accountStateChanged, this, [this] { checkAccount(); });
    connect(m_status.get(), &SyncStatus::attemptRequestCountChanged, this,
            [this] { runDue(SyncStatus::AttemptTrigger::manual); });
    connect(m_status.get(), &SyncStatus::nextAutomaticAttemptAtChanged, this, &SyncHooks::scheduleAutomaticAttempt);
}

SyncHooks::~SyncHooks() = default;

void SyncHooks::start()
{
    // The activity is read only after the lookup has answered, so the status has the account
    // before it hears of sending and fetching.
    checkAccount([this] { engineActivityChanged(); });
}

void SyncHooks::checkAccount(std::function<void()> then)
{
    // Turns null when the hooks are destroyed; a late answer is then dropped together with `then`,
    // which is why callers may capture plain `this` in it.
    QPointer<SyncHooks> self(this);
    m_engine->checkAccount([self, then = std::move(then)](SyncAccountState state, std::optional<QString> identifier) {
        if (!self)
            return;
        const SyncStatus::AccountLookup lookup = SyncMaintenance::accountLookup(state, identifier);
        self->m_status->updateAccount(lookup);
        self->m_status->diagnosticLog()(Level::info, QStringLiteral("Account check state=") + syncAccountStateName(state)
                                                       + QStringLiteral(" identified=")
                                                       + (lookup.accountKey ? QStringLiteral("true") : QStringLiteral("false")));
        if (then)
            then();
    });
}

void SyncHooks::engineActivityChanged()
{
    // A true result starts the idle wait, and another one during the wait starts it over, so the
    // delay counts from the latest.
    if (m_status->updateEngineActivity(m_engine->isSendingChanges(), m_engine->isFetchingChanges()))
        m_idleTimer.start(m_idleDelayMs);
}

void SyncHooks::scheduleAutomaticAttempt()
{
    const std::optional<QDateTime> at = m_status->nextAutomaticAttemptAt();
    if (!at) {
        m_automaticTimer.stop();
        return;
    }
    // A time already past gives a negative distance and becomes 0, so the attempt comes with the
    // next pass of the event loop; 90 seconds ahead gives 90000. The cap of one day, 86,400,000
    // ms, keeps the value within an int.
    m_automaticTimer.start(int(std::clamp<qint64>(QDateTime::currentDateTimeUtc().msecsTo(*at), 0, 24 * 3600 * 1000)));
}

bool SyncHooks::runDue(SyncStatus::AttemptTrigger trigger)
{
    // False here also tells the idle timer that no attempt will follow, so it goes on to afterSync
    // itself.
    if (m_status->isAttemptRunning() || m_status->launchState().kind != SyncStatus::LaunchState::Kind::started
        || !m_status->isAttemptDue(trigger, QDateTime::currentDateTimeUtc()))
        return false;
    if (m_status->account() != SyncAccountState::available) {
        // The trigger is tried again only if the lookup finds the account available, so the two
        // methods cannot call each other without end. The second pass tests every condition anew,
        // since an attempt may have begun during the lookup.
        checkAccount([this, trigger] {
            if (m_status->account() == SyncAccountState::available)
                runDue(trigger);
        });
        // Counts as started even if the lookup ends without an attempt; the idle timer then leaves
        // the after-sync work out.
        return true;
    }
    QPointer<SyncHooks> self(this);
    const SyncDiagnosticLog log = m_status->diagnosticLog();
    m_status->runAttempt(
        trigger, [] { return QDateTime::currentDateTimeUtc(); },
        [self](std::function<void(std::exception_ptr)> done) {
            if (self)
                self->transfer(std::move(done));
        },
        // The engine writes each file with the row it came in; a file it could not write fails
        // that row, so nothing is left to prepare once the transfer ends.
        [](std::function<void(std::optional<qint64>)> done) { done(qint64(0)); },
        [self, log](std::function<void(std::optional<SyncStatus::Backlog>)> done) {
            done(self ? SyncMaintenance::backlog(self->m_engine->metrics(), log) : std::nullopt);
        },
        [self](bool ran) {
            if (self && ran)
                self->afterSync();
        });
    return true;
}

void SyncHooks::transfer(std::function<void(std::exception_ptr)> done)
{
    const SyncDiagnosticLog log = m_status->diagnosticLog();
    // Reported through `done` rather than thrown, so the attempt ends the same way as after a
    // failed transfer.
    if (!m_engine->isRunning())
        return done(std::make_exception_ptr(SyncError(SyncError::Code::notRunning)));
    // Holds the log by value, so it still works in callbacks that come after the hooks are gone. A
    // cancellation is logged as information, not as a failure.
    const auto step = [log](const QString &name, std::exception_ptr error) {
        if (!error)
            log(Level::info, name + QStringLiteral(" completed"));
        else if (isSyncCancellation(error))
            log(Level::info, name + QStringLiteral(" cancelled"));
        else
            SyncMaintenance::logFailure(log, name, error);
    };
    log(Level::info, QStringLiteral("sendChanges started"));
    QPointer<SyncHooks> self(this);
    m_engine->sendAllChanges([self, log, step, done](std::exception_ptr error) {
        step(QStringLiteral("sendChanges"), error);
        // A failed send ends the attempt with its error and without a fetch. If the hooks went
        // away during a good send, the null error is passed on and no fetch begins.
        if (error || !self)
            return done(error);
        log(Level::info, QStringLiteral("fetchChanges started"));
        self->m_engine->fetchAllChanges([step, done](std::exception_ptr fetchError) {
            step(QStringLiteral("fetchChanges"), fetchError);
            done(fetchError);
        });
    });
}

// The repairs run beside the main thread; the after-idle work follows on it.
void SyncHooks::afterSync()
{
    // A call during a running round is dropped, not queued.
    if (m_afterSyncRunning)
        return;
    m_afterSyncRunning = true;
    QPointer<SyncHooks> self(this);
    DatabasePool *database = &m_database;
    const SyncDiagnosticLog log = m_status->diagnosticLog();
    QThreadPool::globalInstance()->start([self, database, log] {
        SyncMaintenance::reconcileAfterSync(*database, log);
        // `self` is tested only here, back on the application's thread, because a QPointer may not
        // be checked on one thread while its object is destroyed on another.
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                if (!self)
                    return;
                // Cleared before the callback, so an afterSync that the callback brings about
                // starts a new round instead of being dropped.
                self->m_afterSyncRunning = false;
                if (self->m_onIdleAfterSync)
                    self->m_onIdleAfterSync();
            },
            Qt::QueuedConnection);
    });
}

} // namespace mivra
