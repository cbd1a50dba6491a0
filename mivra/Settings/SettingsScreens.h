#pragma once

#include "Archive/ArchiveExportViewModel.h"
#include "Archive/ArchiveImportViewModel.h"
#include "Archive/AutomaticBackupsViewModel.h"
#include "Settings/AppSettingsModel.h"
#include "Settings/SyncSettingsViewModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace mivra {

class InvoiceAccountStore;
class MivraContainer;
class SettingsCoordinator;
class SettingsPageModel;

// Makes the settings page's view models: one navigation model and one app settings model per
// page, one AI account store per set of account cards, and the archive row's and automatic
// backups' models (the export sheet, a backup's download sheet, the import flow, the list). The profile sections' models come
// from `profiles` (the provider profile factory), which the page calls by name so this module
// stays below the onboarding screens that embed the account cards. The shell holds one. Main
// thread.
class SettingsScreens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell")
    Q_MOC_INCLUDE("Settings/SettingsPageModel.h")
    Q_MOC_INCLUDE("AITools/InvoiceAccountStore.h")
    Q_MOC_INCLUDE("Settings/SettingsCoordinator.h")

    Q_PROPERTY(QObject *profiles READ profiles CONSTANT)
    // The one coordinator of the run.
    Q_PROPERTY(mivra::SettingsCoordinator *coordinator READ coordinator CONSTANT)

public:
    // What the archive models are made over.
    struct ArchiveServices {
        ArchiveExportViewModel::Services exporting;
        // The sheet that downloads one automatic backup under the export code.
        std::function<ArchiveExportViewModel::Services(const DatabaseBackupInfo &)> downloading;
        ArchiveImportViewModel::Services importing;
        AutomaticBackupsViewModel::Services backups;
    };
    // The archive services of the running application (main thread: it resolves registrations).
    static ArchiveServices archiveServicesFrom(const MivraContainer &container);

    SettingsScreens(AppSettingsModel::Services services, std::function<InvoiceAccountStore *()> makeAccountStore,
                    QObject *profiles, ArchiveServices archive, QObject *parent = nullptr);

    QObject *profiles() const { return m_profiles; }
    SettingsCoordinator *coordinator() const;

    // Owned by QML. `initialSection` is a section's name, or "" for the top of the page.
    Q_INVOKABLE mivra::SettingsPageModel *makePage(const QString &initialSection) const;
    Q_INVOKABLE mivra::AppSettingsModel *makeAppSettings() const;
    Q_INVOKABLE mivra::InvoiceAccountStore *makeAccountStore() const;
    // The export sheet's model, its code and inventory loaded.
    Q_INVOKABLE QObject *makeArchiveExport() const;
    // The download sheet of the `index`th backup of `backups` (a model from makeAutomaticBackups),
    // its code loaded; null for an index out of range.
    Q_INVOKABLE QObject *makeBackupDownload(QObject *backups, int index) const;
    // The import flow's model. While it imports, the coordinator holds a progress that follows
    // the import's, so every settings page shows it over itself.
    Q_INVOKABLE QObject *makeArchiveImport() const;
    // The automatic backups list, loading.
    Q_INVOKABLE QObject *makeAutomaticBackups() const;
    // The sync section's model, loaded; null until the shell gave its services.
    Q_INVOKABLE QObject *makeSyncSettings() const;
    void setSyncServices(SyncSettingsViewModel::Services services) { m_sync = std::move(services); }
    // A backup was made where no list saw it (the daily backup in the background): every
    // automatic backups list made here reads the backups again.
    void backupsChanged() { Q_EMIT backupListsStale(); }

Q_SIGNALS:
    void backupListsStale();

private:
    AppSettingsModel::Services m_services;
    std::function<InvoiceAccountStore *()> m_makeAccountStore;
    ArchiveServices m_archive;
    SyncSettingsViewModel::Services m_sync;
    QPointer<QObject> m_profiles;
};

} // namespace mivra
