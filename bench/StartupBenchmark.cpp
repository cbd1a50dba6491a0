// Time from process start to the main window's first frame, with a practice of 10,000 patients
// and 100,000 visits, beside a bare Qt Quick window with one Text started the same way in the
// same run; prints both medians, their ratio (goal: at most 1.5, and at most 50 MiB) and the peak memory of each.
// For reference it also starts a plain Qt Quick Controls window of the main window's shape: the part
// of the gap the toolkit takes before the application does anything.
#include "LargePractice.h"

#include "Database/AppDatabaseProvider.h"
#include "Database/DatabasePool.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using namespace mivra;

constexpr int kPatients = 10000;
constexpr int kVisits = 100000;
constexpr int kRuns = 7;

struct Launch {
    double milliseconds;
    qint64 peakKiB;
};

// Private folders for the application: its data, settings, keys and lock never touch the user's.
QProcessEnvironment privateEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const std::pair<const char *, const char *> folders[] = {
        {"HOME", ""}, {"XDG_DATA_HOME", "/data"}, {"XDG_CONFIG_HOME", "/config"},
        {"XDG_CACHE_HOME", "/cache"}, {"XDG_RUNTIME_DIR", "/runtime"},
    };
    for (const auto &[variable, folder] : folders) {
        const QString path = home + QLatin1String(folder);
        QDir().mkpath(path);
        environment.insert(QString::fromLatin1(variable), path);
    }
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // No session bus: the shortcuts service and the keyring stay out of the measurement.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + home + QStringLiteral("/no-bus"));
    if (!environment.contains(QStringLiteral("DISPLAY")) && !environment.contains(QStringLiteral("WAYLAND_DISPLAY")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// The practice where the application keeps it, and the onboarding already done, so the launch
// opens the main window over it.
void preparePractice(const QString &home)
{
    const QString dataFolder = home + QStringLiteral("/data/mivra/mivra");
    QDir().mkpath(dataFolder);
    {
        AppDatabaseProvider provider(dataFolder + QStringLiteral("/mivra.sqlite"), false);
        QRandomGenerator random(20261213);
        provider.dbPool().write([&](SQLite::Database &db) {
            bench::writeLargePractice(db, random, kPatients, kVisits, QTimeZone("America/Santo_Domingo"));
        });
        provider.dbPool().writeWithoutTransaction([](SQLite::Database &db) { db.exec("ANALYZE"); });
    }
    QSettings settings(home + QStringLiteral("/config/mivra/mivra.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("mivra.onboardingCompleted"), true);
}

// Starts the program and waits for its "first-frame <KiB>" line.
std::optional<Launch> launch(const QString &program, const QStringList &arguments,
                             const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray output;
    while (!output.contains('\n') && process.waitForReadyRead(60000))
        output += process.readAllStandardOutput();
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    process.waitForFinished(30000);
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("first-frame "))
            return Launch{elapsed, line.mid(12).trimmed().toLongLong()};
    }
    std::fprintf(stderr, "%s gave no first frame\n", qPrintable(program));
    return std::nullopt;
}

// The machine's one-minute load average, as /proc/loadavg gives it: the bench shares the machine.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll().split(' ').value(0));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // `startup_bench FOLDER` keeps the practice in FOLDER (filled on the first run), so a profiler
    // can start the application over it by hand.
    QTemporaryDir temporary;
    const QString home = argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() : temporary.path();
    if (!QFile::exists(home + QStringLiteral("/data/mivra/mivra/mivra.sqlite"))) {
        std::fprintf(stderr, "Filling %d patients, %d visits...\n", kPatients, kVisits);
        preparePractice(home);
    }
    const QProcessEnvironment environment = privateEnvironment(home);

    const QString mivra = QStringLiteral(MIVRA_EXECUTABLE);
    const QString bare = QStringLiteral(BARE_WINDOW_EXECUTABLE);
    // One unmeasured start each, so both meet warm file caches.
    const QStringList controlsWindow{QStringLiteral("--controls")};
    if (!launch(mivra, {QStringLiteral("--report-first-frame")}, environment) || !launch(bare, {}, environment)
        || !launch(bare, controlsWindow, environment))
        return 1;

    const QString loadBefore = loadAverage();
    std::vector<double> mivraTimes, bareTimes, controlsTimes;
    qint64 mivraPeak = 0, barePeak = 0, controlsPeak = 0;
    for (int run = 0; run < kRuns; ++run) { // interleaved, so load on the machine hits both alike
        const std::optional<Launch> app = launch(mivra, {QStringLiteral("--report-first-frame")}, environment);
        const std::optional<Launch> yardstick = launch(bare, {}, environment);
        const std::optional<Launch> toolkit = launch(bare, controlsWindow, environment);
        if (!app || !yardstick || !toolkit)
            return 1;
        controlsTimes.push_back(toolkit->milliseconds);
        controlsPeak = std::max(controlsPeak, toolkit->peakKiB);
        mivraTimes.push_back(app->milliseconds);
        bareTimes.push_back(yardstick->milliseconds);
        mivraPeak = std::max(mivraPeak, app->peakKiB);
        barePeak = std::max(barePeak, yardstick->peakKiB);
    }
    const double app = median(mivraTimes);
    const double yardstick = median(bareTimes);
    std::printf("main window, %d patients / %d visits: %8.1f ms to first frame, peak %6.1f MiB\n", kPatients,
                kVisits, app, double(mivraPeak) / 1024);
    std::printf("bare window with one Text:             %8.1f ms to first frame, peak %6.1f MiB\n", yardstick,
                double(barePeak) / 1024);
    const double toolkit = median(controlsTimes);
    std::printf("Qt Quick Controls window, same shape:  %8.1f ms to first frame, peak %6.1f MiB (ratio %.2f)\n",
                toolkit, double(controlsPeak) / 1024, toolkit / yardstick);
    std::printf("ratio %.2f (goal: at most 1.50 and 50 MiB), medians of %d interleaved starts, load average %s -> %s\n",
                app / yardstick, kRuns, qPrintable(loadBefore), qPrintable(loadAverage()));
    return 0;
}
