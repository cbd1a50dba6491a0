// Start-up of the application: everything runs here, in this order, before any window exists.
#include "Clinical/ClinicalTimelineProviderRegistry.h"
#include "Container/MivraContainer.h"
#include "Container/StartupError.h"
#include "Database/AppDatabaseProvider.h"
#include "Database/ContainerDataAdoption.h"
#include "DBus/ContainerDependencyStore.h"
#include "DBus/ShortcutsDBusService.h"
#include "Archive/ArchiveImportService.h"
#include "Archive/ArchiveStagingFolder.h"
#include "Claims/ClaimPrintChild.h"
#include "Files/FileStorageManager.h"
#include "Recording/AmbientRecordingEngine.h"
#include "Infrastructure/AppLogger.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Infrastructure/TranslationCatalogue.h"
#include "InvoiceReading/CLIRunCancellation.h"
#include "InvoiceReading/ConnectedCLIInvoiceExtractionService.h"
#include "Profile/ProfileFormModel.h"
#include "Shell/AppDefaults.h"
#include "Shell/AppWindows.h"
#include "Shell/BackgroundWorkLaunch.h"
#include "Shell/InstanceLock.h"
#include "Shell/LaunchServices.h"
#include "Shell/LaunchTasks.h"
#include "Shell/PrivateStorage.h"
#include "Shell/QuitController.h"
#include "Shell/Relaunch.h"
#include "Shell/ShellLog.h"
#include "Shell/SingleInstance.h"
#include "Shell/SyncEngineLaunch.h"
#include "Shell/StartupProgressWindow.h"
#include "Shell/SyncLaunch.h"
#include "Shell/SystemQuitRequests.h"
#include "Shell/WindowEngine.h"
#include "Sync/Engine/MivraSyncBootstrap.h"
#include "Sync/Engine/SyncEngine.h"
#include "Sync/MivraSyncHooks.h"
#include "Transcription/TranscriptionQueueService.h"
#include "UIKit/FileDialogPortal.h"
#include "UIKit/FontWarmUp.h"
#include "UIKit/Theme.h"
#include "UIKit/UIKit.h"

#include <QDBusConnection>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtQml/qqmlextensionplugin.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <openssl/crypto.h>

Q_IMPORT_QML_PLUGIN(Mivra_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_PatientDetailPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_FollowUpsPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_RecordingsPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_ArchivePlugin)
Q_IMPORT_QML_PLUGIN(Mivra_UIPlugin)

using namespace mivra;

namespace {

// When the launch tasks start if the first window has not drawn by then.
constexpr std::chrono::seconds launchTasksAtTheLatest(3);
const QString syncCategory = QStringLiteral("sync");

void installLanguage(const AppDefaults &defaults)
{
    const QString language = defaults.textValue(QString::fromLatin1(AppDefaults::selectedLanguage));
    // English texts come from their catalogue too (the plural forms of counted texts live there).
    if (!TranslationCatalogue::install(language == QLatin1String("system") ? QLocale::system() : QLocale(language)))
        TranslationCatalogue::install(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The reason goes to the log, then the same statement with the error's safe description to
// standard error, where a doctor starting from a terminal (or the journal) sees why nothing opened.
// A part that failed to build is named, with the data folder it lives in.
void reportFailedBootstrap(const std::exception_ptr &error, const StartupError *startup)
{
    const QString statement = QStringLiteral("Database and sync bootstrap failed");
    ShellLog::error(syncCategory, statement, error);
    AppLogger::shared().flush();
    std::fprintf(stderr, "%s: %s\n", qPrintable(statement), qPrintable(SafeErrorDescription::describe(error)));
    if (startup) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        std::fprintf(stderr, "%s. Mivra cannot run without it; its data folder is %s\n",
                     qPrintable(startup->statement()), qPrintable(QDir::toNativeSeparators(folder)));
    }
}

// Another copy runs on this computer's data: it is asked to bring its window forward and this
// launch ends, touching nothing.
bool bringRunningCopyForward()
{
    if (!SingleInstance::activateRunning(QDBusConnection::sessionBus(), std::chrono::seconds(3)))
        return false;
    ShellLog::info(AppLogger::appCategory(), QStringLiteral("Mivra is already running — brought its window forward."));
    return true;
}

int handOverToRunningCopy()
{
    if (bringRunningCopyForward())
        return 0;
    ShellLog::warning(AppLogger::appCategory(), QStringLiteral("Mivra is already running, but its window could not be brought forward."));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // A claim handed over to be printed: a process of its own, which touches none of the practice.
    if (ClaimPrintChild::isRequested(argc, argv))
        return ClaimPrintChild::run(argc, argv);
    // Qt's pool threads finish their exit after wait() returns; OpenSSL's own at-exit clean-up would
    // take the library apart under a thread still leaving. Its state is left to the process's end.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    // Before the application object: it picks the platform theme, and with it the file pickers.
    FileDialogPortal::applyPreference();
    QGuiApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral(MIVRA_APP_NAME));
    QCoreApplication::setApplicationName(QStringLiteral(MIVRA_APP_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(MIVRA_VERSION));
    application.setProperty("buildNumber", QStringLiteral(MIVRA_BUILD_NUMBER));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Mivra")); // the main window's title
    QGuiApplication::setDesktopFileName(QStringLiteral(MIVRA_APP_ID));
    // The practice's folders and files are the doctor's account's alone.
    PrivateStorage::restrictNewFiles();

    // One copy at a time on the practice's data. The lock is a static made before the container's,
    // so it is let go only after the database has closed; a successor never opens it beside us.
    static InstanceLock instanceLock;
    if (QCoreApplication::arguments().contains(QString::fromLatin1(relaunchedArgument))) {
        // A relaunch's predecessor is quitting. One that outlives the wait and answers runs on, and
        // is brought forward; one that answers nothing is still quitting (a slow machine, a large
        // database to close), and is waited for rather than leaving the doctor with no window.
        instanceLock.waitForPredecessor(std::chrono::seconds(10));
        while (instanceLock.isHeldByAnother()) {
            if (bringRunningCopyForward())
                return 0;
            instanceLock.waitForPredecessor(std::chrono::seconds(10));
        }
    } else {
        instanceLock.tryTake();
    }
    if (instanceLock.isHeldByAnother())
        return handOverToRunningCopy();
    for (const QString &path : PrivateStorage::tighten(PrivateStorage::appFolders()))
        ShellLog::warning(AppLogger::appCategory(), QStringLiteral("Could not make private: ") + path);

    UIKit::prepareApplication();
    const UIKit::FontListLoader fontList; // read while start-up goes on
    const bool reportFirstFrame = QCoreApplication::arguments().contains(QStringLiteral("--report-first-frame"));

    AppDefaults::registerAppDefaults();
    QSettings settings;
    AppDefaults defaults(settings);
    installLanguage(defaults);
    const bool showOnboarding = !defaults.boolValue(QString::fromLatin1(AppDefaults::onboardingCompleted));
    // The launch window, its imports and their plugins compile on the QML loader thread from
    // here on, while start-up goes on.
    auto windowEngine = std::make_unique<WindowEngine>();
    windowEngine->preload(AppWindows::launchWindow(showOnboarding), AppWindows::launchWindowFaces(showOnboarding),
                          [&fontList] { return fontList.isRead(); });
    // The icon and the appearance are read while the window compiles: they matter only once the
    // window exists.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/com.mivra.app.svg")));
    Theme::instance()->setAppearance(
        Theme::appearanceFromText(defaults.textValue(QString::fromLatin1(AppDefaults::appAppearance)))
            .value_or(Theme::System));
    Theme::instance()->applyToApplication();
    MivraContainer &container = MivraContainer::shared();
    LaunchServices &services = LaunchServices::shared();
    SyncEngineLaunch::install(services, container);

    // Data an earlier, sandboxed installation left behind.
    const QStringList adopted = ContainerDataAdoption::adoptContainerDataIfNeeded(
        QGuiApplication::desktopFileName(), QDir::homePath(), std::nullopt, settings);
    if (!adopted.isEmpty())
        ShellLog::info(AppLogger::appCategory(), QStringLiteral("Adopted container data: ") + adopted.join(QStringLiteral(", ")));

    ClinicalTimelineProviderRegistry::shared().registerDefaultProviders();

    // On the session bus: the hand-over point of later launches, then the visits shortcut.
    SingleInstance singleInstance;
    if (!singleInstance.exportOn(QDBusConnection::sessionBus()))
        ShellLog::debug(AppLogger::appCategory(), QStringLiteral("Not on the session bus: a second launch cannot bring this one forward"));
    ShortcutsDBusService shortcuts(containerDependencyStore(container));
    if (!shortcuts.registerOn(QDBusConnection::sessionBus()))
        ShellLog::debug(AppLogger::appCategory(), QStringLiteral("Shortcuts not exported on the session bus"));

    SyncLaunch::install(services, container);
    const LaunchSyncDecision decision = services.launchDecision();
    const std::optional<QString> identityError =
        services.launchIdentityError ? services.launchIdentityError() : std::nullopt;
    bool pendingCatchUpAtLaunch = false;
    if (decision.kind == LaunchSyncDecision::Kind::synced && services.isCatchUpPending) {
        pendingCatchUpAtLaunch = services.isCatchUpPending();
        if (pendingCatchUpAtLaunch && services.setCatchingUp)
            services.setCatchingUp(true);
    }

    // The database, and with sync the sync engine. Nothing runs without them. The database lives
    // in the data folder (with the sync metadata attached when the launch runs synced); it opens
    // on a thread of its own while this one keeps the launch window's loading going.
    try {
        container.setDatabaseOptions({std::nullopt, false});
        // An update that moves the practice's files may take minutes: a window shows how far it
        // has come, and goes before Mivra's window opens.
        StartupProgressWindow progress(windowEngine->engine());
        const auto showProgress = [&progress] { progress.poll(); };
        if (services.bootstrap)
            windowEngine->runBeside([&services] { services.bootstrap(); }, showProgress);
        else
            windowEngine->runBeside([&container] { container.databaseProvider().resolve(); }, showProgress);
    } catch (const StartupError &error) {
        reportFailedBootstrap(std::current_exception(), &error);
        return 1;
    } catch (...) {
        reportFailedBootstrap(std::current_exception(), nullptr);
        return 1;
    }
    if (decision.kind == LaunchSyncDecision::Kind::synced && decision.forceFullReupload)
        SyncLaunch::queueFullReupload(container);
    services.publishLaunchState();

    FileStorageManager::purgeDecryptedTemporaryFiles();
    ArchiveStagingFolder::purgeStale();
    // An import the last run quit (or was killed) in the middle of wrote nothing; the doctor is told.
    bool importUnfinished = false;
    try {
        importUnfinished = ArchiveImportService::purgeLeftovers(*container.fileStorageManager().resolve());
    } catch (const std::exception &) {
        // No file store: nothing an import could have left.
    }
    // Invoice readings' working folders, each with a decrypted invoice, left by a killed run.
    ConnectedCLIInvoiceExtractionService::removeLeftoverWorkingDirectories();
    BackgroundWorkLaunch::install(services, container);

    // Made here, in their order; they start once the first window has drawn (see below).
    LaunchTasks tasks(container, services, pendingCatchUpAtLaunch);

    // A synced run: the engine's work drives the sync status, and each sync that goes idle ends
    // with the repairs and the work held back during a catch-up.
    std::unique_ptr<MivraSyncHooks> syncHooks;
    if (const std::shared_ptr<SyncEngine> engine = MivraSyncBootstrap::syncEngine()) {
        const std::shared_ptr<FileStorageManager> files = container.fileStorageManager().resolve();
        syncHooks = SyncLaunch::makeHooks(engine, container.syncStatus().resolve(),
                                          MivraSyncBootstrap::sharedDatabaseProvider()->dbPool(),
                                          {files->attachmentsDirectory(), files->insuranceInvoicesDirectory()},
                                          [&tasks] { tasks.handleIdleAfterSync(); });
    }

    const QString version = QCoreApplication::applicationVersion();
    const QString build = application.property("buildNumber").toString();
    ShellLog::info(AppLogger::appCategory(), QStringLiteral("App launched — version %1 build %2")
                                    .arg(version.isEmpty() ? QStringLiteral("?") : version,
                                         build.isEmpty() ? QStringLiteral("?") : build));

    // Made before the windows, so it runs after they are gone: the last-chance profile saves of
    // the screens they close (an edit waiting for its pause, a wizard's typed values) finish
    // before the process ends.
    const auto profileWrites = qScopeGuard([] { waitForProfileWrites(); });
    QuitController quit(services);
    const SystemQuitRequests systemQuit(quit);
    AppWindows windows(container, services, quit, tasks,
                       {showOnboarding, decision, identityError, reportFirstFrame, importUnfinished},
                       std::move(windowEngine));
    QObject::connect(&singleInstance, &SingleInstance::activated, &windows, &AppWindows::bringForward);
    tasks.startOnFirstFrame(windows, launchTasksAtTheLatest);
    if (!windows.open())
        return 1;
    const int status = QCoreApplication::exec();
    // The sync engine works on the database: it ends first, with the hooks that hold it. The
    // transcription worker ends too: the container that holds it lives until the process exits,
    // after the objects the worker uses are gone.
    syncHooks.reset();
    MivraSyncBootstrap::endSyncEngine();
    container.transcriptionQueueService().resolve()->stop();
    // A tool reading an invoice may take minutes: it is stopped, and its invoice waits, pending,
    // for the next launch.
    CLIRunCancellation::cancelAllRuns();
    // A capture being sealed or its rows written (a stranded capture recovered at launch, the last
    // segment of a session the quit ended) finishes first: it writes through the database and the
    // sync capture, which go with the process's statics.
    if (const auto recording = container.ambientRecordingEngine().ifBuilt())
        recording->finishPendingWork();
    // Observations still fetching are abandoned, so the process ends at once; reads and writes in
    // flight or queued (a closing editor's notes) still finish before the thread pools let it go.
    container.databaseProvider().resolve()->dbPool().stopObservations();
    // Work left on the shared pool (an example preview still drawing text) ends while the
    // windows, fonts and platform it may use still exist.
    QThreadPool::globalInstance()->waitForDone();
    // The decrypted copies the doctor opened go at quit at the latest, whatever still shows them.
    FileStorageManager::purgeDecryptedTemporaryFiles();
    AppLogger::shared().flush();
    // The name goes before the lock (see above), so the successor of a relaunch can claim it.
    singleInstance.withdraw();
    return status;
}
