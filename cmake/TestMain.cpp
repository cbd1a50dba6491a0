// Entry point of every test executable. It pins what tests must not inherit from the machine: the
// time zone, the locale, and every folder (home, XDG data, config, cache, runtime), which point into
// the build folder so nothing ever touches the user's own data, keys or settings. Each test program
// (and each CTest entry of one, told apart by MIVRA_TEST_INSTANCE) gets a home of its own, so programs
// that CTest runs side by side never share settings, keys or files.
#include "BuildPaths.h"
#include "TestLocale.h"
#include "TestWatchdog.h"
#ifdef MIVRA_TEST_QML
#include "UIKit/UIKit.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QThreadPool>

#include <gtest/gtest.h>
#include <openssl/crypto.h>

namespace {

void pinEnvironment(const char *program)
{
    QString home = mivra::test::inBuild(QStringLiteral(MIVRA_TEST_HOME)) + QLatin1Char('/')
        + QFileInfo(QFile::decodeName(program)).fileName();
    if (const QByteArray instance = qgetenv("MIVRA_TEST_INSTANCE"); !instance.isEmpty())
        home += QLatin1Char('-') + QString::fromUtf8(instance);
    mivra::test::pinTimeZoneAndLocale();
    // A screen as large as a desktop's: windows open within the screen's room, and the offscreen
    // platform's own 800 × 600 screen would shrink them below the sizes the tests show.
    const QString screenConfig = home + QStringLiteral("/offscreen-screen.json");
    QDir().mkpath(home);
    if (QFile file(screenConfig); file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true,
                        "screens": [{"name": "offscreen", "x": 0, "y": 0, "width": 3200, "height": 2000,
                        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screenConfig));
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The application's modules, which it opens at first use, as this build made them.
    qputenv("MIVRA_MODULE_DIR", QFile::encodeName(mivra::test::inBuild(QStringLiteral(MIVRA_TEST_MODULE_DIR))));
#ifdef MIVRA_TEST_SCALE_FACTOR
    // Screenshot tests draw at a fixed device pixel ratio, whatever the machine's screen.
    qputenv("QT_SCALE_FACTOR", MIVRA_TEST_SCALE_FACTOR);
#endif
    const std::pair<const char *, const char *> folders[] = {
        {"HOME", "home"},          {"XDG_DATA_HOME", "data"},       {"XDG_CONFIG_HOME", "config"},
        {"XDG_CACHE_HOME", "cache"}, {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto &[variable, folder] : folders) {
        const QString path = home + QLatin1Char('/') + QLatin1String(folder);
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    }
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

int main(int argc, char **argv)
{
    // OpenSSL keeps state for each thread that uses it (its random generators, its error queue),
    // which a thread frees as it exits. Qt's QThread::wait(), and so the pool's waitForDone(),
    // returns before that: on busy cores a pool thread can still be on its way out when main
    // returns and OpenSSL's own at-exit clean-up takes the library apart, and that thread's state
    // is then lost and reported as a leak. The library's state is left to the process's end
    // instead, where it is all still reachable; the leaks of objects we make remain reported.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    pinEnvironment(argv[0]);
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("com.mivra.tests"));
    QCoreApplication::setApplicationName(QStringLiteral("mivra-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    mivra::test::TestWatchdog::install();
    const int status = RUN_ALL_TESTS();
#ifdef MIVRA_TEST_QML
    // What the tests' windows drew goes before leak detection looks.
    mivra::UIKit::releaseUnusedTextures();
#endif
    // Work a test left on the shared pool (a preview still rendering text) ends while the
    // application, whose platform and fonts it may use, still exists.
    QThreadPool::globalInstance()->waitForDone();
    return status;
}
