#pragma once

#include "Shell/AppNotifications.h"
#include "SyncStatus/LaunchSyncDecision.h"
#include "Shell/WindowEngine.h"
#include "Settings/SyncSettingsViewModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <span>

class QQmlEngine;
class QQuickWindow;

namespace mivra {

class LaunchTasks;
class MainViewModel;
class MivraContainer;
class OnboardingFactory;
class QuitController;
class SettingsScreens;
class SyncLockoutViewModel;
class UpdateController;
struct LaunchServices;

// The application's windows and what their menus and root screens reach for: which window a
// launch opens (onboarding on a first run, the main window otherwise), the hand-over from
// onboarding to the main window, the appearance setting, the keychain alert, the app-wide
// requests of the menus, quitting and relaunching. Main thread.
class AppWindows : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Shell)
    QML_UNCREATABLE("made by the application's start-up")
    Q_MOC_INCLUDE("Shell/MainViewModel.h")
    Q_MOC_INCLUDE("Shell/SyncLockoutViewModel.h")
    Q_MOC_INCLUDE("Shell/UpdateController.h")
    Q_MOC_INCLUDE("Onboarding/OnboardingFactory.h")
    Q_MOC_INCLUDE("Settings/SettingsScreens.h")

    Q_PROPERTY(QString appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(bool isLockedOut READ isLockedOut CONSTANT)
    Q_PROPERTY(QString syncIdentityAccessError READ syncIdentityAccessError NOTIFY syncIdentityAccessErrorChanged)
    Q_PROPERTY(QString relaunchError READ relaunchError NOTIFY relaunchErrorChanged)
    // A window that could not be opened (its screen failed to load): what the windows still open
    // tell the doctor; empty otherwise.
    Q_PROPERTY(QString windowError READ windowError NOTIFY windowErrorChanged)
    // An archive import did not finish in the last run (Mivra quit or was stopped while it ran):
    // what the doctor is told, once; empty otherwise.
    Q_PROPERTY(QString unfinishedImportNotice READ unfinishedImportNotice NOTIFY unfinishedImportNoticeChanged)
    // The first sync after sync was turned on here has not finished: local data may be incomplete.
    Q_PROPERTY(bool isCatchingUp READ isCatchingUp NOTIFY catchingUpChanged)
    Q_PROPERTY(mivra::UpdateController *updater READ updater CONSTANT)
    Q_PROPERTY(QString newPatientMenuItem READ newPatientMenuItem CONSTANT)
    Q_PROPERTY(mivra::OnboardingFactory *onboarding READ onboarding CONSTANT)
    Q_PROPERTY(mivra::SettingsScreens *settings READ settings CONSTANT)

public:
    struct Launch {
        bool showOnboarding = false;
        LaunchSyncDecision decision;
        std::optional<QString> identityError;
        // Prints "first-frame <peak resident KiB>" once the first window has drawn, then quits
        // (start-up measurements and tests).
        bool reportFirstFrame = false;
        // The last run left an archive import unfinished.
        bool importUnfinished = false;
    };

    // `engine` is the one start-up began compiling the launch window in (see launchWindow());
    // without one the windows get an engine of their own.
    AppWindows(const MivraContainer &container, LaunchServices &services, QuitController &quit, LaunchTasks &tasks,
               Launch launch, std::unique_ptr<WindowEngine> engine = nullptr, QObject *parent = nullptr);
    ~AppWindows() override;

    // The file of the window a launch opens: the onboarding window or the main window.
    static QString launchWindow(bool showOnboarding);
    // The faces that window's first frame draws (the home screen beside the sidebar, or the
    // wizard's first step), opened while the window compiles; every other face opens on first use.
    static std::span<const UIKit::FontFace> launchWindowFaces(bool showOnboarding);

    // Opens the launch's window; false when its screen could not be loaded.
    bool open();
    // A second launch asked for the application: its front window (the onboarding window while
    // onboarding runs, else the last main window) is shown, raised and activated.
    void bringForward();

    QString appearance() const;
    // "light", "dark" or "system": stored and applied to every window at once; other text changes nothing.
    void setAppearance(const QString &appearance);
    bool isLockedOut() const { return m_launch.decision.kind == LaunchSyncDecision::Kind::lockedOut; }
    QString syncIdentityAccessError() const { return m_launch.identityError.value_or(QString()); }
    QString relaunchError() const { return m_relaunchError; }
    QString windowError() const { return m_windowError; }
    QString unfinishedImportNotice() const;
    bool isCatchingUp() const;
    // Another device changed the practice-wide sync mode: when this run's decision no longer
    // holds, the sync engine stops and the application relaunches (once per run).
    void handleSyncPreferenceChange();
    UpdateController *updater() const;
    static QString newPatientMenuItem();

    // `name` is one of AppNotifications::Name's names ("createNewPatient", ...); `window`, the
    // main window whose menu asked (null: every main window).
    Q_INVOKABLE void post(const QString &name, QObject *window = nullptr);
    Q_INVOKABLE void quit();
    Q_INVOKABLE void dismissSyncIdentityAccessError();
    Q_INVOKABLE void dismissRelaunchError();
    Q_INVOKABLE void dismissWindowError();
    Q_INVOKABLE void dismissUnfinishedImportNotice();
    // The onboarding flow's finish action: marks onboarding done, shows the main window and
    // closes the onboarding window. A second call does nothing. When the main window cannot be
    // opened the onboarding window stays, saying so, and a later call tries again.
    Q_INVOKABLE void completeOnboarding();
    // Another main window, with its own navigation and sidebar; when it cannot be loaded the open
    // windows stay and say so (windowError).
    Q_INVOKABLE void openNewWindow();
    // Stores the language and relaunches; a failed relaunch keeps this instance and says so.
    Q_INVOKABLE void changeLanguage(const QString &language);
    // A main window's view model, made for each main window the screen creates.
    Q_INVOKABLE mivra::MainViewModel *makeMainViewModel();
    Q_INVOKABLE mivra::SyncLockoutViewModel *makeLockoutViewModel();

    QQmlEngine *engine() const;
    // The wizard's and the profile sections' view models, over the profile repository.
    OnboardingFactory *onboarding();
    // The settings page's view models: language and appearance through this object, the
    // storage optimisation, the diagnostic log and the request to delete all data.
    SettingsScreens *settings();

Q_SIGNALS:
    // The window open() opened has drawn for the first time (once).
    void firstFrameShown();
    void appearanceChanged();
    void syncIdentityAccessErrorChanged();
    void relaunchErrorChanged();
    void windowErrorChanged();
    void unfinishedImportNoticeChanged();
    void catchingUpChanged();

private:
    bool relaunch();
    SyncSettingsViewModel::Services syncSettingsServices();
    QQuickWindow *createWindow(const QString &file);
    static void discardWindow(QQuickWindow *window);
    void showMainWindow();
    void watchFirstFrame(QQuickWindow *window);

    const MivraContainer &m_container;
    LaunchServices &m_services;
    QuitController &m_quit;
    LaunchTasks &m_tasks;
    Launch m_launch;
    std::unique_ptr<WindowEngine> m_engine;
    std::unique_ptr<OnboardingFactory> m_onboarding;
    std::unique_ptr<SettingsScreens> m_settings;
    QList<QPointer<QQuickWindow>> m_mainWindows;
    QPointer<QQuickWindow> m_onboardingWindow;
    QString m_relaunchError;
    QString m_windowError;
    bool m_didOpenMain = false;
    bool m_isRelaunchingForSyncChange = false;
};

} // namespace mivra
