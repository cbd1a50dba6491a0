/*
 * Creates the application's top-level windows from QML and hands them this object as "shell",
 * through which they read launch notices, change preferences and ask to quit or relaunch. open()
 * starts with either onboarding or a main window, and completeOnboarding() leads from the first to
 * the second. Main windows delete themselves once hidden, so the list of them can hold windows on
 * their way out and is checked for visibility and null before use. Changes of language or sync
 * mode take effect through relaunch(). The settings and view models are wired here from the
 * container and from launch hooks, several of which may be unset.
 */
#include "Shell/AppWindows.h"

#include "Archive/ArchiveBackupService.h"
#include "Container/MivraContainer.h"
#include "Crypto/ExportCodeService.h"
#include "Crypto/KeychainExportCodeStorage.h"
#include "Crypto/PracticeSyncCode.h"
#include "Database/AppDatabaseProvider.h"
#include "Database/DatabaseBackupManager.h"
#include "Database/DatabasePool.h"
#include "Infrastructure/AppLogger.h"
#include "Infrastructure/DateFormatting.h"
#include "Infrastructure/EventBus.h"
#include "Infrastructure/LocalizedStrings.h"
#include "Keychain/KeychainFactory.h"
#include "Repositories/PatientRepository.h"
#include "Repositories/VisitRepository.h"
#include "Onboarding/OnboardingFactory.h"
#include "Settings/SettingsScreens.h"
#include "Shell/AppDefaults.h"
#include "Shell/LaunchServices.h"
#include "Shell/LaunchTasks.h"
#include "Shell/MainViewModel.h"
#include "Shell/QuitController.h"
#include "Archive/ArchiveImportError.h"
#include "Shell/Relaunch.h"
#include "Shell/ShellLog.h"
#include "Shell/SyncLockoutViewModel.h"
#include "Shell/UpdateController.h"
#include "Shell/WindowEngine.h"
#include "UIKit/SheetTeardown.h"
#include "Sync/Engine/ReplicatedPreferences.h"
#include "SyncStatus/SyncPreferences.h"
#include "SyncStatus/SyncRecordLabel.h"
#include "SyncStatus/SyncStatus.h"
#include "UIKit/DesignTokens.h"
#include "UIKit/QtDialogColors.h"
#include "UIKit/QtDialogNames.h"
#include "UIKit/Theme.h"
#include "UIKit/UIKit.h"

#include <QFile>
#include <QLocale>
#include <QMetaEnum>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>

#include <cstdio>
#include <utility>

namespace mivra {

namespace {


// The peak resident memory of this process in KiB, from /proc; 0 where it cannot be read.
qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmHWM:   184320 kB" loses its six-character label, is trimmed to "184320 kB"
    // and cut at the space, which gives 184320. Without such a line the result is 0.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

// A passed engine is taken over; with null, one is made here.
AppWindows::AppWindows(const MivraContainer &container, LaunchServices &services, QuitController &quit,
                       LaunchTasks &tasks, Launch launch, std::unique_ptr<WindowEngine> engine, QObject *parent)
    : QObject(parent)
    , m_container(container)
    , m_services(services)
    , m_quit(quit)
    , m_tasks(tasks)
    , m_launch(std::move(launch))
    , m_engine(engine ? std::move(engine) : std::make_unique<WindowEngine>())
{
    // Closing the last window quits the way the Quit command does.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Qt's own quitting is switched off above, so without this connection the process would run on
    // after its last window had closed.
    connect(qGuiApp, &QGuiApplication::lastWindowClosed, &m_quit, &QuitController::requestQuit);
    connect(m_container.syncStatus().resolve().get(), &SyncStatus::catchingUpChanged, this, &AppWindows::catchingUpChanged);
    connect(&ReplicatedPreferences::shared(), &ReplicatedPreferences::externallyChanged, this,
            &AppWindows::handleSyncPreferenceChange);
}

bool AppWindows::isCatchingUp() const
{
    return m_container.syncStatus().resolve()->isCatchingUp();
}

// Runs when the replicated preferences change from outside, and again after a turn-off of sync was
// refused. It does nothing unless the launch hook says that the change needs a new process.
void AppWindows::handleSyncPreferenceChange()
{
    // The hook may be unset, so it is tested before it is called.
    if (m_isRelaunchingForSyncChange || !m_services.isSyncRelaunchRequired || !m_services.isSyncRelaunchRequired())
        return;
    // Set before anything else happens, so that further change signals cannot start a second
    // relaunch. It stays set when the relaunch fails; the user then has the error text from
    // relaunch(), which asks for a restart by hand.
    m_isRelaunchingForSyncChange = true;
    ShellLog::info(QStringLiteral("sync"), QStringLiteral("The sync mode changed on another device — relaunching"));
    LaunchServices::runIfAvailable(m_services.stopSyncEngine, QStringLiteral("Stopping the sync engine"),
                                   QStringLiteral("sync"));
    relaunch();
}

// Members are destroyed after this body has run, so the windows go while the engine that built
// them still exists. Deleting a null entry does nothing.
AppWindows::~AppWindows()
{
    for (QQuickWindow *window : std::as_const(m_mainWindows))
        delete window;
    delete m_onboardingWindow;
    // Under the software scene graph (offscreen, as tests run it) the textures of what the
    // windows showed would otherwise outlive them.
    UIKit::releaseUnusedTextures();
}

QString AppWindows::launchWindow(bool showOnboarding)
{
    return showOnboarding ? QStringLiteral("OnboardingWindow.qml") : QStringLiteral("MainWindow.qml");
}

std::span<const UIKit::FontFace> AppWindows::launchWindowFaces(bool showOnboarding)
{
    namespace Size = DesignTokens::FontSize;
    // Static, because the function returns a span onto the array: a local array would be gone by
    // the time the caller reads it.
    static constexpr UIKit::FontFace mainWindow[] = {
        {Size::caption, QFont::Normal}, {Size::caption, QFont::Medium}, {Size::caption, QFont::DemiBold},
        {Size::footnote, QFont::Normal},
        {Size::body, QFont::Normal}, {Size::body, QFont::Medium}, {Size::body, QFont::DemiBold},
        {Size::subtitle, QFont::DemiBold}, {Size::subtitle, QFont::Bold},
        {Size::title, QFont::DemiBold},
        {Size::headline, QFont::DemiBold},
    };
    static constexpr UIKit::FontFace onboardingWindow[] = {
        {Size::footnote, QFont::Normal}, {Size::footnote, QFont::Bold},
        {Size::body, QFont::Normal}, {Size::body, QFont::Medium},
        {Size::subtitle, QFont::DemiBold},
        {Size::title, QFont::Bold},
        {Size::lead, QFont::Normal}, {Size::largeTitle, QFont::Bold},
    };
    if (showOnboarding)
        return onboardingWindow;
    return mainWindow;
}

QQmlEngine *AppWindows::engine() const
{
    return &m_engine->engine();
}

// False means that the launch has no window at all. The first-frame watch is set on the window
// opened here, not on main windows opened later.
bool AppWindows::open()
{
    if (m_launch.showOnboarding) {
        m_onboardingWindow = createWindow(launchWindow(true));
        if (!m_onboardingWindow)
            return false;
        ShellLog::info(AppLogger::appCategory(), QStringLiteral("Opened the onboarding window"));
        watchFirstFrame(m_onboardingWindow);
        return true;
    }
    showMainWindow();
    // showMainWindow() returns nothing, so a failed creation shows itself as a list that is still
    // empty.
    if (m_mainWindows.isEmpty())
        return false;
    watchFirstFrame(m_mainWindows.last());
    return true;
}

// Returns a window already shown, or null after logging why there is none. The caller has to
// handle null: open() reports a failed launch, openNewWindow() sets the error text.
QQuickWindow *AppWindows::createWindow(const QString &file)
{
    QQmlComponent &component = m_engine->component(file);
    // Qt 6.4 crashes creating from a component that failed to compile: its errors are logged
    // instead, and the caller says so in the windows still open.
    if (!component.isReady()) {
        ShellLog::warning(AppLogger::appCategory(), QStringLiteral("Window could not be loaded: ") + component.errorString());
        return nullptr;
    }
    ShellLog::debug(AppLogger::appCategory(), QStringLiteral("Creating ") + file);
    // Passed as an initial property so that "shell" is set before the window's bindings are first
    // evaluated; set afterwards, they would first run without it.
    QObject *object = component.createWithInitialProperties({{QStringLiteral("shell"), QVariant::fromValue(this)}});
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        // A file whose root is not a window still yields an object, which nothing else would
        // delete. If creation failed outright the pointer is null and this does nothing.
        delete object;
        ShellLog::warning(AppLogger::appCategory(), QStringLiteral("Window could not be loaded: ") + component.errorString());
        return nullptr;
    }
    // The close handler and the destructor delete windows from C++, so the QML garbage collector
    // must not do it as well.
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    QtDialogColors::follow(*window);
    QtDialogNames::follow(*window);
    window->show();
    return window;
}

// Reuses a main window if one is visible and opens a new one otherwise, so calling it repeatedly
// does not pile up windows. openNewWindow() is the call that adds one regardless.
void AppWindows::showMainWindow()
{
    for (QQuickWindow *window : std::as_const(m_mainWindows)) {
        // A window just closed can still be in the list, hidden and waiting for its deferred
        // deletion. Raising that one would leave the user with nothing.
        if (window && window->isVisible()) {
            window->raise();
            window->requestActivate();
            return;
        }
    }
    openNewWindow();
}

// Answers a second launch of the application by showing a window of this one. It opens nothing
// new: with no visible window it logs a warning and returns.
void AppWindows::bringForward()
{
    QQuickWindow *front = nullptr;
    for (QQuickWindow *window : std::as_const(m_mainWindows)) {
        // The loop runs on without a break, so the visible window opened last wins: with A, B and
        // C opened in that order and C closed, B is chosen. A visible onboarding window then takes
        // precedence over it.
        if (window && window->isVisible())
            front = window;
    }
    if (m_onboardingWindow && m_onboardingWindow->isVisible())
        front = m_onboardingWindow;
    if (!front) {
        ShellLog::warning(AppLogger::appCategory(), QStringLiteral("A second launch found no window to bring forward"));
        return;
    }
    // Raising does not restore a minimised window, so it is shown first. The test matters because
    // showNormal() would also take a maximised or full-screen window back to its normal size.
    if (front->visibility() == QWindow::Minimized)
        front->showNormal();
    front->raise();
    front->requestActivate();
    ShellLog::info(AppLogger::appCategory(), front == m_onboardingWindow ? QStringLiteral("Brought the onboarding window forward for a second launch")
                                                            : QStringLiteral("Brought the main window forward for a second launch"));
}

// Adds a main window even when others are open. On failure the list stays as it was, and the error
// text is there for the windows still open to show.
void AppWindows::openNewWindow()
{
    QQuickWindow *window = createWindow(launchWindow(false));
    if (!window) {
        //: Shown in the open windows when another window could not be opened
        m_windowError = tr("Mivra could not open the window. The windows already open keep working; quit Mivra "
                           "and open it again to get the window back. If this happens again, export the diagnostic "
                           "logs from Settings.");
        Q_EMIT windowErrorChanged();
        return;
    }
    // Entries of deleted windows are dropped before the new one is added, so the list does not
    // grow with each window opened and closed. open() relies on the new window being the last
    // entry.
    m_mainWindows.removeAll(nullptr);
    m_mainWindows.append(window);
    // A closed main window goes away with its own navigation; the last one quits (see above).
    // A window being destroyed says it is hidden too, once its items are gone with its content.
    QWindow *const closing = window;
    const QPointer<QQuickItem> content = window->contentItem();
    // Hiding counts as closing here: code that calls hide() on a main window destroys it. The
    // window is also the context of the connection, which therefore ends with it.
    connect(window, &QWindow::visibleChanged, window, [closing, content](bool visible) {
        if (visible)
            return;
        // Every item hidden first: destroying the window would otherwise show each child again
        // as its parent goes, which crashes with the accessibility bridge on (see SheetTeardown).
        // Items of closed popups hang under no other item, only under their objects. At once:
        // a quit deletes the window when its event loop has ended, before anything queued.
        if (content) {
            SheetTeardown::hideBeforeDestroying(content);
            for (QQuickItem *item : closing->findChildren<QQuickItem *>())
                item->setVisible(false);
        }
        // Deferred because the window is still emitting the signal that led here; deleting it
        // directly would destroy the sender in the middle of its own call.
        closing->deleteLater();
    });
    ShellLog::info(AppLogger::appCategory(), QStringLiteral("Opened the main window"));
}

// Reports the first frame of the launch window, then lets the launch work go on through
// firstFrameShown(). In a reporting run the application also quits by itself afterwards.
void AppWindows::watchFirstFrame(QQuickWindow *window)
{
    // frameSwapped comes with every frame, so the connection is single-shot; otherwise the launch
    // work would be signalled again and again. The signal can come from the render thread, and
    // naming this object as context makes the handler run in this object's own thread.
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            // Reported before the launch tasks start: they run after the first frame, not in its way.
            if (m_launch.reportFirstFrame) {
                std::printf("first-frame %lld\n", static_cast<long long>(peakResidentKiB()));
                // Output to a pipe is buffered, so without the flush a waiting reader might get
                // the line only when the process ends.
                std::fflush(stdout);
            }
            Q_EMIT firstFrameShown();
            if (m_launch.reportFirstFrame)
                m_quit.requestQuit();
        },
        Qt::SingleShotConnection);
}

QString AppWindows::appearance() const
{
    QSettings settings;
    return AppDefaults(settings).textValue(QString::fromLatin1(AppDefaults::appAppearance));
}

void AppWindows::setAppearance(const QString &appearance)
{
    const std::optional<Theme::Appearance> value = Theme::appearanceFromText(appearance);
    // Text that names no appearance is ignored, and so is the current choice. The comparison
    // includes the registered fallback: with nothing stored, choosing "system" neither writes nor
    // signals.
    if (!value || appearance == this->appearance())
        return;
    Theme::instance()->setAppearance(*value);
    QSettings settings;
    AppDefaults(settings).setValue(QString::fromLatin1(AppDefaults::appAppearance), appearance);
    // Emitted after the write, because appearance() reads the stored value; an earlier signal
    // would make bindings fetch the old one.
    Q_EMIT appearanceChanged();
}

UpdateController *AppWindows::updater() const
{
    return UpdateController::shared();
}

QString AppWindows::newPatientMenuItem()
{
    return LocalizedStrings::newPatientMenuItem();
}

// Lets QML post a request by the name of its enum value, for example "openAgenda". The name has to
// match exactly, and an unknown one is dropped without a message. No object is passed along, so
// "openSettings" sent this way asks for no particular section.
void AppWindows::post(const QString &name, QObject *window)
{
    bool known = false;
    // The flag decides, not the number: an unknown key returns -1, which must not be cast to a
    // request.
    const int value = QMetaEnum::fromType<AppNotifications::Name>().keyToValue(name.toLatin1().constData(), &known);
    if (known)
        AppNotifications::shared().post(static_cast<AppNotifications::Name>(value), {}, window);
}

void AppWindows::quit()
{
    m_quit.requestQuit();
}

// Signals only if there was something to clear, so a repeated call causes no needless update. The
// other dismiss methods below work the same way.
void AppWindows::dismissSyncIdentityAccessError()
{
    if (!m_launch.identityError)
        return;
    m_launch.identityError.reset();
    Q_EMIT syncIdentityAccessErrorChanged();
}

void AppWindows::dismissWindowError()
{
    if (m_windowError.isEmpty())
        return;
    m_windowError.clear();
    Q_EMIT windowErrorChanged();
}

void AppWindows::dismissRelaunchError()
{
    if (m_relaunchError.isEmpty())
        return;
    m_relaunchError.clear();
    Q_EMIT relaunchErrorChanged();
}

// An empty string means that there is no notice to show. The text is built at each read from the
// launch flag, which dismissUnfinishedImportNotice() clears.
QString AppWindows::unfinishedImportNotice() const
{
    return m_launch.importUnfinished ? ArchiveImportError(ArchiveImportError::Case::interrupted).localizedDescription()
                                     : QString();
}

void AppWindows::dismissUnfinishedImportNotice()
{
    if (!m_launch.importUnfinished)
        return;
    m_launch.importUnfinished = false;
    Q_EMIT unfinishedImportNoticeChanged();
}

// Moves from onboarding to the main window. The order matters: main window first, then the stored
// flag, then the end of the onboarding window.
void AppWindows::completeOnboarding()
{
    if (m_didOpenMain)
        return;
    // Opened while the onboarding window is still there. Closing that one first would leave no
    // window, and lastWindowClosed would quit the application.
    showMainWindow();
    m_mainWindows.removeAll(nullptr);
    if (m_mainWindows.isEmpty())
        return; // the onboarding window stays, with the error, for another try
    // Set only after a main window exists, so a failed attempt can be repeated, while a second
    // call after success changes nothing. The stored flag below waits for the same reason.
    m_didOpenMain = true;
    QSettings settings;
    AppDefaults(settings).setValue(QString::fromLatin1(AppDefaults::onboardingCompleted), true);
    if (m_onboardingWindow) {
        m_onboardingWindow->close();
        // Deferred, since the call may come from the onboarding window's own QML, which has to
        // finish running before its objects go.
        m_onboardingWindow->deleteLater();
    }
}

// Returns true when the restart is under way. Some callers, changeLanguage() among them, ignore
// the result, so a failure is also published through m_relaunchError for the windows to show.
bool AppWindows::relaunch()
{
    if (relaunchApplication(m_quit))
        return true;
    //: Shown when Mivra had to restart itself and the new instance did not start
    m_relaunchError = tr("Mivra could not restart itself. Quit Mivra and open it again to apply the change.");
    Q_EMIT relaunchErrorChanged();
    return false;
}

void AppWindows::changeLanguage(const QString &language)
{
    QSettings settings;
    AppDefaults defaults(settings);
    // Choosing the current language must not restart the application. As with the appearance, the
    // fallback counts: with nothing stored, "system" is already the current one.
    if (defaults.textValue(QString::fromLatin1(AppDefaults::selectedLanguage)) == language)
        return;
    // Stored before the relaunch because the new process reads it at its start. If the relaunch
    // fails the choice stays stored, which is why the error text can tell the user to quit and
    // open Mivra again.
    defaults.setValue(QString::fromLatin1(AppDefaults::selectedLanguage), language);
    relaunch();
}

// Made on first request and owned by this object; later calls, including the one from settings(),
// get the same instance.
OnboardingFactory *AppWindows::onboarding()
{
    if (!m_onboarding)
        m_onboarding = std::make_unique<OnboardingFactory>(m_container.providerProfileRepository().resolve());
    return m_onboarding.get();
}

// Built on first request and then shared, so settings pages in different windows work on one
// instance. The callbacks capture this object and must not be called after it is gone.
SettingsScreens *AppWindows::settings()
{
    if (m_settings)
        return m_settings.get();
    AppSettingsModel::Services services;
    // Reads the settings at each call instead of capturing a value, so the page shows a choice
    // made after this object was built.
    services.language = [] {
        QSettings settings;
        return AppDefaults(settings).textValue(QString::fromLatin1(AppDefaults::selectedLanguage));
    };
    services.relaunchInLanguage = [this](const QString &language) { changeLanguage(language); };
    services.appearance = [this] { return appearance(); };
    services.setAppearance = [this](const QString &value) { setAppearance(value); };
    services.optimizer = m_container.storageOptimizationService().resolve();
    services.exportLogs = [] { return AppLogger::shared().exportLogs(); };
    // Posted without a window, so it goes to every main view that exists, not just to the one
    // whose settings page asked.
    services.requestDeleteAll = [] { AppNotifications::shared().post(AppNotifications::Name::deleteAllData); };
    m_settings = std::make_unique<SettingsScreens>(std::move(services), nullptr, onboarding(),
                                                   SettingsScreens::archiveServicesFrom(m_container));
    m_settings->setSyncServices(syncSettingsServices());
    return m_settings.get();
}

// Bundles what the sync settings page may do into callbacks, so that page needs neither the
// container nor the launch hooks. Server, password and sync mode are looked up when a callback
// runs, not when the bundle is built.
SyncSettingsViewModel::Services AppWindows::syncSettingsServices()
{
    SyncSettingsViewModel::Services sync;
    sync.status = m_container.syncStatus().resolve();
    // With no shared preferences object the mode reads as unset instead of dereferencing null.
    sync.readSyncMode = [] { return SyncPreferences::shared() ? SyncPreferences::shared()->readSyncMode() : SyncMode::unset(); };
    // A copy taken now: the page sees the decision this launch was made with, even if the sync
    // mode has been changed since.
    sync.launchDecision = [decision = m_launch.decision] { return decision; };
    sync.enableSync = m_services.enableSync;
    // A change from another computer that came while the turn-off was on its way waited for it:
    // a turn-off the server refused leaves that change to be applied now.
    sync.disableSync = [this](std::function<void(bool)> done) {
        // A missing hook counts as a refusal and is answered at once, so the page is not left
        // waiting for a reply.
        if (!m_services.disableSync)
            return done(false);
        m_services.disableSync([this, done = std::move(done)](bool held) {
            // The page gets its answer first, because the call below may stop the engine and
            // relaunch the application.
            done(held);
            if (!held)
                handleSyncPreferenceChange();
        });
    };
    // Captures the address of the hooks, not a copy, so the hook is looked up at call time. The
    // launch services therefore have to outlive the settings page.
    sync.stopSyncEngine = [services = &m_services] {
        LaunchServices::runIfAvailable(services->stopSyncEngine, QStringLiteral("Stopping the sync engine"),
                                       QStringLiteral("sync"));
    };
    sync.relaunch = [this] { return relaunch(); };
    sync.countPatients = [patients = m_container.patientRepository().resolve()] { return patients->count(); };
    sync.countVisits = [visits = m_container.visitRepository().resolve()] { return visits->count(); };
    // Just the raw pointer is passed on, so the event bus must be kept alive elsewhere for as long
    // as the settings use it.
    sync.events = m_container.eventBus().resolve().get();
    sync.loadServer = [] {
        QSettings settings;
        return SyncServerSettings::load(settings);
    };
    sync.hasStoredPassword = [] {
        QSettings settings;
        const SyncServerSettings server = SyncServerSettings::load(settings);
        // Without a server there is no password to look for, and the keyring is left alone.
        return server.isComplete() && !server.readPassword(*KeychainFactory::shared()).isEmpty();
    };
    sync.saveServer = [](const SyncServerSettings &server, const QString &password) {
        // The password is written before the server settings: if the keyring refuses it, the
        // stored server stays as it was and the page gets false. An empty password skips the
        // keyring and saves the server alone.
        if (!password.isEmpty() && !server.writePassword(*KeychainFactory::shared(), password))
            return false;
        QSettings settings;
        server.save(settings);
        return true;
    };
    sync.storePracticeCode = [](const QByteArray &entropy) {
        // The first storage uses its default entry, the second the service and account named by
        // PracticeSyncCode. Both have the same type, so swapping the two arguments below would
        // compile and address the wrong entries. practiceWords has to use the same pair.
        KeychainExportCodeStorage exportCode;
        KeychainExportCodeStorage syncCode{QString::fromLatin1(PracticeSyncCode::defaultService),
                                           QString::fromLatin1(PracticeSyncCode::defaultAccount)};
        PracticeSyncCode(exportCode, syncCode).adopt(entropy);
    };
    sync.usePracticeCode = [services = &m_services](const QByteArray &entropy) {
        // An unset hook gives false, the same answer as a code that was not accepted.
        return services->usePracticeCode && services->usePracticeCode(entropy);
    };
    sync.practiceWords = [] {
        KeychainExportCodeStorage exportCode;
        KeychainExportCodeStorage syncCode{QString::fromLatin1(PracticeSyncCode::defaultService),
                                           QString::fromLatin1(PracticeSyncCode::defaultAccount)};
        return PracticeSyncCode(exportCode, syncCode).words();
    };
    sync.readRecordLabels = [provider = m_container.databaseProvider().resolve()](const QStringList &documentIds) {
        return provider->dbPool().read([&documentIds](SQLite::Database &db) {
            std::vector<std::optional<SyncRecordLabel>> labels;
            // One entry per id, in the order given, with an empty optional where no label was
            // found: for ids a, b and c with none for b, the result is label, empty, label.
            // Skipping b would move c's label to the wrong place for a caller that matches by
            // position.
            for (const QString &id : documentIds)
                labels.push_back(readSyncRecordLabel(db, id));
            return labels;
        });
    };
    // The time of day is converted to local time: an instant at 13:05 UTC reads as 15:05 on a
    // computer two hours ahead. Both places are filled in one arg() call, so a translation may put
    // them in either order.
    sync.formatTime = [](const QDateTime &moment) {
        //: An instant in the sync status: %1 the date, %2 the time of day
        return tr("%1 at %2").arg(DateFormatting::mediumDate(moment),
                                  QLocale().toString(moment.toLocalTime().time(), QLocale::ShortFormat));
    };
    return sync;
}

// Makes a new model with its own set of screens at each call, so windows that each ask for one do
// not share navigation. The repositories and services behind them come from the same container.
MainViewModel *AppWindows::makeMainViewModel()
{
    MainViewModel::Services services{m_container.patientRepository().resolve(), m_container.visitRepository().resolve(),
                                     m_container.patientService().resolve(),
                                     [tasks = &m_tasks] { tasks->resumeAfterActivation(); },
                                     [backups = m_container.backupManager().resolve()] { backups->deleteAllBackups(); },
                                     [backup = m_container.archiveBackupService().resolve()] { backup->performDailyBackup(); },
                                     systemClock()};
    auto *model = new MainViewModel(std::move(services), *m_container.eventBus().resolve());
    // The settings pages open in any window list the backup this window's schedule made.
    connect(model->dailyBackup(), &DailyBackupSchedule::attemptFinished, this, [this] {
        // The settings object does not exist until someone has asked for it, while a backup can
        // finish before that.
        if (m_settings)
            m_settings->backupsChanged();
    });
    model->setHome(new HomeScreens(HomeScreens::servicesFrom(m_container)));
    model->setClaims(new ClaimsScreens(ClaimsScreens::factoriesFrom(m_container)));
    model->setInsurance(new InsuranceScreens(InsuranceScreens::servicesFrom(m_container)));
    // Has to come before the attachments, follow-ups and recordings: these take the editor of the
    // patient detail, which they reach through the model.
    model->setPatientDetail(new PatientDetailScreens(PatientDetailScreens::sourcesFrom(m_container),
                                                     *m_container.eventBus().resolve(), {}, model));
    model->setAttachments(new AttachmentScreens(AttachmentScreens::servicesFrom(m_container),
                                                *model->patientDetail()->editor(), model));
    model->setFollowUps(new FollowUpScreens(FollowUpScreens::sourcesFrom(m_container),
                                            *model->patientDetail()->editor(), model));
    // The recording controller comes from an optional launch hook; without it, null is passed on.
    model->setRecordings(new RecordingScreens(RecordingScreens::servicesFrom(
                                                  m_container, m_services.recordingController ? m_services.recordingController() : nullptr),
                                              *model->patientDetail()->editor(), model));
    // Gives the model to the QML garbage collector, which deletes it once nothing in QML refers to
    // it. The collector spares objects with a parent, so the model is created without one.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

// Supplies the lockout screen with ways to enable sync and to relaunch, without the main model and
// its repositories. If no hook provides the lockout records, it gets a default-constructed set.
SyncLockoutViewModel *AppWindows::makeLockoutViewModel()
{
    auto *model = new SyncLockoutViewModel(m_services.enableSync, [this] { return relaunch(); },
                                           m_services.lockoutRecords ? m_services.lockoutRecords()
                                                                     : SyncPreferences::LockoutRecords{});
    // As with the main model, the QML side decides how long this object lives, so no pointer to it
    // is kept here.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

} // namespace mivra
