// Start-up as a doctor meets it: the real executable, offscreen, in private folders.
#include "Database/AppDatabaseProvider.h"
#include "Domain/ProviderProfile.h"
#include "Repositories/ProviderProfileRepositorySQLite.h"

#include "MappedLibraries.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace mivra;

namespace {

class StartupTest : public ::testing::Test
{
protected:
    QTemporaryDir home;

    QString folder(const QString &name) const { return home.filePath(name); }
    QString dataFolder() const { return folder(QStringLiteral("data/mivra/mivra")); }

    void SetUp() override
    {
        for (const char *name : {"data", "config", "cache", "runtime"})
            QDir().mkpath(folder(QString::fromLatin1(name)));
        QFile::setPermissions(folder(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    std::unique_ptr<QProcess> start(const QStringList &arguments = {QStringLiteral("--report-first-frame")})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("com.mivra.app.sync.debug=true"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + folder(QStringLiteral("no-bus")));
        // Under LeakSanitizer the executable reports the texture caches that Qt Quick's software
        // renderer never frees (as the screen tests do); every other leak still fails the run.
        QFile suppressions(folder(QStringLiteral("lsan-suppressions.txt")));
        if (suppressions.open(QIODevice::WriteOnly))
            suppressions.write("leak:QSGRenderContext::textureForFactory\nleak:QQuickPixmap::load\n");
        environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + suppressions.fileName());
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":fast_unwind_on_malloc=0"));
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(MIVRA_EXECUTABLE), arguments);
        return process;
    }

    // Runs to its end; returns standard error.
    QString run(int *exitCode = nullptr)
    {
        auto process = start();
        EXPECT_TRUE(process->waitForFinished(120000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit); // never a crash
        if (exitCode)
            *exitCode = process->exitCode();
        return QString::fromUtf8(process->readAllStandardError());
    }

    static qsizetype position(const QString &log, const QString &line)
    {
        return log.indexOf(line);
    }
};

const QString launchState = QStringLiteral("Sync launch state: off");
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
    EXPECT_GE(position(log, launchState), 0) << qPrintable(log);
    EXPECT_LT(position(log, launchState), position(log, launched));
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
    const bool marked = QTest::qWaitFor(
        [&] {
            QFile file(settings);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("onboardingCompleted=true");
        },
        60000);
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

TEST_F(StartupTest, ASecondInstanceWaitsForTheFirstToEnd)
{
    auto first = start({});
    QString firstLog;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            firstLog += QString::fromUtf8(first->readAllStandardError());
            return firstLog.contains(onboarding);
        },
        60000));
    auto second = start();
    QString log;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            log += QString::fromUtf8(second->readAllStandardError());
            return log.contains(QStringLiteral("Waiting for the predecessor instance to exit"));
        },
        60000));
    ::kill(static_cast<pid_t>(first->processId()), SIGTERM);
    first->waitForFinished();
    firstLog += QString::fromUtf8(first->readAllStandardError());
    ASSERT_TRUE(second->waitForFinished(120000));
    log += QString::fromUtf8(second->readAllStandardError());
    EXPECT_GE(position(log, waited), 0) << qPrintable(log) << qPrintable(firstLog);
    EXPECT_LT(position(log, waited), position(log, launchState));
    EXPECT_LT(position(log, launchState), position(log, launched));
}

TEST_F(StartupTest, TheMainWindowOpensWithoutTheLibrariesOfLaterWork)
{
    QSettings(folder(QStringLiteral("config/mivra/mivra.conf")), QSettings::IniFormat)
        .setValue(QStringLiteral("mivra.onboardingCompleted"), true);
    auto process = start({});
    QString log;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            log += QString::fromUtf8(process->readAllStandardError());
            return log.contains(QStringLiteral("Scene phase: inactive \u2192 active"));
        },
        60000))
        << qPrintable(log);
    QTest::qWait(500); // the launch tasks and the first reads after the first frame
    const QStringList libraries = test::mappedLibraries(process->processId());
    process->kill();
    process->waitForFinished();

    ASSERT_TRUE(test::containsLibrary(libraries, QStringLiteral("libQt6Quick.so"))) << qPrintable(libraries.join(u' '));
    // Each of these is opened by the work that needs it: recordings, pictures, invoice photos,
    // keys in the Secret Service, PDF previews.
    for (const char *later : {"libavcodec", "libheif", "libexiv2", "libopencv_core", "libsecret-1", "libQt6Pdf",
                              "libmivra_imagemetadata", "libmivra_documentgeometry", "libmivra_pdfraster"})
        EXPECT_FALSE(test::containsLibrary(libraries, QString::fromLatin1(later))) << later;
}
