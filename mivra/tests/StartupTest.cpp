// Start-up as a doctor meets it: the real executable, offscreen, in private folders.
#include "BuildPaths.h"
#include "Crypto/AttachmentCrypto.h"
#include "Crypto/CryptoPrimitives.h"
#include "Crypto/DeviceIdentity.h"
#include "Crypto/KeychainExportCodeStorage.h"
#include "Database/AppDatabaseProvider.h"
#include "Domain/ProviderProfile.h"
#include "Domain/Recording.h"
#include "Domain/Uuid.h"
#include "Keychain/FileKeychain.h"
#include "Keychain/KeychainFactory.h"
#include "Recording/InflightProvenanceStore.h"
#include "Repositories/ProviderProfileRepositorySQLite.h"
#include "Repositories/RecordingRepositorySQLite.h"
#include "Claims/ClaimPrintProcess.h"
#include "Shell/AppWindows.h"
#include "Sync/Engine/ReplicatedPreferences.h"
#include "Sync/Engine/SyncServerSettings.h"
#include "SyncEngine/SyncTestServer.h"
#include "SyncStatus/SyncPreferences.h"

#include "MappedLibraries.h"
#include "Waiting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <set>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mivra;

namespace {

class StartupTest : public ::testing::Test
{
protected:
    QTemporaryDir home;
    // A session bus of the test's own (startBus()); none by default.
    std::unique_ptr<QProcess> bus;
    QString busAddress;

    ~StartupTest() override
    {
        if (bus) {
            bus->kill();
            bus->waitForFinished();
        }
    }

    // Never the user's own bus: a daemon of this test's, on a socket in its home. It activates
    // nothing: a desktop service installed on the machine (the desktop portal, say) never starts
    // on it, so that the launch is the same on a developer's desktop as on a bare machine.
    bool startBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return false;
        QFile config(folder(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><keep_umask/><listen>unix:path="
                     + folder(QStringLiteral("bus")).toUtf8()
                     + "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                       "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        config.close();
        bus = std::make_unique<QProcess>();
        bus->start(daemon, {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                            QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        if (!bus->waitForReadyRead(static_cast<int>(test::stateBudget.count())))
            return false;
        busAddress = QString::fromUtf8(bus->readLine().trimmed());
        return !busAddress.isEmpty();
    }

    QString folder(const QString &name) const { return home.filePath(name); }
    QString dataFolder() const { return folder(QStringLiteral("data/mivra/mivra")); }

    void SetUp() override
    {
        for (const char *name : {"data", "config", "cache", "runtime"})
            QDir().mkpath(folder(QString::fromLatin1(name)));
        QFile::setPermissions(folder(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    std::unique_ptr<QProcess> start(const QStringList &arguments = {QStringLiteral("--report-first-frame")},
                                    const QString &moreLoggingRules = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("com.mivra.app.sync.debug=true;") + moreLoggingRules);
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           busAddress.isEmpty() ? QStringLiteral("unix:path=") + folder(QStringLiteral("no-bus")) : busAddress);
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->start(test::inBuild(QStringLiteral(MIVRA_EXECUTABLE)), arguments);
        return process;
    }

    // Runs to its end; returns standard error.
    QString run(int *exitCode = nullptr)
    {
        auto process = start();
        EXPECT_TRUE(test::waitForExit(*process));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit); // never a crash
        if (exitCode)
            *exitCode = process->exitCode();
        return QString::fromUtf8(process->readAllStandardError());
    }

    static qsizetype position(const QString &log, const QString &line)
    {
        return log.indexOf(line);
    }

    // Reads standard error until one of `lines` shows up; false when the process ended first.
    static bool waitForLine(QProcess &process, QString &log, const QStringList &lines)
    {
        const auto found = [&] {
            return std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return log.contains(line); });
        };
        mivra::test::waitUntil([&] {
            const bool ended = process.state() == QProcess::NotRunning;
            log += QString::fromUtf8(process.readAllStandardError());
            return found() || ended;
        });
        return found();
    }
    static bool waitForLine(QProcess &process, QString &log, const QString &line)
    {
        return waitForLine(process, log, QStringList{line});
    }

    // The running copies of the executable over this test's home.
    QList<qint64> runningCopies() const
    {
        QList<qint64> found;
        const QString executable = QFileInfo(test::inBuild(QStringLiteral(MIVRA_EXECUTABLE))).canonicalFilePath();
        const QByteArray homeVariable = "HOME=" + QFile::encodeName(home.path());
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool isPid = false;
            const qint64 pid = entry.toLongLong(&isPid);
            if (!isPid || QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() != executable)
                continue;
            QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
            if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(homeVariable))
                found << pid;
        }
        return found;
    }

    // The application's log files of the run, joined: the sync lines go there alone.
    QString fileLog() const
    {
        const QString logs = dataFolder() + QStringLiteral("/com.mivra.app/logs");
        QString text;
        for (const QString &name : QDir(logs).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
            QFile file(logs + u'/' + name);
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

    static mode_t mode(const QString &path)
    {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        return info.st_mode & 07777;
    }
};

const QString launchState = QStringLiteral("[sync] Launch state=off");
const QString launched = QStringLiteral("App launched — version 0.1.0 build 1");
const QString waited = QStringLiteral("Predecessor instance exited — continuing launch.");
const QString onboarding = QStringLiteral("Opened the onboarding window");
const QString mainWindow = QStringLiteral("Opened the main window");

} // namespace

TEST_F(StartupTest, AFreshInstallOpensOnlyTheOnboardingWindowAfterTheLaunchLines)
{
    int exitCode = -1;
    const QString log = run(&exitCode);
    EXPECT_EQ(exitCode, 0) << qPrintable(log);
    const QString file = fileLog();
    EXPECT_GE(position(file, launchState), 0) << qPrintable(file);
    EXPECT_LT(position(file, launchState), position(file, launched));
    EXPECT_LT(position(log, launched), position(log, onboarding));
    EXPECT_EQ(position(log, mainWindow), -1);
    EXPECT_EQ(position(log, waited), -1);
}

TEST_F(StartupTest, ACompleteProfileInTheDatabaseOpensTheMainWindowFromTheNextLaunch)
{
    {
        AppDatabaseProvider provider(dataFolder() + QStringLiteral("/mivra.sqlite"), false);
        ProviderProfile profile;
        profile.doctorName = QStringLiteral("Dra. Ana Pérez");
        profile.healthProviderName = QStringLiteral("Consultorio Pérez");
        ProviderProfileRepositorySQLite(std::shared_ptr<DatabasePool>(&provider.dbPool(), [](DatabasePool *) {}))
            .save(profile);
    }
    // This launch still opens onboarding; it marks onboarding done in the background.
    auto first = start({});
    const QString settings = folder(QStringLiteral("config/mivra/mivra.conf"));
    const bool marked = mivra::test::waitUntil(
        [&] {
            QFile file(settings);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("onboardingCompleted=true");
        });
    first->kill();
    first->waitForFinished();
    EXPECT_TRUE(QString::fromUtf8(first->readAllStandardError()).contains(onboarding));
    ASSERT_TRUE(marked);

    const QString log = run();
    EXPECT_GE(position(log, mainWindow), 0) << qPrintable(log);
    EXPECT_EQ(position(log, onboarding), -1);
}

TEST_F(StartupTest, AnUnwritableDataFolderEndsWithTheErrorAndNoWindow)
{
    QFile blocker(folder(QStringLiteral("data/mivra"))); // a file where the data folder must go
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    int exitCode = 0;
    const QString log = run(&exitCode);
    EXPECT_EQ(exitCode, 1);
    // The log entry and standard error name the part that failed and why, without a crash report.
    EXPECT_GE(log.count(QStringLiteral("Database and sync bootstrap failed: StartupError.database \u2190 "
                                       "DatabaseError.initializationFailed")),
              2)
        << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to initialize database. Mivra cannot run without it; its data folder is ")
                             + dataFolder()))
        << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("terminate called")));
    EXPECT_EQ(position(log, onboarding), -1);
    EXPECT_EQ(position(log, mainWindow), -1);
}

// A second launch never runs a second copy over the same data: it hands over to the running one,
// which brings its window forward, and ends at once without any launch work.
TEST_F(StartupTest, ASecondLaunchBringsTheRunningCopyForwardAndEnds)
{
    if (!startBus())
        GTEST_SKIP() << "dbus-daemon is not installed";
    auto first = start({});
    QString firstLog;
    ASSERT_TRUE(waitForLine(*first, firstLog, onboarding)) << qPrintable(firstLog);

    auto second = start({});
    ASSERT_TRUE(test::waitForExit(*second)) << "the second launch must not wait for the first";
    const QString secondLog = QString::fromUtf8(second->readAllStandardError());
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0) << qPrintable(secondLog);
    EXPECT_TRUE(secondLog.contains(QStringLiteral("Mivra is already running — brought its window forward.")))
        << qPrintable(secondLog);
    EXPECT_EQ(position(secondLog, launched), -1) << "no launch work in the second copy";
    EXPECT_EQ(position(secondLog, launchState), -1);

    EXPECT_TRUE(waitForLine(*first, firstLog, QStringLiteral("Brought the onboarding window forward for a second launch")))
        << qPrintable(firstLog);
    EXPECT_EQ(firstLog.count(QStringLiteral("Brought the onboarding window forward")), 1);
    EXPECT_EQ(firstLog.count(onboarding), 1) << "the same window, not a new one";
    EXPECT_EQ(runningCopies(), QList<qint64>{first->processId()});
    EXPECT_EQ(first->state(), QProcess::Running);
    first->kill();
    first->waitForFinished();
}

// Watches a running copy until it ends: whether its instance lock was ever free while its
// database file was still open (a successor could then open the database beside it).
bool lockWentBeforeTheDatabase(QProcess &process, const QString &lockPath)
{
    const QString fdFolder = QStringLiteral("/proc/%1/fd").arg(process.processId());
    const auto databaseOpen = [&] {
        for (const QString &fd : QDir(fdFolder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (QFile::symLinkTarget(fdFolder + u'/' + fd).endsWith(QStringLiteral("/mivra.sqlite")))
                return true;
        }
        return false;
    };
    bool early = false;
    while (!process.waitForFinished(1)) {
        if (!QFile::exists(lockPath) && databaseOpen())
            early = true;
    }
    return early;
}

// A quitting copy with nothing left to do but wait for its recording work, held in a read of a
// capture the test still writes: the main thread asleep on a lock, a thread in that pipe's read,
// and no thread running or in disk I/O (a quit step under way always has one).
bool onlyWaitsForTheCaptureRead(qint64 pid)
{
    const auto read = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    };
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    bool captureRead = false;
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = tasks + u'/' + task;
        const QByteArray stat = read(path + QStringLiteral("/stat"));
        // The state follows the thread's name, in parentheses that may hold anything.
        const qsizetype nameEnd = stat.lastIndexOf(')');
        if (nameEnd < 0 || nameEnd + 2 >= stat.size())
            continue; // the thread has ended meanwhile
        const char state = stat.at(nameEnd + 2);
        if (state == 'R' || state == 'D')
            return false;
        const QByteArray waitsIn = read(path + QStringLiteral("/wchan"));
        if (task.toLongLong() == pid && !waitsIn.contains("futex"))
            return false;
        captureRead = captureRead || waitsIn.endsWith("pipe_read");
    }
    return captureRead;
}

// A relaunch starts once its predecessor has quit, before it reads anything of the practice.
TEST_F(StartupTest, ARelaunchStartsOnceItsPredecessorHasQuit)
{
    auto first = start({});
    QString firstLog;
    ASSERT_TRUE(waitForLine(*first, firstLog, onboarding)) << qPrintable(firstLog);
    auto relaunched = start({QStringLiteral("--report-first-frame"), QStringLiteral("--relaunched")});
    QString log;
    ASSERT_TRUE(waitForLine(*relaunched, log, QStringLiteral("Waiting for the predecessor instance to exit"))) << qPrintable(log);
    ::kill(static_cast<pid_t>(first->processId()), SIGTERM);
    ASSERT_TRUE(test::waitForExit(*first));
    ASSERT_TRUE(test::waitForExit(*relaunched));
    log += QString::fromUtf8(relaunched->readAllStandardError());
    EXPECT_EQ(relaunched->exitCode(), 0) << qPrintable(log);
    EXPECT_GE(position(log, waited), 0) << qPrintable(log);
    EXPECT_LT(position(log, waited), position(log, launched));
    const QString file = fileLog();
    // The file holds the predecessor's run too: the relaunched one's lines are the last.
    EXPECT_LT(file.indexOf(waited), file.lastIndexOf(launchState)) << qPrintable(file);
    EXPECT_LT(file.lastIndexOf(launchState), file.lastIndexOf(launched));
}

// A relaunch waits for its predecessor; one that outlives the wait is handed over to, never joined.
TEST_F(StartupTest, ARelaunchNeverRunsBesideAPredecessorThatStays)
{
    if (!startBus())
        GTEST_SKIP() << "dbus-daemon is not installed";
    auto first = start({});
    QString firstLog;
    ASSERT_TRUE(waitForLine(*first, firstLog, onboarding)) << qPrintable(firstLog);

    auto relaunched = start({QStringLiteral("--relaunched")});
    ASSERT_TRUE(test::waitForExit(*relaunched));
    const QString log = QString::fromUtf8(relaunched->readAllStandardError());
    EXPECT_EQ(relaunched->exitCode(), 0) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("Waiting for the predecessor instance to exit"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("Predecessor instance still running after 10s — not starting a second copy.")))
        << qPrintable(log);
    EXPECT_EQ(position(log, launched), -1) << "no launch work beside the running copy";
    EXPECT_EQ(runningCopies(), QList<qint64>{first->processId()});
    first->kill();
    first->waitForFinished();
}

// A predecessor still there after the wait that answers no hand-over is still quitting: the
// relaunch waits on and starts once it has gone, rather than leave the doctor with no window.
TEST_F(StartupTest, ARelaunchOutwaitsAPredecessorSlowToQuit)
{
    QLockFile quitting(folder(QStringLiteral("runtime/mivra.lock")));
    ASSERT_TRUE(quitting.tryLock(0)); // held here, by a process that answers nothing
    auto relaunched = start({QStringLiteral("--relaunched")});
    QString log;
    ASSERT_TRUE(waitForLine(*relaunched, log, QStringLiteral("Predecessor instance still running after 10s"))) << qPrintable(log);
    EXPECT_EQ(relaunched->state(), QProcess::Running) << qPrintable(log);
    quitting.unlock();
    ASSERT_TRUE(waitForLine(*relaunched, log, onboarding)) << qPrintable(log);
    ::kill(static_cast<pid_t>(relaunched->processId()), SIGTERM);
    ASSERT_TRUE(test::waitForExit(*relaunched));
    EXPECT_EQ(relaunched->exitCode(), 0);
}

// Logout and shutdown end the application with SIGTERM: it quits through its quit path (the log
// says so and it exits normally).
TEST_F(StartupTest, SigtermQuitsThroughTheQuitPath)
{
    auto process = start({});
    QString log;
    ASSERT_TRUE(waitForLine(*process, log, onboarding)) << qPrintable(log);
    ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
    EXPECT_FALSE(lockWentBeforeTheDatabase(*process, folder(QStringLiteral("runtime/mivra.lock"))));
    log += QString::fromUtf8(process->readAllStandardError());
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit) << qPrintable(log);
    EXPECT_EQ(process->exitCode(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Quit requested by signal 15"))) << qPrintable(log);
}

// The instance lock goes only once the database file is closed, at the very end of a quit.
TEST_F(StartupTest, TheInstanceLockGoesAfterTheDatabaseCloses)
{
    auto process = start(); // quits by itself after its first frame
    ASSERT_TRUE(process->waitForStarted());
    const QString lockPath = folder(QStringLiteral("runtime/mivra.lock"));
    ASSERT_TRUE(mivra::test::waitUntil([&] { return QFile::exists(lockPath) || process->state() != QProcess::Running; }));
    EXPECT_FALSE(lockWentBeforeTheDatabase(*process, lockPath));
    EXPECT_EQ(process->exitCode(), 0) << qPrintable(QString::fromUtf8(process->readAllStandardError()));
}

// Other users of the computer can neither list the practice's folders nor read its files: new
// ones are made private, and loose ones from earlier versions are tightened at start-up.
TEST_F(StartupTest, ThePracticesFoldersAndFilesAreTheOwnersAlone)
{
    const QString logs = dataFolder() + QStringLiteral("/com.mivra.app/logs");
    ASSERT_TRUE(QDir().mkpath(logs));
    ASSERT_TRUE(QDir().mkpath(folder(QStringLiteral("config/mivra"))));
    // Today's log, which this launch goes on writing.
    QFile oldLog(logs + QStringLiteral("/mivra-%1.log").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    ASSERT_TRUE(oldLog.open(QIODevice::WriteOnly));
    oldLog.close();
    for (const QString &path : {folder(QStringLiteral("data/mivra")), dataFolder(), logs, folder(QStringLiteral("config/mivra"))})
        ::chmod(QFile::encodeName(path).constData(), 0755);
    ::chmod(QFile::encodeName(oldLog.fileName()).constData(), 0644);

    int exitCode = -1;
    const QString log = run(&exitCode);
    ASSERT_EQ(exitCode, 0) << qPrintable(log);
    for (const QString &path : {folder(QStringLiteral("data/mivra")), dataFolder(), dataFolder() + QStringLiteral("/com.mivra.app"),
                                logs, folder(QStringLiteral("config/mivra"))})
        EXPECT_EQ(mode(path), 0700u) << path.toStdString();
    EXPECT_EQ(mode(oldLog.fileName()), 0600u);
    EXPECT_EQ(mode(dataFolder() + QStringLiteral("/mivra.sqlite")), 0600u);
    const QStringList logFiles = QDir(logs).entryList(QDir::Files);
    ASSERT_GE(logFiles.size(), 1);
    for (const QString &name : logFiles)
        EXPECT_EQ(mode(logs + u'/' + name), 0600u) << name.toStdString();
}

TEST_F(StartupTest, TheMainWindowOpensWithoutTheLibrariesOfLaterWork)
{
    QSettings(folder(QStringLiteral("config/mivra/mivra.conf")), QSettings::IniFormat)
        .setValue(QStringLiteral("mivra.onboardingCompleted"), true);
    auto process = start({});
    QString log;
    ASSERT_TRUE(mivra::test::waitUntil(
        [&] {
            log += QString::fromUtf8(process->readAllStandardError());
            return log.contains(QStringLiteral("Scene phase: inactive \u2192 active"));
        }))
        << qPrintable(log);
    QTest::qWait(500); // the launch tasks and the first reads after the first frame
    const QStringList libraries = test::mappedLibraries(process->processId());
    process->kill();
    process->waitForFinished();

    ASSERT_TRUE(test::containsLibrary(libraries, QStringLiteral("libQt6Quick.so"))) << qPrintable(libraries.join(u' '));
    // Each of these is opened by the work that needs it: recordings, pictures, invoice photos,
    // keys in the Secret Service, PDF previews, PDF pages counted or re-paged, practice archives,
    // the microphone; the print dialog's widgets only in the print process.
    for (const char *later : {"libavcodec", "libheif", "libexiv2", "libopencv_core", "libsecret-1", "libQt6Pdf",
                              "libmivra_imagemetadata", "libmivra_documentgeometry", "libmivra_pdfraster", "libqpdf",
                              "libgnutls", "libmivra_pdfpaging", "libarchive", "libQt6Multimedia", "libpulse",
                              "libmivra_microphone", "libQt6Widgets", "libQt6PrintSupport", "libmivra_claimprint"})
        EXPECT_FALSE(test::containsLibrary(libraries, QString::fromLatin1(later))) << later;
}

// The print process reads the claim from its standard input and answers with its exit status. A
// claim it cannot open prints nothing and says so as a cancel (the claim stays saved, nothing to
// tell the doctor); it never takes the instance lock or opens the practice.
TEST_F(StartupTest, ThePrintProcessCancelsWhatIsNoPdfAndTouchesNoPractice)
{
    for (const QByteArray &input : {QByteArray(), QByteArray("no PDF"), QByteArray("%PDF-1.4\n%%EOF\n")}) {
        auto process = start({QStringLiteral("--print-claim"), QStringLiteral("--language"), QStringLiteral("es_DO")});
        process->write(input);
        process->closeWriteChannel();
        ASSERT_TRUE(process->waitForFinished(120000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit) << input.constData();
        EXPECT_EQ(process->exitCode(), 41) << input.constData() << process->readAllStandardError().constData();
    }
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));
    EXPECT_FALSE(QFileInfo::exists(folder(QStringLiteral("runtime/mivra.lock"))));
}

// The application and its print process agree: a claim the process cannot open comes back as a
// cancel, through the pipe and the exit status.
TEST_F(StartupTest, TheApplicationHearsItsPrintProcessOut)
{
    ClaimPrintProcess process(test::inBuild(QStringLiteral(MIVRA_EXECUTABLE)));
    std::optional<ClaimPrintProcess::Outcome> outcome;
    process.print("no PDF", QStringLiteral("Humano - María Peña.pdf"), QStringLiteral("es_DO"), std::nullopt,
                  [&](ClaimPrintProcess::Outcome ended) { outcome = ended; });
    ASSERT_TRUE(test::waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome, ClaimPrintProcess::Outcome::cancelled);
}

// The first window compiles the screens it shows: the claim sheets, the follow-up screens, the
// recordings browser, the record button and the model notice load from their files when first
// asked for, never at start.
TEST_F(StartupTest, TheMainWindowCompilesOnlyTheScreensItShows)
{
    QSettings(folder(QStringLiteral("config/mivra/mivra.conf")), QSettings::IniFormat)
        .setValue(QStringLiteral("mivra.onboardingCompleted"), true);
    // Qt's import trace names every QML file as it is compiled.
    auto process = start({QStringLiteral("--report-first-frame")}, QStringLiteral("qt.qml.import.debug=true"));
    ASSERT_TRUE(process->waitForFinished(120000));
    const QString log = QString::fromUtf8(process->readAllStandardError());
    ASSERT_TRUE(log.contains(QStringLiteral("qrc:/Mivra/Home/HomeView.qml"))) << "no import trace";
    for (const char *later : {"qrc:/Mivra/Claims/", "qrc:/Mivra/FollowUps/", "qrc:/Mivra/Recordings/RecordingsHost.qml",
                              "qrc:/Mivra/Recordings/PatientRecordingsBrowserView.qml",
                              "qrc:/Mivra/Recordings/RecordingToolbarButton.qml",
                              "qrc:/Mivra/Recordings/ModelWaitingNotice.qml"})
        EXPECT_FALSE(log.contains(QLatin1String(later))) << later;
}

// The main window's first frame opens no face of its own: start-up opened every face it draws
// while the window compiled. A face missing from that list would open on the main thread, in the
// first frame's way. (A face opened ahead is not looked up again, so the trace after the window
// starts creating shows only faces missing from the list.)
TEST_F(StartupTest, TheMainWindowsFirstFrameOpensNoFaceOfItsOwn)
{
    QSettings(folder(QStringLiteral("config/mivra/mivra.conf")), QSettings::IniFormat)
        .setValue(QStringLiteral("mivra.onboardingCompleted"), true);
    // Qt's font matching names the pixel size and weight of every face a text asks for.
    auto process = start({QStringLiteral("--report-first-frame")},
                         QStringLiteral("qt.text.font.match.debug=true;com.mivra.app.app.debug=true"));
    ASSERT_TRUE(process->waitForFinished(120000));
    const QStringList lines = QString::fromUtf8(process->readAllStandardError()).split(u'\n');

    using Faces = std::set<std::pair<int, int>>; // pixel size, weight
    Faces openedAhead;
    Faces openedByTheWindow;
    Faces *requested = &openedAhead;
    static const QRegularExpression size(QStringLiteral("^\\s+pixelSize: (\\d+)"));
    static const QRegularExpression weight(QStringLiteral("^\\s+weight: (\\d+),"));
    int requestWeight = -1;
    for (const QString &line : lines) {
        if (line.endsWith(QLatin1String("Creating MainWindow.qml")))
            requested = &openedByTheWindow;
        else if (line.contains(QLatin1String("QFontDatabasePrivate::match")))
            requestWeight = -1;
        else if (const QRegularExpressionMatch match = weight.match(line); match.hasMatch())
            requestWeight = match.captured(1).toInt();
        else if (const QRegularExpressionMatch match = size.match(line); match.hasMatch() && requestWeight >= 0)
            requested->emplace(match.captured(1).toInt(), requestWeight);
    }
    ASSERT_NE(requested, &openedAhead) << "the window was never created";

    Faces listed;
    for (const UIKit::FontFace &face : AppWindows::launchWindowFaces(false))
        listed.emplace(qRound(face.pixelSize), int(face.weight));
    EXPECT_EQ(openedAhead, listed) << "no font trace, or a face opened ahead that the list does not name";
    EXPECT_EQ(openedByTheWindow, Faces{});
}

// A quit with sync on: the engine runs against the test server, stops once at quit and ends before
// the database, with nothing for the sanitizers to report.
TEST_F(StartupTest, AQuitWithSyncOnStopsTheEngineOnceAndEndsCleanly)
{
    test::SyncTestServer server;
    ASSERT_TRUE(server.address().isValid()) << server.error().toStdString();
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    QSettings settings(folder(QStringLiteral("config/mivra/mivra.conf")), QSettings::IniFormat);
    settings.setValue(QLatin1String(KeychainFactory::backendSetting), QStringLiteral("file"));
    SyncServerSettings serverSettings;
    serverSettings.address = server.address();
    serverSettings.database = QStringLiteral("practice");
    serverSettings.user = QStringLiteral("doctor");
    serverSettings.save(settings);
    settings.sync();
    const auto keychain = std::make_shared<FileKeychain>(dataFolder() + QStringLiteral("/keychain"));
    ASSERT_TRUE(serverSettings.writePassword(*keychain, QStringLiteral("secret")));
    // The practice's code where the application keeps it (the item the settings and the export
    // sheet use).
    KeychainExportCodeStorage(keychain).write(CryptoPrimitives::randomBytes(16));
    ASSERT_TRUE(ReplicatedPreferences(dataFolder() + QStringLiteral("/sync-preferences.json"))
                    .setValue(QString::fromLatin1(SyncPreferences::modeKey), QStringLiteral("enabled")));

    // Each launch ends in one of these lines. The launch reads this device's identity with a
    // budget of 250 ms and runs without sync when the keychain answers later, as a busy test host's
    // may: the doctor would start Mivra again, and so does the test.
    const QString published = QStringLiteral("Published this practice's data key");
    // (The launch state goes to the file log only; standard error says the keychain was late.)
    const QString noIdentity = QStringLiteral("The login keychain did not respond in time");
    std::unique_ptr<QProcess> process;
    QString log;
    for (int launch = 0; launch < 5 && !log.contains(published); ++launch) {
        if (process) {
            ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
            ASSERT_TRUE(process->waitForFinished(120000));
        }
        process = start({});
        log.clear();
        ASSERT_TRUE(waitForLine(*process, log, {published, QStringLiteral("Sync engine not started"), noIdentity}))
            << qPrintable(log + fileLog());
        ASSERT_TRUE(log.contains(published) || log.contains(noIdentity))
            << "the engine starts with the stored code\n" << qPrintable(log + fileLog());
    }
    ASSERT_TRUE(log.contains(published)) << qPrintable(log + fileLog());
    ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
    ASSERT_TRUE(process->waitForFinished(120000));
    log += QString::fromUtf8(process->readAllStandardError());
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit) << qPrintable(log);
    EXPECT_EQ(process->exitCode(), 0) << qPrintable(log);
    EXPECT_EQ(log.count(QStringLiteral("Sync engine stopped")), 1) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("Sanitizer"))) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("runtime error"))) << qPrintable(log);
}

// A quit while the launch still seals a capture a crash left behind: the capture is stored and its
// recording settled before the rest of the quit (the database and the sync capture go with the
// process), with nothing for the sanitizers to report. The capture is a pipe the test writes, so
// its sealing lasts until the quitting copy waits for nothing else; the quit's removal of the
// decrypted copies shows how far the quit has gone by then.
TEST_F(StartupTest, AQuitDuringTheLaunchsCaptureRecoveryStoresTheCaptureFirst)
{
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    const QString settingsFile = folder(QStringLiteral("config/mivra/mivra.conf"));
    Recording row;
    row.id = QUuid::createUuid();
    row.patientId = QUuid::createUuid();
    row.status = RecordingStatus::capturing;
    row.startedAt = QDateTime::currentDateTimeUtc();
    row.createdAt = row.startedAt;
    row.updatedAt = row.startedAt;
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue(QLatin1String(KeychainFactory::backendSetting), QStringLiteral("file"));
        row.deviceId = DeviceIdentity::current(settings);
    }
    const QString capture =
        dataFolder() + QStringLiteral("/RecordingsInFlight/recording_%1.m4a").arg(Uuid::toUpperText(row.id));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(capture).path()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(capture).constData(), 0600), 0);
    InflightProvenanceStore(std::make_shared<QSettings>(settingsFile, QSettings::IniFormat)).record(row.id, capture);
    const auto recordings = [this] {
        auto provider = std::make_shared<AppDatabaseProvider>(dataFolder() + QStringLiteral("/mivra.sqlite"), false);
        return RecordingRepositorySQLite(std::shared_ptr<DatabasePool>(provider, &provider->dbPool()));
    };
    recordings().save(row, false);

    auto process = start({});
    // The recovery opens the capture to seal it: only then can a writer open the pipe.
    int writer = -1;
    ASSERT_TRUE(test::waitUntil([&] {
        writer = ::open(QFile::encodeName(capture).constData(), O_WRONLY | O_NONBLOCK);
        return writer >= 0 || process->state() == QProcess::NotRunning;
    }));
    ASSERT_GE(writer, 0) << qPrintable(QString::fromUtf8(process->readAllStandardError()));
    const QByteArray audio(16 * 1024, 'a'); // within the pipe's buffer: written at once
    const bool written = ::write(writer, audio.constData(), audio.size()) == audio.size();
    // A copy the doctor opened, decrypted after the launch's own clean-up.
    const QString decrypted = folder(QStringLiteral("runtime/mivra-decrypted/report.pdf"));
    const bool planted = QDir().mkpath(QFileInfo(decrypted).path()) && QFile(decrypted).open(QIODevice::WriteOnly);
    ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
    test::waitUntil([&] {
        return process->state() == QProcess::NotRunning || onlyWaitsForTheCaptureRead(process->processId());
    });
    const bool quitWaitedForTheCapture = QFile::exists(decrypted);
    ::close(writer);
    ASSERT_TRUE(written);
    ASSERT_TRUE(planted);
    EXPECT_TRUE(quitWaitedForTheCapture) << "the quit went on while the capture was being stored";
    ASSERT_TRUE(process->waitForFinished(120000));
    const QString log = QString::fromUtf8(process->readAllStandardError());
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit) << qPrintable(log);
    EXPECT_EQ(process->exitCode(), 0) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("Quit requested by signal 15"))) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("Sanitizer"))) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("runtime error"))) << qPrintable(log);
    EXPECT_FALSE(QFile::exists(decrypted));

    const std::optional<Recording> stored = recordings().fetch(row.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, RecordingStatus::pendingTranscription);
    const qint64 sealedSize = audio.size() + AttachmentCrypto::overhead;
    EXPECT_EQ(stored->fileSizeBytes, sealedSize);
    ASSERT_TRUE(stored->storagePath);
    EXPECT_EQ(QFileInfo(dataFolder() + QStringLiteral("/attachments/") + *stored->storagePath).size(), sealedSize);
}
