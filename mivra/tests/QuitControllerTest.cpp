#include "Waiting.h"
#include "Shell/HeldKeyEvents.h"
#include "Shell/LaunchServices.h"
#include "Shell/QuitController.h"
#include "Shell/Relaunch.h"
#include "Shell/SyncLockoutViewModel.h"
#include "Shell/SystemQuitRequests.h"

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <gtest/gtest.h>

using namespace mivra;
using namespace std::chrono_literals;

namespace {

class QuitControllerTest : public ::testing::Test
{
protected:
    LaunchServices services;
    int exits = 0;
    std::function<void()> endSession; // the pending end of the recording session

    void recording()
    {
        services.isRecordingIdle = [] { return false; };
        services.endRecordingSession = [this](std::function<void()> ended) { endSession = std::move(ended); };
    }
};

} // namespace

TEST_F(QuitControllerTest, QuitsAtOnceWithoutARecordingSession)
{
    QuitController quit(services, 10s, [this] { ++exits; });
    quit.requestQuit();
    EXPECT_EQ(exits, 1);

    services.isRecordingIdle = [] { return true; };
    QuitController idle(services, 10s, [this] { ++exits; });
    idle.requestQuit();
    idle.requestQuit();
    EXPECT_EQ(exits, 2);
}

TEST_F(QuitControllerTest, WaitsForTheRecordingSessionToEnd)
{
    recording();
    QuitController quit(services, 10s, [this] { ++exits; });
    quit.requestQuit();
    EXPECT_EQ(exits, 0);
    ASSERT_TRUE(endSession);
    endSession();
    EXPECT_EQ(exits, 1);
    QTest::qWait(20);
    EXPECT_EQ(exits, 1);
}

TEST_F(QuitControllerTest, QuitsAnywayWhenTheSessionDoesNotEndInTime)
{
    recording();
    QuitController quit(services, 50ms, [this] { ++exits; });
    quit.requestQuit();
    EXPECT_TRUE(mivra::test::waitUntil([&] { return exits == 1; }));
    endSession(); // ending late quits no second time
    EXPECT_EQ(exits, 1);
}

// An archive import is stopped at its next safe point and the quit waits for it, as it waits for
// a recording session; with both, for both, whichever ends last.
TEST_F(QuitControllerTest, WaitsForARunningImportToStop)
{
    int stops = 0;
    std::function<void()> stopped;
    services.isImportRunning = [] { return true; };
    services.stopImports = [&](std::function<void()> ended) {
        ++stops;
        stopped = std::move(ended);
    };
    for (const bool alsoRecording : {false, true}) {
        SCOPED_TRACE(alsoRecording);
        exits = 0;
        stopped = {};
        endSession = {};
        if (alsoRecording)
            recording();
        QuitController quit(services, 10s, [this] { ++exits; });
        quit.requestQuit();
        quit.requestQuit();
        ASSERT_TRUE(stopped) << "the import was not asked to stop";
        EXPECT_EQ(exits, 0) << "quit with the import still running";
        stopped();
        if (alsoRecording) {
            EXPECT_EQ(exits, 0) << "quit before the recording session ended";
            endSession();
        }
        EXPECT_EQ(exits, 1);
    }
    EXPECT_EQ(stops, 2);

    services.isImportRunning = [] { return false; };
    services.isRecordingIdle = [] { return true; };
    QuitController idle(services, 10s, [this] { ++exits; });
    idle.requestQuit();
    EXPECT_EQ(stops, 2) << "nothing to stop";
    EXPECT_EQ(exits, 2);
}

TEST(SyncLockoutViewModelTest, AFailedRelaunchReEnablesTheButtonAndSaysSo)
{
    int enabled = 0;
    bool relaunchStarts = false;
    SyncLockoutViewModel model([&] { ++enabled; }, [&] { return relaunchStarts; });
    model.turnOnSync();
    EXPECT_EQ(enabled, 1);
    EXPECT_FALSE(model.enabling());
    EXPECT_FALSE(model.errorMessage().isEmpty());

    relaunchStarts = true;
    model.turnOnSync();
    EXPECT_TRUE(model.enabling());
    EXPECT_TRUE(model.errorMessage().isEmpty());
    model.turnOnSync(); // the button is disabled: nothing more happens
    EXPECT_EQ(enabled, 2);
}

// The lockout screen tells what the lockout did with this computer's records and whether the
// changes made here had reached the server; nothing when no lockout recorded it.
TEST(SyncLockoutViewModelTest, TellsWhatBecameOfThisComputersRecords)
{
    using Kind = SyncPreferences::LockoutRecords::Kind;
    const struct {
        SyncPreferences::LockoutRecords records;
        QString says;
    } cases[] = {
        {{Kind::unknown, 0}, {}},
        {{Kind::removed, 0}, QStringLiteral("removed from it after a sealed backup")},
        {{Kind::keptUnsent, 3}, QStringLiteral("kept: 3 change")},
        {{Kind::keptUnconfirmed, 0}, QStringLiteral("could not be told")},
        {{Kind::keptNoBackup, 0}, QStringLiteral("no backup of them could be stored")},
    };
    for (const auto &c : cases) {
        const SyncLockoutViewModel model([] {}, [] { return true; }, c.records);
        if (c.says.isEmpty())
            EXPECT_TRUE(model.recordsText().isEmpty()) << int(c.records.kind);
        else
            EXPECT_TRUE(model.recordsText().contains(c.says)) << model.recordsText().toStdString();
    }
}

// Logout and shutdown send SIGTERM, a closing terminal SIGHUP, and the session manager or the
// platform ask the application object to quit: each takes the same quit path as Ctrl+Q, so a
// recording is ended and the notes being typed are kept.
TEST_F(QuitControllerTest, TheSystemsQuitRequestsTakeTheQuitPath)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        recording();
        QuitController quit(services, 10s, [this] { ++exits; });
        const SystemQuitRequests requests(quit);
        ::raise(signal);
        ASSERT_TRUE(mivra::test::waitUntil([&] { return quit.isQuitting(); }));
        EXPECT_EQ(exits, 0) << "the recording is ended first";
        endSession();
        EXPECT_EQ(exits, 1);
        exits = 0;
    }

    QuitController quit(services, 10s, [this] { ++exits; });
    {
        const SystemQuitRequests requests(quit);
        services.isRecordingIdle = [] { return true; };
        QEvent sessionQuit(QEvent::Quit);
        EXPECT_TRUE(QCoreApplication::sendEvent(QCoreApplication::instance(), &sessionQuit));
        EXPECT_EQ(exits, 1);
    }
    // Gone, it leaves the signals to their defaults.
    struct sigaction current {};
    ::sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

// A relaunch starts the same program again, marked so that it waits for this one, and this one
// quits; from an AppImage the program is the AppImage, not the executable inside its mount.
TEST_F(QuitControllerTest, ARelaunchStartsTheMarkedNewInstanceThenQuits)
{
    QTemporaryDir dir;
    const QString argumentsFile = dir.filePath(QStringLiteral("arguments"));
    const QString program = dir.filePath(QStringLiteral("mivra"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + QFile::encodeName(argumentsFile) + ".tmp\" && mv \""
                 + QFile::encodeName(argumentsFile) + ".tmp\" \"" + QFile::encodeName(argumentsFile) + "\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QuitController quit(services, 10s, [this] { ++exits; });
    ASSERT_TRUE(relaunchApplication(quit, program, {QStringLiteral("--lang"), QString::fromLatin1(relaunchedArgument)}));
    EXPECT_EQ(exits, 1);
    ASSERT_TRUE(mivra::test::waitUntil([&] { return QFile::exists(argumentsFile); }));
    QFile written(argumentsFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("--lang\n--relaunched\n"));

    QuitController stays(services, 10s, [this] { ++exits; });
    EXPECT_FALSE(relaunchApplication(stays, dir.filePath(QStringLiteral("missing")), {}));
    EXPECT_FALSE(stays.isQuitting()) << "a relaunch that did not start keeps this instance";

    EXPECT_EQ(relaunchProgram(QStringLiteral("/tmp/.mount_mivra/usr/bin/mivra"), QStringLiteral("/home/ana/Mivra.AppImage")),
              QStringLiteral("/home/ana/Mivra.AppImage"));
    EXPECT_EQ(relaunchProgram(QStringLiteral("/usr/bin/mivra"), QString()), QStringLiteral("/usr/bin/mivra"));
}

// Qt's accessibility bridge holds each key a listening screen reader's registry has not answered
// for, and frees none it holds at exit. At quit no key from the window system gets to it any more,
// and the quit goes on once the registry has answered a call made after the bridge's own.
TEST(HeldKeyEventsTest, KeysStayAwayFromTheBridgeAndTheQuitWaitsForTheRegistry)
{
    int quits = 0;
    HeldKeyEvents::letGo([&] { ++quits; }, QStringLiteral("heldKeysNoBus"));
    EXPECT_EQ(quits, 1) << "without an accessibility bus the quit goes on at once";

    // A bus of the test's own, its registry on a connection of its own.
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QTemporaryDir home;
    QFile config(home.filePath(QStringLiteral("bus.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig><type>session</type><keep_umask/><listen>unix:path="
                 + home.filePath(QStringLiteral("bus")).toUtf8()
                 + "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                   "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    config.close();
    QProcess bus;
    bus.start(daemon, {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                       QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForReadyRead(int(mivra::test::stateBudget.count())));
    const QString address = QString::fromUtf8(bus.readLine().trimmed());
    {
        QDBusConnection bridge = QDBusConnection::connectToBus(address, QStringLiteral("heldKeysBridge"));
        QDBusConnection registry = QDBusConnection::connectToBus(address, QStringLiteral("heldKeysRegistry"));
        ASSERT_TRUE(bridge.isConnected() && registry.isConnected());
        ASSERT_TRUE(registry.registerService(QStringLiteral("org.a11y.atspi.Registry")));

        QWindow window;
        window.show();
        int keys = 0;
        struct Counter : QObject {
            int &keys;
            explicit Counter(int &counted) : keys(counted) {}
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::KeyPress)
                    ++keys;
                return false;
            }
        } counter(keys);
        window.installEventFilter(&counter);
        QTest::keyClick(&window, Qt::Key_A); // from the window system, as the bridge sees keys
        ASSERT_EQ(keys, 1);

        HeldKeyEvents::letGo([&] { ++quits; }, QStringLiteral("heldKeysBridge"));
        EXPECT_EQ(quits, 1) << "the quit waits for the registry's answer";
        QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(keys, 1) << "a key from the window system got past the quit";
        EXPECT_TRUE(mivra::test::waitUntil([&] { return quits == 2; }));
        delete QCoreApplication::instance()->findChild<HeldKeyEvents *>(); // the rest of the tests have the keys
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("heldKeysBridge"));
    QDBusConnection::disconnectFromBus(QStringLiteral("heldKeysRegistry"));
    bus.terminate();
    bus.waitForFinished();
}
