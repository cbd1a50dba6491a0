// Entry point of every test executable. It pins what tests must not inherit from the machine: the
// time zone, the locale, and every folder (home, XDG data, config, cache, runtime), which point into
// the build folder so nothing ever touches the user's own data, keys or settings.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <ctime>

namespace {

void pinEnvironment()
{
    const QString home = QStringLiteral(MIVRA_TEST_HOME);
    qputenv("TZ", "America/Santo_Domingo");
    tzset();
    qputenv("LANG", "C.UTF-8");
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MIVRA_RUNNING_TESTS", "1");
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
    pinEnvironment();
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("com.mivra.tests"));
    QCoreApplication::setApplicationName(QStringLiteral("mivra-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
