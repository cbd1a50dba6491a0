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
#include "Sync/SyncRecordStoreSQLite.h"
#include "SyncStatus/SyncMaintenance.h"
#include "SyncStatus/SyncPreferences.h"
#include "SyncStatus/SyncStatus.h"

#include <QSettings>

namespace mivra {

namespace {

const QString syncCategory = QStringLiteral("sync");

// The automatic backup's archive of the whole practice, made now over the database as it lies on
// disk. The container and its database are gone when this returns.
bool backUpBeforeLockout()
{
    try {
        const MivraContainer container(MivraContainer::DatabaseOptions{std::nullopt, false});
        const bool made = container.archiveBackupService().resolve()->makeBackupNow() == ArchiveBackupService::Outcome::made;
        if (made)
            ShellLog::info(syncCategory, QStringLiteral("Backup stored before the lockout"));
        else
            ShellLog::write(AppLogger::Level::error, syncCategory,
                            QStringLiteral("No backup could be stored before the lockout; local data is kept"));
        return made;
    } catch (...) {
        ShellLog::error(syncCategory, QStringLiteral("No backup could be stored before the lockout; local data is kept"),
                        std::current_exception());
        return false;
    }
}

} // namespace

void SyncLaunch::install(LaunchServices &services, const MivraContainer &container)
{
    const SyncPreferences::KeychainProvider keychain = [] { return KeychainFactory::shared(); };
    SyncPreferences::Environment env;
    env.shared = &ReplicatedPreferences::shared();
    env.settings = std::make_shared<QSettings>();
    env.keychainRead = [keychain] { return SyncPreferences::readKeychainWithTimeout(keychain); };
    env.persistIdentity = [keychain](const QString &identity) { SyncPreferences::persistDeviceIdentity(keychain, identity); };
    env.databasePath = AppDatabaseProvider::defaultDatabasePath();
    env.backupBeforeLockout = backUpBeforeLockout;
    env.unconfirmedChanges = [metadata = AppDatabaseProvider::syncMetadataDatabasePath(env.databasePath)] {
        return SyncMaintenance::unconfirmedChanges(metadata);
    };
    SyncPreferences::setShared(std::make_shared<SyncPreferences>(std::move(env)));

    services.launchDecision = [] { return SyncPreferences::shared()->launchDecision(); };
    services.launchIdentityError = [] { return SyncPreferences::shared()->launchIdentityError(); };
    services.isCatchUpPending = [] { return SyncPreferences::shared()->isCatchUpPending(); };
    services.clearPendingCatchUp = [] { SyncPreferences::shared()->clearPendingCatchUp(); };
    services.setCatchingUp = [&container](bool value) { container.syncStatus().resolve()->setCatchingUp(value); };
    services.publishLaunchState = [&container, &services] {
        SyncPreferences &preferences = *SyncPreferences::shared();
        const bool engineRunning = services.isSyncEngineRunning && services.isSyncEngineRunning();
        container.syncStatus().resolve()->setLaunchState(SyncStatus::currentLaunchState(
            preferences.readSyncMode(), engineRunning, preferences.launchIdentityError().has_value()));
    };
    services.isSyncEngineRunning = [] { return MivraSyncBootstrap::syncEngineStarted(); };
    services.enableSync = [] { SyncPreferences::shared()->enableSync(); };
    services.disableSync = [] { SyncPreferences::shared()->disableSync(); };
    services.isSyncRelaunchRequired = [] { return SyncPreferences::shared()->isRelaunchRequired(); };
}

void SyncLaunch::queueFullReupload(const MivraContainer &container)
{
    if (!MivraSyncBootstrap::syncEngine())
        return;
    try {
        const std::shared_ptr<FileStorageManager> files = container.fileStorageManager().resolve();
        SyncRecordStoreSQLite store(MivraSyncBootstrap::sharedDatabaseProvider()->dbPool(),
                                    {files->attachmentsDirectory(), files->insuranceInvoicesDirectory()});
        const qint64 queued = store.enqueueAllRows();
        ShellLog::info(syncCategory, QStringLiteral("Full re-upload queued: %1 records").arg(queued));
    } catch (...) {
        ShellLog::error(syncCategory, QStringLiteral("The full re-upload could not be queued"), std::current_exception());
    }
}

} // namespace mivra
