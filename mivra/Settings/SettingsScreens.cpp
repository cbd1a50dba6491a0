/*
 * Builds the settings page's view models and binds them to the application's services.
 * archiveServicesFrom() resolves the archive services from the container and wraps them in
 * callbacks, which the constructor stores. Each make method then passes the callbacks its model
 * needs to a new object, gives that object to QML and, where the model has something to load,
 * starts loading. Import models are also observed, so that their progress reaches the shared
 * coordinator. The sync services arrive separately through a setter.
 */
#include "Settings/SettingsScreens.h"

#include "AITools/InvoiceAccountStore.h"
#include "Archive/ArchiveBackupService.h"
#include "Archive/ArchiveExportService.h"
#include "Archive/ArchiveImportService.h"
#include "Container/MivraContainer.h"
#include "Crypto/ExportCodeService.h"
#include "Crypto/KeychainExportCodeStorage.h"
#include "Crypto/PracticeSyncCode.h"
#include "Crypto/MasterKey.h"
#include "Infrastructure/AppEvent.h"
#include "Infrastructure/EventBus.h"
#include "Settings/ImportProgress.h"
#include "Settings/SettingsCoordinator.h"
#include "Settings/SettingsPageModel.h"
#include "SyncStatus/SyncPreferences.h"

#include <QQmlEngine>

namespace mivra {

namespace {

// The objects passed here must have no parent: the engine deletes a JavaScript-owned object after
// its last reference is gone only if no parent holds it. Returning the same typed pointer lets
// callers go on setting the model up.
template <typename T>
T *ownedByQml(T *object)
{
    QQmlEngine::setObjectOwnership(object, QQmlEngine::JavaScriptOwnership);
    return object;
}

// Copies the import's progress into the coordinator's for as long as `model` imports.
void followImportProgress(ArchiveImportViewModel *model)
{
    // As a child of the model it is destroyed with it, and the coordinator's QPointer then reads
    // null even if no last state change arrived.
    auto *shown = new ImportProgress(model);
    const auto update = [model, shown] {
        const ArchiveImportProgress &progress = model->importProgress();
        // The phase is converted by number, so both Phase enums must keep the same cases in the
        // same order.
        shown->setPhase(ImportProgress::Phase(int(progress.phase)));
        shown->setTotalPatients(int(progress.totalPatients));
        shown->setCompletedPatients(int(progress.completedPatients));
    };
    // Using shown as the context object ends both connections when it is destroyed.
    QObject::connect(model, &ArchiveImportViewModel::progressChanged, shown, update);
    QObject::connect(model, &ArchiveImportViewModel::stateChanged, shown, [model, shown, update] {
        SettingsCoordinator *coordinator = SettingsCoordinator::shared();
        if (model->state() == ArchiveImportViewModel::State::importing) {
            // The values are copied before the progress is published, so a page never starts out
            // showing those of an earlier run.
            update();
            // The coordinator notifies on every assignment, so a repeated state change must not
            // set the same object again.
            if (coordinator->importProgress() != shown)
                coordinator->setImportProgress(shown);
        } else if (coordinator->importProgress() == shown) {
            // Cleared only while the coordinator still holds this model's progress; another import
            // model may have published its own in the meantime.
            coordinator->setImportProgress(nullptr);
        }
    });
}

} // namespace

SettingsScreens::ArchiveServices SettingsScreens::archiveServicesFrom(const MivraContainer &container)
{
    // Held by shared pointer because several callbacks capture it and are copied into models that
    // can outlive this call.
    const auto codes = std::make_shared<KeychainExportCodeStorage>();
    const auto exporter = container.archiveExportService().resolve();
    const auto importer = container.archiveImportService().resolve();
    const auto backups = container.archiveBackupService().resolve();
    const auto events = container.eventBus().resolve();

    ArchiveExportViewModel::Services code;
    code.currentCode = [codes] { return ExportCodeService::currentCode(*codes); };
    code.regenerateCode = [codes] {
        // A practice that synced under this code keeps syncing with it: the new code opens archives.
        const SyncPreferences *sync = SyncPreferences::shared();
        // Any mode other than unset counts here, while codeIsSyncKey below asks for enabled alone.
        // Without a preferences object the practice counts as not synced.
        const bool practiceSynced = sync && sync->readSyncMode().kind != SyncMode::Kind::unset;
        KeychainExportCodeStorage syncCode{QString::fromLatin1(PracticeSyncCode::defaultService),
                                           QString::fromLatin1(PracticeSyncCode::defaultAccount)};
        return PracticeSyncCode(*codes, syncCode).regenerateExportCode(practiceSynced);
    };
    code.keyForCode = [](const QStringList &words) { return MasterKey::derive(words); };
    code.codeIsSyncKey = [] {
        const SyncPreferences *sync = SyncPreferences::shared();
        return sync && sync->readSyncMode().kind == SyncMode::Kind::enabled;
    };

    ArchiveServices services;
    // Copies the code callbacks set so far. Export and download share them and differ in what
    // performExport does.
    services.exporting = code;
    services.exporting.loadInventory = [exporter] { return exporter->inventory(); };
    services.exporting.performExport = [exporter](const QString &destination, const ArchiveExportScope &scope,
                                                  const QByteArray &key, const ArchiveExportViewModel::Progress &progress)
        -> std::optional<ArchiveExportSummary> { return exporter->exportArchive(destination, scope, key, progress); };
    services.downloading = [code, backups](const DatabaseBackupInfo &backup) {
        ArchiveExportViewModel::Services download = code;
        // The scope and progress arguments are ignored because a backup is downloaded whole, and
        // nullopt tells the model there is no summary. The backup is captured by value, so the
        // callback doesn't depend on the caller's list.
        download.performExport = [backups, backup](const QString &destination, const ArchiveExportScope &,
                                                   const QByteArray &key, const ArchiveExportViewModel::Progress &)
            -> std::optional<ArchiveExportSummary> {
            backups->downloadBackup(backup, key, destination);
            return std::nullopt;
        };
        return download;
    };
    services.importing.isEncryptedArchive = [](const QString &path) { return ArchiveImportService::isEncryptedArchive(path); };
    // Typed text has to be normalized into words before derivation; the export side already
    // receives a word list.
    services.importing.keyForCode = [](const QString &typed) { return MasterKey::derive(MasterKey::normalizedWords(typed)); };
    services.importing.importArchive = [importer](const QString &archive, const QByteArray &key,
                                                  const ArchiveImportViewModel::ProgressHandler &progress,
                                                  std::stop_token stop) {
        return importer->importArchive(archive, key, progress, std::move(stop));
    };
    // An import replaces data behind the open screens, so the rest of the application is told to
    // reload.
    services.importing.imported = [events] { events->send(AppEvent::dataReloadRequested()); };
    services.backups.listBackups = [backups] { return backups->listBackups(); };
    services.backups.failureStreak = [backups] { return backups->failureStreak(); };
    services.backups.damagedBackups = [backups] { return qint64(backups->damagedBackups().size()); };
    services.backups.downloadFileName = [backups](const DatabaseBackupInfo &backup) { return backups->downloadFileName(backup); };
    return services;
}

SettingsScreens::SettingsScreens(AppSettingsModel::Services services,
                                 std::function<InvoiceAccountStore *()> makeAccountStore, QObject *profiles,
                                 ArchiveServices archive, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_makeAccountStore(std::move(makeAccountStore))
    , m_archive(std::move(archive))
    , m_profiles(profiles)
{
}

SettingsCoordinator *SettingsScreens::coordinator() const
{
    return SettingsCoordinator::shared();
}

SettingsPageModel *SettingsScreens::makePage(const QString &initialSection) const
{
    // Text that names no section yields no initial section, so open() leaves the default highlight
    // in place.
    return ownedByQml(new SettingsPageModel(fromText<SettingsSection>(initialSection)));
}

AppSettingsModel *SettingsScreens::makeAppSettings() const
{
    return ownedByQml(new AppSettingsModel(m_services));
}

InvoiceAccountStore *SettingsScreens::makeAccountStore() const
{
    // Without a factory, a default-constructed store takes its place.
    return ownedByQml(m_makeAccountStore ? m_makeAccountStore() : new InvoiceAccountStore());
}

QObject *SettingsScreens::makeSyncSettings() const
{
    // m_sync is default-constructed until setSyncServices() runs, and an unset status marks that
    // condition.
    if (!m_sync.status)
        return nullptr;
    auto *model = ownedByQml(new SyncSettingsViewModel(m_sync));
    model->load();
    return model;
}

QObject *SettingsScreens::makeArchiveExport() const
{
    auto *model = ownedByQml(new ArchiveExportViewModel(m_archive.exporting));
    model->load();
    return model;
}

QObject *SettingsScreens::makeBackupDownload(QObject *backups, int index) const
{
    auto *list = qobject_cast<AutomaticBackupsViewModel *>(backups);
    // QML passes a plain QObject, so the cast gives null for any other kind of model. The index is
    // checked against the list as it stands now, which may have been reloaded since the row was
    // drawn.
    if (!list || index < 0 || index >= list->backups().size() || !m_archive.downloading)
        return nullptr;
    const DatabaseBackupInfo &backup = list->backups().at(index);
    ArchiveExportViewModel::Services services = m_archive.downloading(backup);
    // The name is optional; without the callback, the model keeps the default of its services.
    if (m_archive.backups.downloadFileName)
        services.fileName = m_archive.backups.downloadFileName(backup);
    auto *model = ownedByQml(new ArchiveExportViewModel(std::move(services)));
    model->load();
    return model;
}

QObject *SettingsScreens::makeArchiveImport() const
{
    auto *model = ownedByQml(new ArchiveImportViewModel(m_archive.importing));
    followImportProgress(model);
    return model;
}

QObject *SettingsScreens::makeAutomaticBackups() const
{
    auto *model = ownedByQml(new AutomaticBackupsViewModel(m_archive.backups));
    // The model is the receiver, so the connection disappears when QML collects it, and each list
    // still alive reloads on the signal.
    connect(this, &SettingsScreens::backupListsStale, model, &AutomaticBackupsViewModel::reload);
    model->reload();
    return model;
}

} // namespace mivra
