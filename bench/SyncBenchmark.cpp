// The first upload of the large practice (10,000 patients, 100,000 visits) through the sync engine
// and its download to an empty second device, beside the same documents posted by plain
// `_bulk_docs` in batches of 500 (the floor); then the time for one edit on one device to show on
// the other with both engines following the live changes feed, and the peak memory growth of the
// whole run. Against the tests' local server. Prints the times, the ratios (goals: upload at most
// 1.5, download at most 2, live edit within 2 s), the CPU each side spent and the growth (goal:
// under 128 MiB).
//   build/<dir>/bench/sync_bench [patients visits]
#include "Crypto/CryptoPrimitives.h"
#include "Database/AppDatabaseProvider.h"
#include "Database/Sql.h"
#include "LargePractice.h"
#include "Sync/Engine/CouchClient.h"
#include "Sync/Engine/CouchSyncEngine.h"
#include "Sync/Engine/SyncKeys.h"
#include "Sync/SyncRecordStoreSQLite.h"
#include "SyncEngine/SyncTestServer.h"
#include "Tables/SynchronizedTables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <SQLiteCpp/Database.h>

#include <cstdio>
#include <unistd.h>
#include <memory>

namespace {

using namespace mivra;

qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// CPU seconds (user and system) a process has used so far: this one for 0. On a loaded machine the
// wall times vary with the load; the CPU each side spends does not.
double cpuSeconds(qint64 pid = 0)
{
    QFile stat(pid ? QStringLiteral("/proc/%1/stat").arg(pid) : QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command's closing parenthesis, from the state (field 3) on.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// CPU seconds of this process and of the server over a stretch of the run.
struct CpuSpent {
    double client = 0;
    double server = 0;
};

class CpuMeter
{
public:
    explicit CpuMeter(qint64 serverPid)
        : m_serverPid(serverPid)
        , m_client(cpuSeconds())
        , m_server(cpuSeconds(serverPid))
    {
    }
    CpuSpent spent() const { return {cpuSeconds() - m_client, cpuSeconds(m_serverPid) - m_server}; }

private:
    qint64 m_serverPid;
    double m_client;
    double m_server;
};

struct Device {
    QTemporaryDir folder;
    std::unique_ptr<AppDatabaseProvider> provider;
    std::unique_ptr<CouchSyncEngine> engine;

    Device(const QUrl &server, const QString &database, const QByteArray &syncKey, const QByteArray &dataKey,
           const QString &id, bool automatic)
    {
        provider = std::make_unique<AppDatabaseProvider>(folder.filePath(QStringLiteral("mivra.sqlite")), true);
        CouchSyncEngine::Configuration configuration;
        configuration.server.address = server;
        configuration.server.database = database;
        configuration.server.user = QStringLiteral("doctor");
        configuration.syncKey = syncKey;
        configuration.store = std::make_shared<SyncRecordStoreSQLite>(
            provider->dbPool(), SyncRecordStoreSQLite::FileRoots{folder.filePath(QStringLiteral("a")), folder.filePath(QStringLiteral("i"))});
        configuration.deviceId = id;
        for (const SynchronizedTable *table : synchronizedTables())
            configuration.tables.append(table->tableName());
        configuration.localDataKey = [dataKey] { return dataKey; };
        configuration.automatic = automatic;
        configuration.pollInterval = std::chrono::milliseconds(250);
        engine = std::make_unique<CouchSyncEngine>(configuration);
        engine->start();
    }

    // Milliseconds of one send or fetch to its end.
    qint64 run(void (CouchSyncEngine::*operation)(SyncEngine::Completion))
    {
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        bool failed = false;
        (engine.get()->*operation)([&](std::exception_ptr error) {
            failed = bool(error);
            loop.quit();
        });
        loop.exec();
        if (failed)
            std::fprintf(stderr, "a transfer failed\n");
        return clock.elapsed();
    }
};

// Every document of `from` (attachments inline), posted to `to` in batches of 500 with plain
// `_bulk_docs`: milliseconds of the posting alone.
qint64 floorUpload(const SyncServerSettings &server, const QString &from, const QString &to, qint64 serverPid, CpuSpent &cpu)
{
    SyncServerSettings source = server, target = server;
    source.database = from;
    target.database = to;
    CouchClient read(source, {}), write(target, {});
    write.request("PUT", {});
    std::vector<QJsonArray> batches;
    QJsonValue since = 0;
    for (;;) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("include_docs"), QStringLiteral("true"));
        query.addQueryItem(QStringLiteral("attachments"), QStringLiteral("true"));
        query.addQueryItem(QStringLiteral("limit"), QStringLiteral("500"));
        query.addQueryItem(QStringLiteral("since"), since.isString() ? since.toString() : QString::number(since.toInteger()));
        const QJsonObject page = read.getJson(QStringLiteral("_changes"), query).object();
        const QJsonArray results = page.value(QStringLiteral("results")).toArray();
        if (results.isEmpty())
            break;
        QJsonArray batch;
        for (const QJsonValue &result : results)
            batch.append(result.toObject().value(QStringLiteral("doc")));
        batches.push_back(batch);
        since = page.value(QStringLiteral("last_seq"));
    }
    QElapsedTimer clock;
    clock.start();
    const CpuMeter meter(serverPid);
    for (const QJsonArray &batch : batches)
        write.postJson(QStringLiteral("_bulk_docs"),
                       QJsonDocument(QJsonObject{{QStringLiteral("new_edits"), false}, {QStringLiteral("docs"), batch}}));
    cpu = meter.spent();
    return clock.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int patients = argc > 2 ? std::atoi(argv[1]) : 10000;
    const int visits = argc > 2 ? std::atoi(argv[2]) : 100000;
    test::SyncTestServer server;
    if (!server.address().isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    const QByteArray syncKey = SyncKeys::deriveSyncKey(CryptoPrimitives::randomBytes(16));
    const QByteArray dataKey = CryptoPrimitives::randomBytes(32);
    const QString database = QStringLiteral("practice");

    Device a(server.address(), database, syncKey, dataKey, QStringLiteral("a"), false);
    QRandomGenerator random(7);
    a.provider->dbPool().write([&](SQLite::Database &db) {
        bench::writeLargePractice(db, random, patients, visits, QTimeZone("America/Santo_Domingo"));
        return 0;
    });
    const qint64 baseline = peakResidentKiB();

    const CpuMeter uploadMeter(server.pid());
    const qint64 upload = a.run(&CouchSyncEngine::sendAllChanges);
    const CpuSpent uploadCpu = uploadMeter.spent();
    Device b(server.address(), database, syncKey, dataKey, QStringLiteral("b"), false);
    const CpuMeter downloadMeter(server.pid());
    const qint64 download = b.run(&CouchSyncEngine::fetchAllChanges);
    const CpuSpent downloadCpu = downloadMeter.spent();
    const qint64 growth = peakResidentKiB() - baseline;

    SyncServerSettings settings;
    settings.address = server.address();
    settings.user = QStringLiteral("doctor");
    CpuSpent floorCpu;
    const qint64 floor = floorUpload(settings, database, QStringLiteral("floor"), server.pid(), floorCpu);

    // One edit, both engines on their own and following the live feed.
    a.engine.reset();
    b.engine.reset();
    Device liveA(server.address(), QStringLiteral("live"), syncKey, dataKey, QStringLiteral("la"), true);
    Device liveB(server.address(), QStringLiteral("live"), syncKey, dataKey, QStringLiteral("lb"), true);
    QRandomGenerator liveRandom(11);
    const bench::LargePractice one = liveA.provider->dbPool().write([&](SQLite::Database &db) {
        return bench::writeLargePractice(db, liveRandom, 1, 1, QTimeZone("America/Santo_Domingo"));
    });
    const QString visit = QString::fromStdString(one.visitIds.front());
    const auto notesOnB = [&] {
        return liveB.provider->dbPool().read([&](SQLite::Database &db) {
            return Sql::fetchOptionalText(db, "SELECT notes FROM visitRecord WHERE id = ?", {visit});
        });
    };
    const auto waitFor = [&](const std::function<bool()> &done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 60000) {
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return clock.elapsed();
    };
    waitFor([&] { return notesOnB().has_value(); });
    liveA.provider->dbPool().write([&](SQLite::Database &db) {
        return Sql::execute(db, "UPDATE visitRecord SET notes = 'edited' WHERE id = ?", {visit});
    });
    const qint64 live = waitFor([&] { return notesOnB() == QStringLiteral("edited"); });

    std::printf("first upload: %lld ms, download: %lld ms, plain _bulk_docs of the same documents: %lld ms\n",
                (long long)upload, (long long)download, (long long)floor);
    std::printf("upload / floor: %.2f (goal <= 1.5), download / floor: %.2f (goal <= 2)\n", double(upload) / double(floor),
                double(download) / double(floor));
    std::printf("CPU seconds (this process + server): upload %.1f + %.1f, download %.1f + %.1f, floor %.1f + %.1f\n",
                uploadCpu.client, uploadCpu.server, downloadCpu.client, downloadCpu.server, floorCpu.client, floorCpu.server);
    std::printf("one edit seen on the other device after %lld ms (goal <= 2000)\n", (long long)live);
    std::printf("peak memory growth: %lld MiB (goal < 128)\n", (long long)(growth / 1024));
    return 0;
}
