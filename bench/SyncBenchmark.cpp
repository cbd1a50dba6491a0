// The first upload of the large practice (10,000 patients, 100,000 visits) through the sync engine
// and its download to an empty second device, beside the same documents posted by plain
// `_bulk_docs` in batches of 500 (the floor); then the time for one edit on one device to show on
// the other with both engines following the live changes feed, and the peak memory growth of the
// whole run. Against the tests' local server. Prints the times, the ratios (goals: upload at most
// 1.5, download at most 2, live edit within 2 s), the CPU each side spent and the growth (goal:
// under 128 MiB). With MIVRA_TEST_COUCHDB (docs/development.md), against that CouchDB instead.
//   build/<dir>/bench/sync_bench [patients visits]
// With `files`, a practice of large files instead (by default 150 of 10 MiB, then 60 of 20 MiB,
// each set on a server of its own): one process adds them (each file into its row, as the
// application's add does) and uploads them, and a new computer, in another, downloads them; then
// the first renames every row (one field, the file kept) and sends the edits, and the second
// applies them; last the first re-seals every file payload under another practice's key. Prints the
// times, the peak memory growth of the sending and of the receiving computer in each step ("add
// growth", "edit growth" on both, "adoption growth"), each from its own baseline (goal: under
// 128 MiB each), and whether every file arrived byte-equal.
//   build/<dir>/bench/sync_bench files [count:MiB ...]
#include "Crypto/AttachmentCrypto.h"
#include "Crypto/CryptoPrimitives.h"
#include "Database/AppDatabaseProvider.h"
#include "Database/FileKeepingEdit.h"
#include "Database/Sql.h"
#include "Keychain/InMemoryKeychain.h"
#include "LargePractice.h"
#include "Repositories/StoredFilePayload.h"
#include "Sync/Engine/CouchClient.h"
#include "Sync/Engine/CouchSyncEngine.h"
#include "Sync/Engine/DataKeyAdoption.h"
#include "Sync/Engine/SyncError.h"
#include "Sync/Engine/SyncKeys.h"
#include "Sync/SyncRecordStoreSQLite.h"
#include "SyncEngine/SyncTestServer.h"
#include "Tables/SynchronizedTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdio>
#include <cstring>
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

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// The growth of this process's memory from now on: the kernel's high-water mark is brought down
// to what the process holds now, so an earlier peak (the previous set's, the files made for the
// upload) does not hide this one.
class MemoryGrowth
{
public:
    MemoryGrowth()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        m_baseline = residentKiB();
    }
    qint64 mebibytes() const { return (peakResidentKiB() - m_baseline) / 1024; }

private:
    qint64 m_baseline = 0;
};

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
    // An outside server (no pid here) is not measured: its CPU shows as 0.
    explicit CpuMeter(qint64 serverPid)
        : m_serverPid(serverPid)
        , m_client(cpuSeconds())
        , m_server(serverPid ? cpuSeconds(serverPid) : 0)
    {
    }
    CpuSpent spent() const { return {cpuSeconds() - m_client, m_serverPid ? cpuSeconds(m_serverPid) - m_server : 0}; }

private:
    qint64 m_serverPid;
    double m_client;
    double m_server;
};

struct Device {
    QTemporaryDir folder;
    std::unique_ptr<AppDatabaseProvider> provider;
    std::unique_ptr<CouchSyncEngine> engine;

    // In a folder of its own, or at `at` when given.
    Device(const QUrl &server, const QString &database, const QByteArray &syncKey, const QByteArray &dataKey,
           const QString &id, bool automatic, const QString &at = {})
    {
        const QString path = at.isEmpty() ? folder.path() : at;
        provider = std::make_unique<AppDatabaseProvider>(path + QStringLiteral("/mivra.sqlite"), true);
        CouchSyncEngine::Configuration configuration;
        // An outside server's (MIVRA_TEST_COUCHDB) admin signs in: the bench makes its databases.
        configuration.server.address = server;
        configuration.server.address.setUserInfo({});
        configuration.server.database = database;
        configuration.server.user = server.userName().isEmpty() ? QStringLiteral("doctor") : server.userName();
        configuration.password = server.password();
        configuration.syncKey = syncKey;
        configuration.store = std::make_shared<SyncRecordStoreSQLite>(
            provider->dbPool(), SyncRecordStoreSQLite::FileRoots{path + QStringLiteral("/a"), path + QStringLiteral("/i")});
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
            try {
                if (error)
                    std::rethrow_exception(error);
            } catch (const TracedError &traced) {
                std::fprintf(stderr, "a transfer failed: %s\n", qPrintable(traced.safeDescription()));
            } catch (...) {
                std::fprintf(stderr, "a transfer failed\n");
            }
            loop.quit();
        });
        loop.exec();
        lastFailed = failed;
        return clock.elapsed();
    }
    bool lastFailed = false;
};

bool started(const test::SyncTestServer &server)
{
    if (!server.address().isValid())
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
    return server.address().isValid();
}

// A new practice's sync key and data key.
std::pair<QByteArray, QByteArray> newKeys()
{
    return {SyncKeys::deriveSyncKey(CryptoPrimitives::randomBytes(16)), CryptoPrimitives::randomBytes(32)};
}

const QString filesDatabase = QStringLiteral("practice");

// The uploading computer of `files`, in a process of its own: a patient, a visit and `count`
// recordings of `mib` MiB (sealed under the data key, as the file store keeps them) in the database
// at `folder`, all sent. Prints its time and its own peak memory.
int uploadFiles(const QStringList &arguments)
{
    const QUrl server(arguments.value(0));
    const QString folder = arguments.value(1);
    const int count = arguments.value(2).toInt();
    const qint64 size = arguments.value(3).toLongLong() * 1024 * 1024;
    const QByteArray syncKey = QByteArray::fromHex(arguments.value(4).toLatin1());
    const QByteArray dataKey = QByteArray::fromHex(arguments.value(5).toLatin1());
    Device a(server, filesDatabase, syncKey, dataKey, QStringLiteral("a"), false, folder);
    QRandomGenerator random(5);
    const bench::LargePractice practice = a.provider->dbPool().write([&](SQLite::Database &db) {
        return bench::writeLargePractice(db, random, 1, 1, QTimeZone("America/Santo_Domingo"));
    });
    // The files as the file store keeps them, sealed under the data key, and their rows, as the
    // application's add leaves them before the file goes into its row.
    const QString attachmentsRoot = folder + QStringLiteral("/a");
    QDir().mkpath(attachmentsRoot + QStringLiteral("/recordings"));
    QStringList ids;
    {
        QByteArray plain(size, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(plain.data()), plain.size() / qsizetype(sizeof(quint32)));
        for (int i = 0; i < count; ++i) {
            std::memcpy(plain.data(), &i, sizeof i); // every file differs
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            const QString storagePath = QStringLiteral("recordings/%1.m4a").arg(id.toUpper());
            QFile sealed(attachmentsRoot + QLatin1Char('/') + storagePath);
            if (!sealed.open(QIODevice::WriteOnly) || sealed.write(AttachmentCrypto::encrypt(plain, dataKey)) < 0) {
                std::fprintf(stderr, "could not write a file\n");
                return 1;
            }
            a.provider->dbPool().write([&](SQLite::Database &db) {
                return Sql::execute(db,
                                    "INSERT INTO visit_attachments (id, visitId, patientId, filename, fileSize, contentType, createdAt,"
                                    " storagePath, kind) VALUES (?, ?, ?, 'recording.m4a', ?, 'audio/mp4',"
                                    " '2026-03-02 10:00:00.000', ?, 'general')",
                                    {id, QString::fromStdString(practice.visitIds.front()),
                                     QString::fromStdString(practice.patientIds.front()), size, storagePath});
            });
            ids << id;
        }
    }
    {
        const MemoryGrowth growth;
        for (const QString &id : ids)
            StoredFilePayload::store(a.provider->dbPool(), "visit_attachments", QUuid::fromString(id), attachmentsRoot);
        std::printf("  add growth of the sending computer (each file into its row): %lld MiB (goal < 128)\n",
                    (long long)growth.mebibytes());
    }
    const MemoryGrowth growth;
    const qint64 upload = a.run(&CouchSyncEngine::sendAllChanges);
    std::printf("  upload: %.1f s; peak memory growth of the sending computer: %lld MiB (goal < 128)\n", double(upload) / 1000,
                (long long)growth.mebibytes());
    return a.lastFailed ? 1 : 0;
}

// The sending computer of `files` again: one field of every row with a file changed (a rename,
// the file kept as it is), then the changes sent. Prints the edit's own peak memory.
int editFiles(const QStringList &arguments)
{
    const QUrl server(arguments.value(0));
    const QString folder = arguments.value(1);
    const QByteArray syncKey = QByteArray::fromHex(arguments.value(2).toLatin1());
    const QByteArray dataKey = QByteArray::fromHex(arguments.value(3).toLatin1());
    Device a(server, filesDatabase, syncKey, dataKey, QStringLiteral("a"), false, folder);
    const QStringList ids = a.provider->dbPool().read([](SQLite::Database &db) {
        return Sql::fetchTexts(db, "SELECT id FROM visit_attachments");
    });
    {
        const MemoryGrowth growth;
        for (const QString &id : ids)
            a.provider->dbPool().write([&](SQLite::Database &db) {
                FileKeepingEdit::runById(db, QStringLiteral("visit_attachments"), QStringLiteral("icloudFilePayload"), id, [&] {
                    Sql::execute(db, "UPDATE visit_attachments SET filename = 'renamed.m4a' WHERE id = ?", {id});
                });
            });
        std::printf("  edit growth of the sending computer (one field of each row): %lld MiB (goal < 128)\n",
                    (long long)growth.mebibytes());
    }
    const qint64 sent = a.run(&CouchSyncEngine::sendAllChanges);
    std::printf("  edits sent: %.1f s\n", double(sent) / 1000);
    {
        // The computer then joins another practice: every file payload re-sealed under its key
        // (after the edits were sent, so the receiving computer's files stay as they were).
        InMemoryKeychain keychain;
        AttachmentCrypto::installDataKey(keychain, dataKey);
        const MemoryGrowth growth;
        const DataKeyAdoption::Result adopted =
            DataKeyAdoption(keychain, a.provider->dbPool(), {}).adopt(dataKey, CryptoPrimitives::randomBytes(32));
        std::printf("  adoption growth of the sending computer (%d payloads re-sealed under another key): %lld MiB (goal < 128)\n",
                    adopted.payloadsResealed, (long long)growth.mebibytes());
    }
    std::fflush(stdout);
    return a.lastFailed ? 1 : 0;
}

// The receiving computer of `files` again, fetching the edits of rows whose files it holds.
int fetchEdits(const QStringList &arguments)
{
    const QUrl server(arguments.value(0));
    const QString folder = arguments.value(1);
    const QByteArray syncKey = QByteArray::fromHex(arguments.value(2).toLatin1());
    const QByteArray dataKey = QByteArray::fromHex(arguments.value(3).toLatin1());
    const MemoryGrowth growth;
    Device b(server, filesDatabase, syncKey, dataKey, QStringLiteral("b"), false, folder);
    const qint64 fetched = b.run(&CouchSyncEngine::fetchAllChanges);
    const qint64 renamed = b.provider->dbPool().read([](SQLite::Database &db) {
        return Sql::fetchInteger(db, "SELECT count(*) FROM visit_attachments WHERE filename = 'renamed.m4a'");
    });
    std::printf("  edits applied on the receiving computer: %lld rows in %.1f s; edit growth of the receiving computer: %lld MiB"
                " (goal < 128)\n",
                (long long)renamed, double(fetched) / 1000, (long long)growth.mebibytes());
    std::fflush(stdout);
    return b.lastFailed ? 1 : 0;
}

// The downloading computer of `files`, in a process of its own, so that what an earlier set left
// in this process's heap (kept by the allocator, not given back) does not take this set's growth
// unseen: a new computer at `folder` fetching everything. Prints its time, the CPU it and the
// server spent, and its own peak memory.
int downloadFiles(const QStringList &arguments)
{
    const QUrl server(arguments.value(0));
    const QString folder = arguments.value(1);
    const QByteArray syncKey = QByteArray::fromHex(arguments.value(2).toLatin1());
    const QByteArray dataKey = QByteArray::fromHex(arguments.value(3).toLatin1());
    const qint64 serverPid = arguments.value(4).toLongLong();
    const MemoryGrowth growth;
    Device b(server, filesDatabase, syncKey, dataKey, QStringLiteral("b"), false, folder);
    const CpuMeter meter(serverPid);
    const qint64 download = b.run(&CouchSyncEngine::fetchAllChanges);
    const CpuSpent cpu = meter.spent();
    std::printf("  download to a new computer: %.1f s (CPU seconds: this process %.1f, server %.1f)\n", double(download) / 1000,
                cpu.client, cpu.server);
    std::printf("  peak memory growth of the receiving computer: %lld MiB (goal < 128)\n", (long long)growth.mebibytes());
    std::fflush(stdout);
    return b.lastFailed ? 1 : 0;
}

// The SHA-256 of every attachment's file payload, by row id, read one at a time.
QHash<QString, QByteArray> payloadDigests(DatabasePool &pool)
{
    const QStringList ids = pool.read([](SQLite::Database &db) {
        QStringList all;
        SQLite::Statement query(db, "SELECT id FROM visit_attachments");
        while (query.executeStep())
            all << QString::fromStdString(query.getColumn(0).getString());
        return all;
    });
    QHash<QString, QByteArray> digests;
    for (const QString &id : ids)
        digests.insert(id, pool.read([&](SQLite::Database &db) {
            SQLite::Statement query(db, "SELECT icloudFilePayload FROM visit_attachments WHERE id = ?");
            query.bind(1, id.toStdString());
            if (!query.executeStep() || query.getColumn(0).isNull())
                return QByteArray();
            return CryptoPrimitives::sha256(QByteArray::fromRawData(static_cast<const char *>(query.getColumn(0).getBlob()),
                                                                    query.getColumn(0).getBytes()));
        }));
    return digests;
}

int files(const QStringList &sets)
{
    // The test server keeps every file in its memory.
    qputenv("NODE_OPTIONS", "--max-old-space-size=12288");
    int failures = 0;
    for (const QString &set : sets.isEmpty() ? QStringList{QStringLiteral("150:10"), QStringLiteral("60:20")} : sets) {
        const int count = set.section(QLatin1Char(':'), 0, 0).toInt();
        const int mib = set.section(QLatin1Char(':'), 1, 1).toInt();
        std::printf("%d files of %d MiB:\n", count, mib);
        std::fflush(stdout);
        test::SyncTestServer server;
        if (!started(server))
            return 1;
        const auto [syncKey, dataKey] = newKeys();
        QTemporaryDir uploader;
        QProcess upload;
        upload.setProcessChannelMode(QProcess::ForwardedChannels);
        upload.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("upload-files"), server.address().toString(), uploader.path(), QString::number(count),
                      QString::number(mib), QString::fromLatin1(syncKey.toHex()), QString::fromLatin1(dataKey.toHex())});
        // One field of every row edited on the sending computer, then applied on the receiving one.
        const auto step = [&](const QString &command, const QString &at) {
            QProcess process;
            process.setProcessChannelMode(QProcess::ForwardedChannels);
            process.start(QCoreApplication::applicationFilePath(), {command, server.address().toString(), at,
                                                                    QString::fromLatin1(syncKey.toHex()), QString::fromLatin1(dataKey.toHex())});
            const bool done = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
            if (!done)
                std::fprintf(stderr, "%s failed\n", qPrintable(command));
            return done;
        };
        if (!upload.waitForFinished(-1) || upload.exitCode() != 0) {
            // The test server keeps each file in its memory as one string, which holds less than
            // 1 GB of base64: the edit is still measured on the sending computer.
            std::fprintf(stderr, "the upload failed\n");
            step(QStringLiteral("edit-files"), uploader.path());
            ++failures;
            continue;
        }

        QTemporaryDir downloader;
        QProcess download;
        download.setProcessChannelMode(QProcess::ForwardedChannels);
        download.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("download-files"), server.address().toString(), downloader.path(),
                        QString::fromLatin1(syncKey.toHex()), QString::fromLatin1(dataKey.toHex()), QString::number(server.pid())});
        bool downloaded = download.waitForFinished(-1) && download.exitStatus() == QProcess::NormalExit && download.exitCode() == 0;
        if (!downloaded)
            std::fprintf(stderr, "the download failed\n");

        downloaded = step(QStringLiteral("edit-files"), uploader.path()) && step(QStringLiteral("fetch-edits"), downloader.path()) && downloaded;

        AppDatabaseProvider sent(uploader.filePath(QStringLiteral("mivra.sqlite")), true);
        AppDatabaseProvider received(downloader.filePath(QStringLiteral("mivra.sqlite")), true);
        const QHash<QString, QByteArray> expected = payloadDigests(sent.dbPool());
        const QHash<QString, QByteArray> arrived = payloadDigests(received.dbPool());
        const bool equal = expected.size() == count && arrived == expected;
        failures += equal && downloaded ? 0 : 1;
        int same = 0;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            same += arrived.value(it.key()) == it.value() ? 1 : 0;
        std::printf("  files byte-equal: %d of %d\n", same, count);
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}

// Every document of `from` (attachments inline), posted to `to` in batches of 500 with plain
// `_bulk_docs`: milliseconds of the posting alone.
qint64 floorUpload(const SyncServerSettings &server, const QString &from, const QString &to, qint64 serverPid, CpuSpent &cpu)
{
    SyncServerSettings source = server, target = server;
    source.database = from;
    target.database = to;
    const QString password = server.address.password();
    source.address.setUserInfo({});
    target.address.setUserInfo({});
    CouchClient read(source, password), write(target, password);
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
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.value(0) == QLatin1String("upload-files"))
        return uploadFiles(arguments.mid(1));
    if (arguments.value(0) == QLatin1String("download-files"))
        return downloadFiles(arguments.mid(1));
    if (arguments.value(0) == QLatin1String("edit-files"))
        return editFiles(arguments.mid(1));
    if (arguments.value(0) == QLatin1String("fetch-edits"))
        return fetchEdits(arguments.mid(1));
    if (arguments.value(0) == QLatin1String("files"))
        return files(arguments.mid(1));
    const int patients = argc > 2 ? std::atoi(argv[1]) : 10000;
    const int visits = argc > 2 ? std::atoi(argv[2]) : 100000;
    test::SyncTestServer server;
    if (!started(server))
        return 1;
    const auto [syncKey, dataKey] = newKeys();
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
    settings.user = server.address().userName().isEmpty() ? QStringLiteral("doctor") : server.address().userName();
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
