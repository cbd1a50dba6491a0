/*
 * Connects the sync preferences, the engine and the sync status to the shell. install comes first:
 * it builds the shared preferences and fills the launch slots with closures that look up the
 * preferences, status and engine when called. queueFullReupload and makeHooks need what a
 * bootstrap has made since: the engine and its open database. makeHooks wraps engine and status in
 * an environment of closures and then wires their signals to the hooks. File writing and repairs
 * run on the global thread pool and report back through a queued call on the application object.
 */
#include "Shell/SyncLaunch.h"

#include "Archive/ArchiveBackupService.h"
#include "Container/MivraContainer.h"
#include "Database/AppDatabaseProvider.h"
#include "Files/FileStorageManager.h"
#include "Keychain/KeychainFactory.h"
#include "Shell/LaunchServices.h"
#include "Shell/ShellLog.h"
#include "Sync/Engine/MivraSyncBootstrap.h"
#include "Sync/Engine/ReplicatedPreferences.h"
#include "Sync/Engine/SyncEngine.h"
#include "Sync/Engine/SyncHooksBinding.h"
#include "Sync/MivraSyncHooks.h"
#include "Sync/SyncRecordStoreSQLite.h"
#include "SyncStatus/SyncErrorDescription.h"
#include "SyncStatus/SyncMaintenance.h"
#include "SyncStatus/SyncPreferences.h"
#include "SyncStatus/SyncStatus.h"

#include <QGuiApplication>
#include <QSettings>
#include <QThreadPool>

namespace mivra {

namespace {

const QString syncLaunchCategory = QStringLiteral("sync");

// The automatic backup's archive of the whole practice, made now over the database as it lies on
// disk. The container and its database are gone when this returns.
bool backUpBeforeLockout()
{
    // Every failure, thrown or returned, comes out as false, so the caller has one answer to test
    // before local data is removed.
    try {
        const MivraContainer container(MivraContainer::DatabaseOptions{std::nullopt, false});
        // Any outcome other than `made` counts as no backup.
        const bool made = container.archiveBackupService().resolve()->makeBackupNow() == ArchiveBackupService::Outcome::made;
        if (made)
            ShellLog::info(syncLaunchCategory, QStringLiteral("Backup stored before the lockout"));
        else
            ShellLog::write(AppLogger::Level::error, syncLaunchCategory,
                            QStringLiteral("No backup could be stored before the lockout; local data is kept"));
        return made;
    } catch (...) {
        ShellLog::error(syncLaunchCategory, QStringLiteral("No backup could be stored before the lockout; local data is kept"),
                        std::current_exception());
        return false;
    }
}

} // namespace

void SyncLaunch::install(LaunchServices &services, const MivraContainer &container)
{
    // Asks the factory at each use, so nothing touches the keychain while the slots are being
    // filled.
    const SyncPreferences::KeychainProvider keychain = [] { return KeychainFactory::shared(); };
    SyncPreferences::Environment env;
    env.shared = &ReplicatedPreferences::shared();
    env.settings = std::make_shared<QSettings>();
    // The read goes through the variant with a timeout, so a keychain that does not answer cannot
    // hold the launch for good.
    env.keychainRead = [keychain] { return SyncPreferences::readKeychainWithTimeout(keychain); };
    env.persistIdentity = [keychain](const QString &identity) { SyncPreferences::persistDeviceIdentity(keychain, identity); };
    // Must be set before `unconfirmedChanges` below, whose metadata path is derived from it. That
    // closure keeps its own copy of the path, so moving `env` away afterwards does not touch it.
    env.databasePath = AppDatabaseProvider::defaultDatabasePath();
    env.backupBeforeLockout = backUpBeforeLockout;
    env.unconfirmedChanges = [metadata = AppDatabaseProvider::syncMetadataDatabasePath(env.databasePath)] {
        return SyncMaintenance::unconfirmedChanges(metadata);
    };
    // Has to happen before any slot below is called, as they all go through shared().
    SyncPreferences::setShared(std::make_shared<SyncPreferences>(std::move(env)));

    services.launchDecision = [] { return SyncPreferences::shared()->launchDecision(); };
    services.launchIdentityError = [] { return SyncPreferences::shared()->launchIdentityError(); };
    services.isCatchUpPending = [] { return SyncPreferences::shared()->isCatchUpPending(); };
    services.clearPendingCatchUp = [] { SyncPreferences::shared()->clearPendingCatchUp(); };
    // Container and services are captured by reference here and in publishLaunchState, so both
    // must outlive the slots. The status is resolved only when a slot is called.
    services.setCatchingUp = [&container](bool value) { container.syncStatus().resolve()->setCatchingUp(value); };
    services.publishLaunchState = [&container, &services] {
        SyncPreferences &preferences = *SyncPreferences::shared();
        // Read through the slot at the time of the call: it is filled further down, and an empty
        // slot counts as an engine that is not running.
        const bool engineRunning = services.isSyncEngineRunning && services.isSyncEngineRunning();
        container.syncStatus().resolve()->setLaunchState(SyncStatus::currentLaunchState(
            preferences.readSyncMode(), engineRunning, preferences.launchIdentityError().has_value()));
    };
    services.isSyncEngineRunning = [] { return MivraSyncBootstrap::syncEngineStarted(); };
    services.enableSync = [] { SyncPreferences::shared()->enableSync(); };
    services.lockoutRecords = [] { return SyncPreferences::shared()->lockoutRecords(); };
    services.disableSync = [](std::function<void(bool)> done) {
        // The other devices learn of the turn-off only from the server, through this run's engine.
        const std::shared_ptr<SyncEngine> engine = MivraSyncBootstrap::syncEngine();
        SyncPreferences::shared()->disableSyncThroughServer(
            [engine](std::function<void()> ended) {
                // With no engine there is nothing to send through, so the step ends at once
                // instead of leaving the turn-off waiting.
                if (!engine)
                    return ended();
                // The send's error is not looked at: a failed send ends this step just as a good
                // one does, and `done` gets its result from disableSyncThroughServer.
                engine->sendAllChanges([ended = std::move(ended)](std::exception_ptr) { ended(); });
            },
            std::move(done));
    };
    services.isSyncRelaunchRequired = [] { return SyncPreferences::shared()->isRelaunchRequired(); };
}

void SyncLaunch::queueFullReupload(const MivraContainer &container)
{
    // The shared database provider is used only after this test.
    if (!MivraSyncBootstrap::syncEngine())
        return;
    // A failure is logged and goes no further, so the launch carries on without the re-upload.
    try {
        const std::shared_ptr<FileStorageManager> files = container.fileStorageManager().resolve();
        // The store gets both file folders besides the pool, the same two kinds that FileFolders
        // names for received files.
        SyncRecordStoreSQLite store(MivraSyncBootstrap::sharedDatabaseProvider()->dbPool(),
                                    {files->attachmentsDirectory(), files->insuranceInvoicesDirectory()});
        const qint64 queued = store.enqueueAllRows();
        ShellLog::info(syncLaunchCategory, QStringLiteral("Full re-upload queued: %1 records").arg(queued));
    } catch (...) {
        ShellLog::error(syncLaunchCategory, QStringLiteral("The full re-upload could not be queued"), std::current_exception());
    }
}

// Builds the environment first, then the hooks, then the connections, and asks for the first
// account check last. The environment's closures share ownership of engine and status, while the
// database is held by plain pointer and must outlive the hooks and the jobs they start.
std::unique_ptr<MivraSyncHooks> SyncLaunch::makeHooks(std::shared_ptr<SyncEngine> engine,
                                                      std::shared_ptr<SyncStatus> status, DatabasePool &database,
                                                      FileFolders files, std::function<void()> onIdleAfterSync)
{
    using Trigger = MivraSyncHooks::Trigger;
    const SyncDiagnosticLog log = status->diagnosticLog();
    // The hooks and the status each have their own trigger type; whatever is not manual counts as
    // automatic.
    const auto attemptTrigger = [](Trigger trigger) {
        return trigger == Trigger::manual ? SyncStatus::AttemptTrigger::manual : SyncStatus::AttemptTrigger::automatic;
    };
    const MivraSyncHooks::Transfer transfer = SyncHooksBinding::transfer(
        engine,
        [log](bool error, const QString &line) {
            log(error ? SyncDiagnosticLog::Level::error : SyncDiagnosticLog::Level::info, line);
        },
        [](std::exception_ptr error) { return describeSyncError(error); });

    // The files that came inside synced rows are written beside the main thread; the count of
    // those still unwritten comes back on it.
    const auto writeFiles = [database = &database, files, log](std::function<void(std::optional<qint64>)> done) {
        QThreadPool::globalInstance()->start([database, files, log, done] {
            const std::optional<qint64> unwritten =
                SyncMaintenance::materializeSyncedFiles(*database, files.attachments, files.insuranceInvoices, log);
            // Queued on the application object, so `done` runs on the main thread and may use the
            // status and the hooks. An empty count is passed on as it is.
            QMetaObject::invokeMethod(qApp, [done, unwritten] { done(unwritten); }, Qt::QueuedConnection);
        });
    };

    MivraSyncHooks::Environment env;
    env.launchStarted = [status] { return status->launchState().kind == SyncStatus::LaunchState::Kind::started; };
    env.attemptRunning = [status] { return status->isAttemptRunning(); };
    env.allowsAttempt = [status, attemptTrigger](Trigger trigger, const QDateTime &now) {
        return status->isAttemptDue(attemptTrigger(trigger), now);
    };
    env.accountAvailable = [status] { return status->account() == SyncAccountState::available; };
    // The status is updated before `done`, so `accountAvailable` already gives the new answer when
    // the hooks go on.
    env.checkAccount = [engine, status, log](MivraSyncHooks::Done done) {
        engine->checkAccount([status, log, done](SyncAccountState state, std::optional<QString> identifier) {
            const SyncStatus::AccountLookup lookup = SyncMaintenance::accountLookup(state, identifier);
            status->updateAccount(lookup);
            log(SyncDiagnosticLog::Level::info, QStringLiteral("Account check state=") + syncAccountStateName(state)
                                                    + QStringLiteral(" identified=")
                                                    + (lookup.accountKey ? QStringLiteral("true") : QStringLiteral("false")));
            done();
        });
    };
    env.startAttempt = [engine, status, log, transfer, attemptTrigger, writeFiles](Trigger trigger, std::function<void(bool)> ran) {
        // "Sync Now" tries again what the server refused before: its limits may have been raised.
        if (trigger == Trigger::manual)
            engine->retryRefusedRecords();
        // The callbacks are, in order, the transfer, the writing of the files it brought, the
        // count of what is still waiting, and the report whether the attempt ran.
        status->runAttempt(
            attemptTrigger(trigger), systemClock(),
            [transfer](std::function<void(std::exception_ptr)> done) { MivraSyncHooks::transferChanges(transfer, done); },
            writeFiles,
            [engine, log](std::function<void(std::optional<SyncStatus::Backlog>)> done) {
                done(SyncMaintenance::measureBacklog([&engine] { return engine->metrics(); }, log));
            },
            std::move(ran));
    };
    // The count of unwritten files is dropped here, as there is no attempt to record it in.
    env.fileWriteBack = [writeFiles](MivraSyncHooks::Done done) {
        writeFiles([done](std::optional<qint64>) { done(); });
    };
    // The repairs run beside the main thread; the hooks go on on it.
    env.repair = [database = &database, log](MivraSyncHooks::Done done) {
        QThreadPool::globalInstance()->start([database, log, done] {
            SyncMaintenance::reconcileAfterSync(*database, log);
            QMetaObject::invokeMethod(qApp, done, Qt::QueuedConnection);
        });
    };
    // `done` is called even when no callback was given, so the hooks' sequence does not stop here.
    env.onIdleAfterSync = [onIdleAfterSync](MivraSyncHooks::Done done) {
        if (onIdleAfterSync)
            onIdleAfterSync();
        done();
    };
    // The status's answer is handed back, so the hooks can act on it.
    env.recordEngineActivity = [status](bool sending, bool fetching) {
        return status->updateEngineActivity(sending, fetching);
    };
    env.clock = systemClock();

    auto hooks = std::make_unique<MivraSyncHooks>(std::move(env));
    // The connections below use this as their context object, so they end with the hooks. A plain
    // pointer is enough, and ownership still passes to the caller.
    MivraSyncHooks *raw = hooks.get();
    SyncHooksBinding::connect(*engine, *raw);
    QObject::connect(status.get(), &SyncStatus::attemptRequestCountChanged, raw, [raw] { raw->attemptRequested(); });
    // One back-off: the engine's own transfers wait as long as the status's next automatic attempt,
    // and a server that answers again ends the wait of both.
    engine->holdAutomaticTransfers(status->nextAutomaticAttemptAt());
    // The call above covers a time that was set before the hooks existed; the signal tells only of
    // later changes. The closure takes plain pointers, so a connection on the status does not keep
    // the status itself alive.
    QObject::connect(status.get(), &SyncStatus::nextAutomaticAttemptAtChanged, raw,
                     [raw, engine = engine.get(), status = status.get()] {
                         engine->holdAutomaticTransfers(status->nextAutomaticAttemptAt());
                         raw->nextAutomaticAttemptChanged(status->nextAutomaticAttemptAt());
                     });
    // The status's wait ends before the account is looked up, so an attempt that follows the
    // lookup is no longer held back by it.
    QObject::connect(engine.get(), &SyncEngine::waitEnded, raw, [raw, status = status.get()] {
        status->endRetryWait();
        raw->accountMayHaveChanged();
    });
    // Only becoming active is passed on; the other application states are ignored.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, raw, [raw](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            raw->windowBecameActive();
    });
    // Comes last, so that whatever the check sets off finds every connection in place.
    raw->accountMayHaveChanged();
    return hooks;
}

} // namespace mivra
