// The shell's windows, as the application creates them, over the fixture practice: each loads
// offscreen in English and Spanish, light and dark, without a single QML warning, and is written
// to the screenshot folder for a person to look at.
#include "Waiting.h"
#include "Container/MivraContainer.h"
#include "Crypto/DeviceIdentity.h"
#include "Files/FileStorageManager.h"
#include "Keychain/InMemoryKeychain.h"
#include "Keychain/KeychainFactory.h"
#include "Repositories/RecordingRepository.h"
#include "Shell/AppWindows.h"
#include "Shell/LaunchServices.h"
#include "Shell/LaunchTasks.h"
#include "Shell/MainViewModel.h"
#include "Shell/QuitController.h"
#include "Shell/UpdateController.h"
#include "Shell/WindowEngine.h"
#include "SyncStatus/SyncStatus.h"
#include "Transcription/TranscriptionQueueService.h"
#include "TestSupport/FixturePractice.h"
#include "TestSupport/CaseName.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QPointer>
#include <QGuiApplication>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <memory>
#include <iostream>

Q_IMPORT_QML_PLUGIN(Mivra_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_PatientDetailPlugin)

namespace mivra {
namespace {

// The windows' background work (a screen looking for a stored password, an export code, a key)
// reads the process's keychain. Left to itself, the first read chooses a backend from this machine
// and, where no Secret Service answers, warns from whichever pool thread made it: the warning then
// lands in the catcher of whatever window is open at that moment. The program's windows get a
// keychain of their own instead, so no read reaches the machine's and none warns at a random time.
class OwnKeychainEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { KeychainFactory::setShared(std::make_shared<InMemoryKeychain>()); }
    void TearDown() override { KeychainFactory::setShared(nullptr); }
};

[[maybe_unused]] ::testing::Environment *const ownKeychain =
    ::testing::AddGlobalTestEnvironment(new OwnKeychainEnvironment);

// deleteAllAlert: the main window with the delete-all confirmation open; modelWaiting: the main
// window while a recording waits for a transcription model.
enum class Window { main, deleteAllAlert, onboarding, lockout, catchUp, modelWaiting };

struct Shot {
    Window window;
    const char *language;
    Theme::Appearance appearance;
    const char *name;
};

class ShellWindowsTest : public ::testing::TestWithParam<Shot>
{
};

QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

QList<QQuickWindow *> shownWindows()
{
    QList<QQuickWindow *> shown;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (auto *quick = qobject_cast<QQuickWindow *>(window); quick && quick->isVisible())
            shown.append(quick);
    }
    return shown;
}

QQuickWindow *shownWindow()
{
    const QList<QQuickWindow *> shown = shownWindows();
    return shown.isEmpty() ? nullptr : shown.first();
}

// Whether a row of the feed list still shows the placeholder of a note being decoded.
bool showsPendingProse(QQuickItem *feedList)
{
    const auto *rows = feedList->property("model").value<QAbstractItemModel *>();
    if (!rows)
        return true;
    const int role = rows->roleNames().key("proseState", -1);
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->index(row, 0).data(role).toString() == QLatin1String("pending"))
            return true;
    }
    return false;
}

QString modeShownIn(QQuickWindow *window)
{
    QQuickItem *mainView = findItem(window->contentItem(), QStringLiteral("mainView"));
    const auto *model = mainView ? mainView->property("viewModel").value<QObject *>() : nullptr;
    return model ? model->property("mode").toString() : QString();
}

// The application's parts over the fixture practice, as start-up composes them.
struct FixtureComposition {
    FixtureComposition() { container.databaseProvider().replace([provider = practice.provider()] { return provider; }); }

    test::FixturePractice practice;
    MivraContainer container;
    LaunchServices services;
    LaunchTasks tasks{container, services, false};
    QuitController quit{services, std::chrono::milliseconds(10), [] {}};
};

} // namespace

TEST_P(ShellWindowsTest, LoadsWithoutAWarningAndIsWrittenForAPersonToLookAt)
{
    const Shot shot = GetParam();
    test::ScreenHarness harness(QString::fromLatin1(shot.language), shot.appearance);
    FixtureComposition app;
    const LaunchSyncDecision decision = shot.window == Window::lockout
                                            ? LaunchSyncDecision::lockedOut(QStringLiteral("another-device"))
                                            : LaunchSyncDecision::localOnly();

    if (shot.window == Window::catchUp)
        app.container.syncStatus().resolve()->setCatchingUp(true);
    // The lockout page with the longest of its texts on what became of this computer's records.
    if (shot.window == Window::lockout)
        app.services.lockoutRecords = [] {
            return SyncPreferences::LockoutRecords{SyncPreferences::LockoutRecords::Kind::keptNoBackup, 0};
        };
    if (shot.window == Window::modelWaiting) {
        // A recording of this computer, its audio stored, and no model chosen (the test settings).
        QTemporaryDir capture;
        const QString audio = capture.filePath(QStringLiteral("capture.m4a"));
        QFile file(audio);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("captured audio");
        file.close();
        Recording recording;
        recording.id = QUuid::createUuid();
        recording.patientId = app.practice.maria.id;
        recording.deviceId = DeviceIdentity::current();
        recording.status = RecordingStatus::pendingTranscription;
        recording.startedAt = recording.createdAt = recording.updatedAt = QDateTime::currentDateTimeUtc().addSecs(-600);
        recording.transcriptLanguage = QStringLiteral("es");
        recording.storagePath = app.container.fileStorageManager().resolve()->storeRecording(audio, recording.id).relativePath;
        app.container.recordingRepository().resolve()->save(recording, false);
        const std::shared_ptr<TranscriptionQueueService> queue = app.container.transcriptionQueueService().resolve();
        queue->startIfIdle();
        ASSERT_TRUE(mivra::test::waitUntil([&] { return queue->recordingsWaitingForModel() == 1; }));
        // The record button is there (a patient shown) only with the application's controller.
        app.services.recordingController = [&app] { return app.container.patientRecordingController().resolve().get(); };
    }
    AppWindows windows(app.container, app.services, app.quit, app.tasks, {shot.window == Window::onboarding, decision, {}, false});
    test::QmlWarningCatcher catcher(windows.engine());
    ASSERT_TRUE(windows.open());
    QQuickWindow *window = shownWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return window->isExposed(); }));
    if (shot.window == Window::main || shot.window == Window::deleteAllAlert || shot.window == Window::catchUp
        || shot.window == Window::modelWaiting) {
        // The sidebar's recent patients arrive from the pool.
        auto *sidebar = findItem(window->contentItem(), QStringLiteral("sidebarList"));
        ASSERT_NE(sidebar, nullptr);
        EXPECT_TRUE(mivra::test::waitUntil([&] { return sidebar->property("count").toInt() >= 2; }));
        // The feed's note previews decode after its rows arrive: shoot them, not their placeholder.
        QPointer<QQuickItem> feed = findItem(window->contentItem(), QStringLiteral("visitFeedList"));
        ASSERT_NE(feed, nullptr);
        EXPECT_TRUE(mivra::test::waitUntil([&] { return !feed || (feed->property("count").toInt() > 0 && !showsPendingProse(feed)); }));
        // The home screen is built once: the pane's first report of its screen keeps the one shown.
        ASSERT_TRUE(feed) << "the home screen was built again after it first appeared";
    }
    if (shot.window == Window::deleteAllAlert)
        windows.post(QStringLiteral("deleteAllData"));
    if (shot.window == Window::modelWaiting) {
        // The sidebar tells of it, above the destinations.
        QQuickItem *notice = findItem(window->contentItem(), QStringLiteral("modelWaitingNotice"));
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_GT(notice->height(), 40);
        const QRectF drawn = notice->mapRectToScene(notice->boundingRect());
        EXPECT_TRUE(QRectF(QPointF(0, 0), window->size()).contains(drawn));
        // And so does the record button of a patient's record.
        QQuickItem *mainView = findItem(window->contentItem(), QStringLiteral("mainView"));
        QObject *model = mainView->property("viewModel").value<QObject *>();
        QMetaObject::invokeMethod(model, "openPatient", Q_ARG(QString, app.practice.maria.id.toString(QUuid::WithoutBraces)));
        QQuickItem *button = nullptr;
        ASSERT_TRUE(test::waitUntil([&] {
            button = findItem(window->contentItem(), QStringLiteral("recordButton"));
            return button && button->isVisible();
        }));
        QQuickItem *badge = findItem(button, QStringLiteral("modelWarningBadge"));
        ASSERT_NE(badge, nullptr);
        EXPECT_TRUE(badge->isVisible());
        EXPECT_FALSE(button->property("toolbar").value<QObject *>()->property("modelWarning").toString().isEmpty());
    } else if (QQuickItem *notice = findItem(window->contentItem(), QStringLiteral("modelWaitingNotice"))) {
        EXPECT_FALSE(notice->isVisible());
    }
    const QString path = test::ScreenHarness::screenshotFolder() + QLatin1Char('/') + QString::fromLatin1(shot.name)
                         + QStringLiteral(".png");
    QDir().mkpath(test::ScreenHarness::screenshotFolder());
    const QImage image = test::ScreenHarness::grabLoaded(*window);
    EXPECT_EQ(image.size(), window->size() * 2) << "twice the window's size";
    ASSERT_TRUE(test::ScreenHarness::writeScreenshot(image, path));
    std::cout << "Screenshot: " << path.toStdString() << std::endl;
    if (shot.window == Window::main) {
        // Every change of the detail pane plays its transition without a warning.
        for (const char *request : {"openAgenda", "openSettings", "createNewPatient", "openAttachmentBrowser"}) {
            windows.post(QString::fromLatin1(request));
            test::ScreenHarness::waitUntilSettled(*window);
        }
        QQuickItem *stack = findItem(window->contentItem(), QStringLiteral("detailStack"));
        ASSERT_NE(stack, nullptr);
        const auto *screen = stack->property("currentItem").value<QQuickItem *>();
        ASSERT_NE(screen, nullptr);
        const auto *browser = screen->property("item").value<QQuickItem *>();
        ASSERT_NE(browser, nullptr) << "the attachment storage";
        EXPECT_NE(browser->property("browser").value<QObject *>(), nullptr) << "the attachment storage";
    }
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

// A launch over the fixture practice whose tasks wait for the main window's first frame.
class MainWindowStartTest : public ::testing::Test
{
protected:
    test::ScreenHarness harness;
    test::FixturePractice practice;
    MivraContainer container;
    LaunchServices services;
    // What the launch's services were asked to do, in order (it outlives the windows and tasks).
    QStringList work;
    std::unique_ptr<LaunchTasks> tasks;
    std::unique_ptr<QuitController> quit;
    std::unique_ptr<AppWindows> windows;
    bool drawn = false;

    MainWindowStartTest()
    {
        container.databaseProvider().replace([provider = practice.provider()] { return provider; });
    }

    // Opens the main window with the launch tasks set to start on its first frame, over the
    // services as the test has set them.
    bool openWindow()
    {
        tasks = std::make_unique<LaunchTasks>(container, services, false);
        quit = std::make_unique<QuitController>(services, std::chrono::milliseconds(10), [] {});
        windows = std::make_unique<AppWindows>(container, services, *quit, *tasks,
                                               AppWindows::Launch{false, LaunchSyncDecision::localOnly(), {}, false});
        QObject::connect(windows.get(), &AppWindows::firstFrameShown, [this] { drawn = true; });
        tasks->startOnFirstFrame(*windows, std::chrono::minutes(10));
        return windows->open();
    }
};

// The launch tasks wait for the first frame: none of them runs before the window has drawn.
TEST_F(MainWindowStartTest, TheLaunchTasksStartOnceTheWindowHasDrawn)
{
    services.startInvoiceExtractionQueue = [this] { work << QStringLiteral("queue"); };
    ASSERT_TRUE(openWindow());
    EXPECT_TRUE(work.isEmpty()) << "a launch task ran before the window drew";
    ASSERT_TRUE(test::waitUntil([&] { return !work.isEmpty(); }));
    EXPECT_TRUE(drawn);
    EXPECT_EQ(work, QStringList{QStringLiteral("queue")});
    tasks->start(); // the tasks run once a launch
    EXPECT_EQ(work, QStringList{QStringLiteral("queue")});
}

// A window is activated before it has drawn: the recordings' sweep and the transcription queue
// wait for the launch tasks (which recover stranded captures first), and later activations resume.
TEST_F(MainWindowStartTest, AnActivationBeforeTheFirstFrameLeavesTheRecordingsToTheLaunchTasks)
{
    services.recoverStrandedCaptures = [this] { work << QStringLiteral("recover"); };
    services.sweepRecordingAudio = [this] { work << QStringLiteral("sweep"); };
    services.startTranscriptionIfIdle = [this] { work << QStringLiteral("transcribe"); };
    ASSERT_TRUE(openWindow());
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // The activation's queued work runs; no window event is handled, so nothing has drawn yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    ASSERT_FALSE(drawn);
    EXPECT_TRUE(work.isEmpty()) << work.join(u' ').toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return drawn; }));
    EXPECT_EQ(work, (QStringList{QStringLiteral("recover"), QStringLiteral("sweep"), QStringLiteral("transcribe")}));
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(mivra::test::waitUntil([&] { return work.size() >= 5; }));
    EXPECT_EQ(work.mid(3), (QStringList{QStringLiteral("sweep"), QStringLiteral("transcribe")}));
}

// Hands the engine a main window whose file does not load, as a damaged or mismatched install would.
class BrokenMainWindow : public QQmlAbstractUrlInterceptor
{
public:
    explicit BrokenMainWindow(const QString &folder)
        : m_broken(QUrl::fromLocalFile(folder + QStringLiteral("/MainWindow.qml")))
    {
        QFile file(m_broken.toLocalFile());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nWindow { propertyThatIsNot: 1 }\n");
    }

    QUrl intercept(const QUrl &url, DataType type) override
    {
        return type == QmlFile && url.path().endsWith(QStringLiteral("/Mivra/Shell/MainWindow.qml")) ? m_broken : url;
    }

private:
    QUrl m_broken;
};

// Onboarding done while the main window cannot be loaded: the onboarding window stays, says so,
// and nothing crashes; a later try opens nothing either, and says so again.
TEST(ShellWindowFailureTest, AMainWindowThatFailsToLoadLeavesTheOpenWindowWithAnError)
{
    test::ScreenHarness harness;
    FixtureComposition app;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    BrokenMainWindow broken(folder.path());
    auto engine = std::make_unique<WindowEngine>();
    engine->engine().addUrlInterceptor(&broken);
    AppWindows windows(app.container, app.services, app.quit, app.tasks, {true, LaunchSyncDecision::localOnly(), {}, false},
                       std::move(engine));
    ASSERT_TRUE(windows.open());
    QQuickWindow *onboarding = shownWindow();
    ASSERT_NE(onboarding, nullptr);

    windows.completeOnboarding();
    ASSERT_EQ(shownWindows().size(), 1) << "the onboarding window went, leaving no window";
    EXPECT_EQ(shownWindows().first(), onboarding);
    EXPECT_FALSE(windows.windowError().isEmpty());
    EXPECT_TRUE(mivra::test::waitUntil([&] {
        for (QObject *object : onboarding->findChildren<QObject *>()) {
            if (object->property("text").toString() == windows.windowError() && object->property("visible").toBool())
                return true;
        }
        return false;
    })) << "the onboarding window does not say why";
    windows.dismissWindowError();
    EXPECT_TRUE(windows.windowError().isEmpty());
    windows.openNewWindow();
    EXPECT_EQ(shownWindows().size(), 1);
    EXPECT_FALSE(windows.windowError().isEmpty());
}

// The main window opened over the fixture practice, as a launch after onboarding opens it.
class ShellMainWindowTest : public ::testing::Test
{
protected:
    test::ScreenHarness harness;
    test::FixturePractice practice;
    MivraContainer container;
    LaunchServices services;
    std::unique_ptr<LaunchTasks> tasks;
    QuitController quit{services, std::chrono::milliseconds(10), [] {}};
    std::unique_ptr<AppWindows> windows;
    std::unique_ptr<test::QmlWarningCatcher> catcher;

    void SetUp() override
    {
        container.databaseProvider().replace([provider = practice.provider()] { return provider; });
        tasks = std::make_unique<LaunchTasks>(container, services, false);
        windows = std::make_unique<AppWindows>(container, services, quit, *tasks,
                                               AppWindows::Launch{false, LaunchSyncDecision::localOnly(), {}, false});
        catcher = std::make_unique<test::QmlWarningCatcher>(windows->engine());
        ASSERT_TRUE(windows->open());
    }
};

TEST_F(ShellMainWindowTest, ANewWindowNavigatesOnItsOwnAndMenuRequestsReachEveryWindow)
{
    windows->openNewWindow();
    const QList<QQuickWindow *> shown = shownWindows();
    ASSERT_EQ(shown.size(), 2);
    for (QQuickWindow *window : shown)
        ASSERT_TRUE(test::waitUntil([&] { return window->isExposed(); }));

    QQuickItem *mainView = findItem(shown.first()->contentItem(), QStringLiteral("mainView"));
    ASSERT_NE(mainView, nullptr);
    QMetaObject::invokeMethod(mainView->property("viewModel").value<QObject *>(), "navigateTo",
                              Q_ARG(QString, QStringLiteral("insurance")));
    EXPECT_EQ(modeShownIn(shown.first()), QStringLiteral("insurance"));
    EXPECT_EQ(modeShownIn(shown.last()), QStringLiteral("home"));

    windows->post(QStringLiteral("openAgenda"));
    EXPECT_EQ(modeShownIn(shown.first()), QStringLiteral("patientSchedule"));
    EXPECT_EQ(modeShownIn(shown.last()), QStringLiteral("patientSchedule"));

    QTest::qWait(300);
    EXPECT_TRUE(catcher->warnings().isEmpty()) << catcher->warnings().join(u'\n').toStdString();

    // With a main window shown, finishing onboarding raises it and opens no other (the offscreen
    // platform warns that it cannot raise, so this comes after the warning check).
    windows->completeOnboarding();
    EXPECT_EQ(shownWindows().size(), 2);
}

TEST_F(ShellMainWindowTest, ShortcutsWorkBeforeAnyMenuOpensAndAMenuShowsItsCommandsWhenOpened)
{
    QQuickWindow *window = shownWindow();
    ASSERT_NE(window, nullptr);
    window->requestActivate();
    ASSERT_TRUE(test::waitUntil([&] { return window->isActive(); }));

    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_TRUE(mivra::test::waitUntil([&] { return modeShownIn(window) == QStringLiteral("settings"); }));

    QObject *fileMenu = nullptr;
    for (QObject *child : window->findChildren<QObject *>()) {
        if (child->inherits("QQuickMenu") && child->property("title").toString() == QStringLiteral("&File"))
            fileMenu = child;
    }
    ASSERT_NE(fileMenu, nullptr);
    QMetaObject::invokeMethod(fileMenu, "open");
    ASSERT_TRUE(mivra::test::waitUntil([&] { return fileMenu->property("opened").toBool(); }));
    // New patient, New Window, a separator, Settings, Attachment Storage, a separator, Quit.
    EXPECT_EQ(fileMenu->property("count").toInt(), 7);
    QQuickItem *first = nullptr;
    QMetaObject::invokeMethod(fileMenu, "itemAt", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->property("text").toString(), AppWindows::newPatientMenuItem());

    const QString path = test::ScreenHarness::screenshotFolder() + QStringLiteral("/shell-file-menu-light-en.png");
    QDir().mkpath(test::ScreenHarness::screenshotFolder());
    ASSERT_TRUE(test::ScreenHarness::writeScreenshot(test::ScreenHarness::grabLoaded(*window), path));
    std::cout << "Screenshot: " << path.toStdString() << std::endl;
    EXPECT_TRUE(catcher->warnings().isEmpty()) << catcher->warnings().join(u'\n').toStdString();
}

// A sidebar destination row, found by the label it shows.
QQuickItem *destinationRow(QQuickItem *item, const QString &label)
{
    if (item->property("label").toString() == label && item->isVisible())
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = destinationRow(child, label))
            return found;
    }
    return nullptr;
}

// A click just beside the open File menu, over the sidebar's Settings row, only closes the menu:
// the window stays where it was.
TEST_F(ShellMainWindowTest, AClickBesideTheFileMenuOnlyClosesIt)
{
    QQuickWindow *window = shownWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return window->isExposed(); }));
    const QString before = modeShownIn(window);
    ASSERT_NE(before, QStringLiteral("settings"));
    QQuickItem *settingsRow = destinationRow(window->contentItem(), QStringLiteral("Settings"));
    ASSERT_NE(settingsRow, nullptr);

    QObject *menu = nullptr;
    for (QObject *child : window->findChildren<QObject *>()) {
        if (child->inherits("QQuickMenu") && child->property("title").toString() == QStringLiteral("&File"))
            menu = child;
    }
    ASSERT_NE(menu, nullptr);
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(test::waitUntil([&] { return menu->property("opened").toBool(); }));
    auto *background = menu->property("background").value<QQuickItem *>();
    ASSERT_NE(background, nullptr);
    const QRectF card = background->mapRectToScene(background->boundingRect());
    const QRectF row = settingsRow->mapRectToScene(settingsRow->boundingRect());
    const QPoint beside(qRound(card.right()) + 4, qRound(row.center().y()));
    ASSERT_TRUE(row.contains(beside)) << "the point beside the menu is not over the Settings row";

    QTest::mouseClick(window, Qt::LeftButton, {}, beside);
    ASSERT_TRUE(test::waitUntil([&] { return !menu->property("visible").toBool(); })) << "the menu stayed open";
    QTest::qWait(300);
    EXPECT_EQ(modeShownIn(window), before) << "the click beside the menu opened what lay under it";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ShellWindowsTest,
    ::testing::Values(Shot{Window::main, "en", Theme::Light, "shell-main-light-en"},
                      Shot{Window::main, "en", Theme::Dark, "shell-main-dark-en"},
                      Shot{Window::main, "es", Theme::Light, "shell-main-light-es"},
                      Shot{Window::main, "es", Theme::Dark, "shell-main-dark-es"},
                      Shot{Window::deleteAllAlert, "es", Theme::Light, "shell-delete-all-light-es"},
                      Shot{Window::deleteAllAlert, "en", Theme::Dark, "shell-delete-all-dark-en"},
                      Shot{Window::onboarding, "en", Theme::Light, "shell-onboarding-light-en"},
                      Shot{Window::onboarding, "en", Theme::Dark, "shell-onboarding-dark-en"},
                      Shot{Window::onboarding, "es", Theme::Light, "shell-onboarding-light-es"},
                      Shot{Window::onboarding, "es", Theme::Dark, "shell-onboarding-dark-es"},
                      Shot{Window::lockout, "es", Theme::Light, "shell-lockout-light-es"},
                      Shot{Window::lockout, "en", Theme::Dark, "shell-lockout-dark-en"},
                      Shot{Window::lockout, "en", Theme::Light, "shell-lockout-light-en"},
                      Shot{Window::lockout, "es", Theme::Dark, "shell-lockout-dark-es"},
                      Shot{Window::catchUp, "en", Theme::Light, "shell-catch-up-light-en"},
                      Shot{Window::catchUp, "es", Theme::Dark, "shell-catch-up-dark-es"},
                      Shot{Window::modelWaiting, "en", Theme::Light, "shell-model-waiting-light-en"},
                      Shot{Window::modelWaiting, "es", Theme::Dark, "shell-model-waiting-dark-es"}),
    test::caseNamedBy(&Shot::name));

} // namespace mivra

namespace mivra {
namespace {

// The sidebar's update pill shows what to do with the waiting update again; it never checks or
// downloads anew.
TEST(UpdateReadyPillTest, AClickShowsTheUpdatesStatusWithoutCheckingAgain)
{
    test::ScreenHarness harness;
    test::QmlWarningCatcher catcher(&harness.engine());
    QTemporaryDir staging;
    QFile note(staging.filePath(QStringLiteral("install-failed"))); // a status to show, as a run can have
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("0.2.0");
    note.close();
    UpdateController updater({QUrl(QStringLiteral("https://127.0.0.1:9/feed.json")), QByteArray(32, '\0'),
                              QStringLiteral("0.1.0"), staging.path(), QString(), {}});
    updater.dismissStatus();
    QSignalSpy checks(&updater, &UpdateController::checkFinished);
    QSignalSpy checking(&updater, &UpdateController::canCheckForUpdatesChanged);

    QQuickView *view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/Shell/UpdateReadyPill.qml")), {260, 60},
                                    {{QStringLiteral("updater"), QVariant::fromValue(&updater)}});
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(130, 30));
    EXPECT_TRUE(updater.isStatusShown());
    QTest::qWait(100);
    EXPECT_EQ(checks.count(), 0);
    EXPECT_EQ(checking.count(), 0) << "no check started";
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

} // namespace
} // namespace mivra
