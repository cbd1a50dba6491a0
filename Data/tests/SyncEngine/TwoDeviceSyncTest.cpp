#include "Crypto/AttachmentCrypto.h"
#include "Crypto/CryptoPrimitives.h"
#include "Database/DatabaseBackupManager.h"
#include "Database/DatabaseDate.h"
#include "Database/Sql.h"
#include "Sync/Engine/CouchReplicator.h"
#include "Sync/Engine/SyncError.h"
#include "Sync/Engine/SyncHooksBinding.h"
#include "Sync/Engine/SyncKeys.h"
#include "Sync/Engine/SyncMetrics.h"
#include "Sync/ICloudFileMaterializer.h"
#include "Sync/PracticeRows.h"
#include "SyncEngine/SyncDevice.h"
#include "SyncEngine/SyncTestServer.h"
#include "Tables/SynchronizedTables.h"
#include "LogCapture.h"
#include "TestSupport/SynchronizedRowFixtures.h"
#include "Waiting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <mutex>

using namespace mivra;
using namespace mivra::test;

namespace {

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The row as the synchronised table reads it; nothing when it is absent.
std::optional<SynchronizedRow> readRow(DatabasePool &pool, const QString &tableName, const QString &id)
{
    const SynchronizedTable &table = *synchronizedTable(tableName);
    return pool.read([&](SQLite::Database &db) -> std::optional<SynchronizedRow> {
        SQLite::Statement query(db, (QStringLiteral("SELECT ") + table.selectList() + QStringLiteral(" FROM ")
                                     + quotedIdentifier(tableName) + QStringLiteral(" WHERE id = ?"))
                                        .toStdString());
        query.bind(1, id.toStdString());
        if (!query.executeStep())
            return std::nullopt;
        return table.decode(query);
    });
}

void expectSameRow(SyncDevice &a, SyncDevice &b, const QString &table, const QString &id)
{
    const auto left = readRow(a.pool(), table, id);
    const auto right = readRow(b.pool(), table, id);
    ASSERT_TRUE(left.has_value()) << table.toStdString();
    ASSERT_TRUE(right.has_value()) << table.toStdString();
    EXPECT_TRUE(*left == *right) << table.toStdString();
}

void expectOk(const std::exception_ptr &error)
{
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
}

std::optional<SyncError> syncError(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const SyncError &e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

// Straight to the server, as a hostile server (or anyone with its disk) could change documents.
QJsonDocument serverCall(const QUrl &server, const QByteArray &method, const QString &path, const QByteArray &body = {},
                         const QString &query = {}, const QString &database = SyncDevice::database)
{
    QNetworkAccessManager network;
    QUrl url = server;
    url.setUserInfo({});
    url.setPath(QLatin1Char('/') + database + QLatin1Char('/') + path);
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // CouchDB gives some answers (open_revs) as multipart unless JSON is asked for.
    request.setRawHeader("Accept", "application/json");
    if (!server.userName().isEmpty()) // an outside server: as its admin
        request.setRawHeader("Authorization",
                             "Basic " + (server.userName() + QLatin1Char(':') + server.password()).toUtf8().toBase64());
    QNetworkReply *reply = network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonDocument answer = QJsonDocument::fromJson(reply->readAll());
    delete reply;
    return answer;
}

QJsonObject serverDocument(const QUrl &server, const QString &id)
{
    return serverCall(server, "GET", id, {}, QStringLiteral("attachments=true"))
        .object();
}

// Puts a document as the server's own edit: a new revision on top of the one it holds.
void forgeDocument(const QUrl &server, QJsonObject document, const QString &hash)
{
    const QString rev = document.value(QStringLiteral("_rev")).toString();
    const qint64 generation = rev.left(rev.indexOf(QLatin1Char('-'))).toLongLong();
    const QString parent = rev.mid(rev.indexOf(QLatin1Char('-')) + 1);
    document.insert(QStringLiteral("_rev"), QString::number(generation + 1) + QLatin1Char('-') + hash);
    document.insert(QStringLiteral("_revisions"),
                    QJsonObject{{QStringLiteral("start"), generation + 1}, {QStringLiteral("ids"), QJsonArray{hash, parent}}});
    serverCall(server, "POST", QStringLiteral("_bulk_docs"),
               QJsonDocument(QJsonObject{{QStringLiteral("new_edits"), false}, {QStringLiteral("docs"), QJsonArray{document}}})
                   .toJson());
}

struct TwoDeviceSyncTest : ::testing::Test {
    SyncTestServer server;
    QByteArray syncKey = SyncKeys::deriveSyncKey(CryptoPrimitives::randomBytes(16));
    QByteArray dataKey = CryptoPrimitives::randomBytes(32);
    std::unique_ptr<SyncDevice> a;
    std::unique_ptr<SyncDevice> b;

    void SetUp() override
    {
        ASSERT_TRUE(server.address().isValid()) << server.error().toStdString();
        a = makeDevice(QStringLiteral("device-a"));
        b = makeDevice(QStringLiteral("device-b"));
    }

    SyncDevice::Options options(const QString &id) const
    {
        SyncDevice::Options result;
        result.server = server.address();
        result.user = server.memberUser();
        result.password = server.memberPassword();
        result.syncKey = syncKey;
        result.dataKey = dataKey;
        result.deviceId = id;
        return result;
    }

    std::unique_ptr<SyncDevice> makeDevice(const QString &id) { return std::make_unique<SyncDevice>(options(id)); }

    void write(SyncDevice &device, const std::function<void(SQLite::Database &)> &body)
    {
        device.pool().write([&](SQLite::Database &db) {
            body(db);
            return 0;
        });
    }

    // `count` files of `size` random bytes sealed with the practice's key, by new invoice id.
    QHash<QString, QByteArray> sealedInvoiceFiles(int count, int size) const
    {
        QHash<QString, QByteArray> files;
        for (int i = 0; i < count; ++i)
            files.insert(newId(), AttachmentCrypto::encrypt(CryptoPrimitives::randomBytes(size), dataKey));
        return files;
    }

    // A patient, a visit of theirs and an invoice of the visit holding each of `files` (by invoice
    // id), written on `device`.
    void writeInvoicesHolding(SyncDevice &device, const QString &patient, const QString &visit, const QHash<QString, QByteArray> &files)
    {
        write(device, [&](SQLite::Database &db) {
            insertPatient(db, patient, QStringLiteral("Paciente"));
            insertVisit(db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"));
            for (auto it = files.cbegin(); it != files.cend(); ++it)
                insertInvoiceHolding(db, it.key(), visit, patient, it.value());
        });
    }

    // A copy of the practice's database as a backup takes it: every document, and the devices'
    // checkpoints as they stand.
    struct ServerCopy {
        QString database;
        std::vector<std::pair<QString, QJsonObject>> checkpoints;
    };

    ServerCopy copyServer()
    {
        ServerCopy copy{QStringLiteral("backup"), {}};
        EXPECT_TRUE(server.replicate(SyncDevice::database, copy.database));
        for (const QString &device : {QStringLiteral("device-a"), QStringLiteral("device-b")}) {
            const QString id = QStringLiteral("_local/mivra-") + device;
            copy.checkpoints.emplace_back(id, serverCall(server.address(), "GET", id).object());
            EXPECT_TRUE(copy.checkpoints.back().second.contains(QStringLiteral("last_seq"))) << device.toStdString();
        }
        return copy;
    }

    // The practice's server restored from `copy`: what it took since is gone.
    void restoreServer(const ServerCopy &copy)
    {
        serverCall(server.address(), "DELETE", {});
        serverCall(server.address(), "PUT", {});
        ASSERT_TRUE(server.replicate(copy.database, SyncDevice::database));
        for (auto [id, checkpoint] : copy.checkpoints) {
            checkpoint.remove(QStringLiteral("_rev"));
            serverCall(server.address(), "PUT", id, QJsonDocument(checkpoint).toJson());
        }
    }
};

} // namespace

TEST_F(TwoDeviceSyncTest, CreateEditAndDeleteOnOneDeviceReachTheOtherEqual)
{
    const QString patient = newId(), visit = newId(), recording = newId(), invoice = newId();
    const QByteArray invoiceBytes = CryptoPrimitives::randomBytes(5 * 1024 * 1024);
    write(*a, [&](SQLite::Database &db) {
        insertPatient(db, patient, QStringLiteral("Altagracia Fermín"));
        insertVisit(db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"), QStringLiteral("hipertensión leve"));
        insertRecording(db, recording, patient);
        insertInvoiceHolding(db, invoice, visit, patient, invoiceBytes);
    });
    expectOk(a->send());
    expectOk(b->fetch());
    expectSameRow(*a, *b, QStringLiteral("patientRecord"), patient);
    expectSameRow(*a, *b, QStringLiteral("visitRecord"), visit);
    expectSameRow(*a, *b, QStringLiteral("recordings"), recording);
    expectSameRow(*a, *b, QStringLiteral("insurance_invoices"), invoice);

    write(*a, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE visitRecord SET notes = 'control en un mes' WHERE id = ?"), {visit});
    });
    expectOk(a->send());
    expectOk(b->fetch());
    expectSameRow(*a, *b, QStringLiteral("visitRecord"), visit);

    write(*a, [&](SQLite::Database &db) { Sql::execute(db, QStringLiteral("DELETE FROM recordings WHERE id = ?"), {recording}); });
    expectOk(a->send());
    expectOk(b->fetch());
    EXPECT_FALSE(readRow(b->pool(), QStringLiteral("recordings"), recording).has_value());
    EXPECT_EQ(a->store().unconfirmedChangeCount(), 0);
}

TEST_F(TwoDeviceSyncTest, TheServerHoldsNoPatientTextNoteOrAmount)
{
    const QString patient = newId(), visit = newId();
    write(*a, [&](SQLite::Database &db) {
        insertPatient(db, patient, QStringLiteral("Altagracia Fermín"));
        insertVisit(db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"), QStringLiteral("hipertensión leve 4350.75"),
                    QStringLiteral("ARS Humano"));
    });
    expectOk(a->send());
    a->preferences().setValue(QStringLiteral("authorizedDevice"), QStringLiteral("device-a"));
    expectOk(a->send());

    QByteArray dump = server.dumpDatabase(SyncDevice::database);
    ASSERT_TRUE(dump.contains(patient.toLatin1())); // the ids are visible, by design
    // Attachments travel in base64: look inside them too.
    for (const QJsonValue &row : QJsonDocument::fromJson(dump.left(dump.indexOf("\n{") + 1)).object().value(QStringLiteral("rows")).toArray())
        for (const QJsonValue &attachment : row.toObject().value(QStringLiteral("doc")).toObject().value(QStringLiteral("_attachments")).toObject())
            dump += QByteArray::fromBase64(attachment.toObject().value(QStringLiteral("data")).toString().toLatin1());
    for (const QByteArray &secret : {QByteArrayLiteral("Altagracia"), QByteArray("Fermín"), QByteArrayLiteral("hipertensi"),
                                     QByteArrayLiteral("4350.75"), QByteArrayLiteral("Humano"), QByteArrayLiteral("device-a")})
        EXPECT_FALSE(dump.contains(secret)) << secret.toStdString();
}

TEST_F(TwoDeviceSyncTest, AHostileServerIsRefusedRecordByRecordAndTheRestIsApplied)
{
    const QString patient = newId(), moved = newId(), visit = newId(), invoice = newId(), good = newId();
    write(*a, [&](SQLite::Database &db) {
        insertPatient(db, patient, QStringLiteral("Paciente uno"));
        insertPatient(db, moved, QStringLiteral("Paciente dos"));
        insertVisit(db, visit, moved, QStringLiteral("2026-03-01 10:00:00.000"));
        insertInvoiceHolding(db, invoice, visit, moved, QByteArrayLiteral("sealed invoice bytes"));
    });
    expectOk(a->send());

    // A sealed body altered.
    QJsonObject tampered = serverDocument(server.address(), QStringLiteral("patientRecord:") + patient);
    QByteArray sealed = QByteArray::fromBase64(tampered.value(QStringLiteral("sealed")).toString().toLatin1());
    sealed[sealed.size() / 2] = char(sealed[sealed.size() / 2] ^ 0x01);
    tampered.insert(QStringLiteral("sealed"), QString::fromLatin1(sealed.toBase64()));
    forgeDocument(server.address(), tampered, QStringLiteral("aaaa"));
    // A patient's document put under a visit's id.
    QJsonObject relabelled = serverDocument(server.address(), QStringLiteral("patientRecord:") + moved);
    relabelled.insert(QStringLiteral("_id"), QStringLiteral("visitRecord:") + moved);
    relabelled.insert(QStringLiteral("table"), QStringLiteral("visitRecord"));
    relabelled.insert(QStringLiteral("_rev"), QStringLiteral("0-x"));
    forgeDocument(server.address(), relabelled, QStringLiteral("bbbb"));
    // A payload that does not match its hash, under a revision of the server's own: refused by
    // its revision before its file is brought in.
    QJsonObject swapped = serverDocument(server.address(), QStringLiteral("insurance_invoices:") + invoice);
    QJsonObject attachments = swapped.value(QStringLiteral("_attachments")).toObject();
    attachments.insert(QStringLiteral("icloudFilePayload"),
                       QJsonObject{{QStringLiteral("content_type"), QStringLiteral("application/octet-stream")},
                                   {QStringLiteral("data"), QString::fromLatin1(QByteArrayLiteral("other bytes").toBase64())}});
    swapped.insert(QStringLiteral("_attachments"), attachments);
    forgeDocument(server.address(), swapped, QStringLiteral("cccc"));
    // And one honest change beside them.
    write(*a, [&](SQLite::Database &db) { insertPatient(db, good, QStringLiteral("Paciente tres")); });
    expectOk(a->send());

    const auto error = syncError(b->fetch());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), SyncError::Code::partialFailure);
    QStringList reasons;
    for (const SyncRecordFailure &failure : error->recordFailures())
        reasons << failure.documentId.section(QLatin1Char(':'), 0, 0) + QLatin1Char('=') + failure.reason;
    reasons.sort();
    EXPECT_EQ(reasons, (QStringList{QStringLiteral("insurance_invoices=wrongRevision"), QStringLiteral("patientRecord=tampered"),
                                    QStringLiteral("visitRecord=tampered")}));
    EXPECT_FALSE(readRow(b->pool(), QStringLiteral("patientRecord"), patient).has_value());
    EXPECT_FALSE(readRow(b->pool(), QStringLiteral("visitRecord"), moved).has_value());
    EXPECT_FALSE(readRow(b->pool(), QStringLiteral("insurance_invoices"), invoice).has_value());
    expectSameRow(*a, *b, QStringLiteral("patientRecord"), moved);
    expectSameRow(*a, *b, QStringLiteral("visitRecord"), visit);
    expectSameRow(*a, *b, QStringLiteral("patientRecord"), good);
}

TEST_F(TwoDeviceSyncTest, EditsOfOneVisitWhileTheServerIsDownEndTheSameOnBothDevicesByTheRule)
{
    if (server.isExternal())
        GTEST_SKIP() << "pauses the server: the local test server only";
    // A silent server shows only as an answer that never comes: A gives up on one after 15 s, not
    // after the fixture's two minutes, and still waits out a starved server's slow answers.
    SyncDevice::Options givesUpSooner = options(QStringLiteral("a"));
    givesUpSooner.readTimeout = std::chrono::seconds(15);
    a.reset();
    a = std::make_unique<SyncDevice>(givesUpSooner);
    const QString patient = newId(), visit = newId();
    write(*a, [&](SQLite::Database &db) {
        insertPatient(db, patient, QStringLiteral("Paciente"));
        insertVisit(db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"));
    });
    expectOk(a->send());
    expectOk(b->fetch());

    server.pause();
    write(*a, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE visitRecord SET notes = 'from A' WHERE id = ?"), {visit});
    });
    QThread::msleep(20);
    write(*b, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE visitRecord SET notes = 'from B, later' WHERE id = ?"), {visit});
    });
    const auto down = syncError(a->send());
    ASSERT_TRUE(down.has_value());
    EXPECT_TRUE(down->isTransient());
    server.resume();

    expectOk(a->send());
    expectOk(b->send());
    expectOk(a->fetch());
    expectOk(b->fetch());
    expectOk(a->send());
    expectOk(b->send());
    expectOk(a->fetch());
    expectOk(b->fetch());
    expectSameRow(*a, *b, QStringLiteral("visitRecord"), visit);
    const auto row = readRow(a->pool(), QStringLiteral("visitRecord"), visit);
    ASSERT_TRUE(row.has_value());
    const int notes = *synchronizedTable(QStringLiteral("visitRecord"))->columnIndex(QStringLiteral("notes"));
    EXPECT_EQ(std::get<QString>(row->values[size_t(notes)]), QStringLiteral("from B, later"));
}

namespace {

QString visitNotes(SyncDevice &device, const QString &visit)
{
    const auto row = readRow(device.pool(), QStringLiteral("visitRecord"), visit);
    if (!row)
        return {};
    const int notes = *synchronizedTable(QStringLiteral("visitRecord"))->columnIndex(QStringLiteral("notes"));
    return std::get<QString>(row->values[size_t(notes)]);
}

} // namespace

namespace {

// The texts a device keeps of notes an edit elsewhere replaced, waiting for the doctor's answer.
QStringList keptTexts(SyncDevice &device, const QString &visit)
{
    return device.pool().read([&](SQLite::Database &db) {
        QStringList texts;
        SQLite::Statement query(db, "SELECT richNotes FROM visit_revisions WHERE visitId = ? AND changeType = 'notesReplaced'");
        query.bind(1, visit.toStdString());
        while (query.executeStep())
            texts << QString::fromStdString(query.getColumn(0).getString());
        return texts;
    });
}

} // namespace

// Both computers lose the server; A adds to a visit's note and B adds to it later. Back online,
// B's edit wins on both, and A's text, which lived only in the visit's row, is kept on both as a
// revision of its own. A restarts (the application ended meanwhile) and still holds it; the doctor
// brings it back on A, and that reaches B with nothing left to answer.
TEST_F(TwoDeviceSyncTest, NotesAnEditMadeWhileApartReplacedAreKeptOnBothDevicesAcrossARestart)
{
    if (server.isExternal())
        GTEST_SKIP() << "pauses the server: the local test server only";
    QTemporaryDir folderOfA;
    SyncDevice::Options optionsOfA = options(QStringLiteral("device-a"));
    optionsOfA.folder = folderOfA.path();
    optionsOfA.readTimeout = std::chrono::seconds(15);
    a.reset();
    a = std::make_unique<SyncDevice>(optionsOfA);
    const QString patient = newId(), visit = newId();
    write(*a, [&](SQLite::Database &db) {
        insertPatient(db, patient, QStringLiteral("Rosa Almanzar"));
        insertVisit(db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"), QStringLiteral("Dolor de garganta"));
    });
    expectOk(a->send());
    expectOk(b->fetch());

    server.pause();
    write(*a, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE visitRecord SET notes = 'Dolor de garganta Control en 2 semanas (A)' WHERE id = ?"),
                     {visit});
    });
    QThread::msleep(20);
    write(*b, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE visitRecord SET notes = 'Dolor de garganta SEQ-B' WHERE id = ?"), {visit});
    });
    ASSERT_TRUE(syncError(a->send()).has_value());
    server.resume();
    for (int round = 0; round < 2; ++round) {
        expectOk(a->send());
        expectOk(b->send());
        expectOk(a->fetch());
        expectOk(b->fetch());
    }
    EXPECT_EQ(visitNotes(*a, visit), QStringLiteral("Dolor de garganta SEQ-B"));
    EXPECT_EQ(visitNotes(*b, visit), QStringLiteral("Dolor de garganta SEQ-B"));
    const QStringList kept{QStringLiteral("Dolor de garganta Control en 2 semanas (A)")};
    EXPECT_EQ(keptTexts(*b, visit), kept);

    a.reset();
    a = std::make_unique<SyncDevice>(optionsOfA);
    ASSERT_EQ(keptTexts(*a, visit), kept) << "the replaced text did not outlive a restart";
    // The doctor's answer on A: the kept text is the note again and the question is settled.
    write(*a, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE visitRecord SET notes = ? WHERE id = ?"), {kept.first(), visit});
        Sql::execute(db, QStringLiteral("DELETE FROM visit_revisions WHERE visitId = ? AND changeType = 'notesReplaced'"), {visit});
    });
    expectOk(a->send());
    expectOk(b->fetch());
    EXPECT_EQ(visitNotes(*b, visit), kept.first());
    EXPECT_TRUE(keptTexts(*b, visit).isEmpty());
}

TEST_F(TwoDeviceSyncTest, OnTheirOwnTheEnginesCarryAnEditOverTheLiveFeedAndBackOffWhileTheServerIsDown)
{
    if (server.isExternal())
        GTEST_SKIP() << "pauses the server: the local test server only";
    for (auto *device : {&a, &b}) {
        SyncDevice::Options automatic = options(device == &a ? QStringLiteral("a") : QStringLiteral("b"));
        automatic.readTimeout = std::chrono::milliseconds(1500);
        automatic.liveWait = std::chrono::milliseconds(5000);
        automatic.automatic = true;
        device->reset();
        *device = std::make_unique<SyncDevice>(automatic);
    }
    const QString patient = newId(), visit = newId();
    write(*a, [&](SQLite::Database &db) {
        insertPatient(db, patient, QStringLiteral("Paciente"));
        insertVisit(db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"), QStringLiteral("first"));
    });
    a->start();
    b->start();
    ASSERT_TRUE(waitUntil([&] { return visitNotes(*b, visit) == QStringLiteral("first"); }));

    QElapsedTimer clock;
    clock.start();
    write(*a, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE visitRecord SET notes = 'second' WHERE id = ?"), {visit});
    });
    ASSERT_TRUE(waitUntil([&] { return visitNotes(*b, visit) == QStringLiteral("second"); }));
    RecordProperty("liveEditMilliseconds", int(clock.elapsed()));

    server.pause();
    write(*a, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE visitRecord SET notes = 'while down' WHERE id = ?"), {visit});
    });
    ASSERT_TRUE(waitUntil([&] { return a->engine().backoffUntil().isValid(); }));
    EXPECT_FALSE(a->engine().isServerAnswering());
    EXPECT_EQ(a->engine().accountState(), SyncAccountState::available) << "a silent server is not an account change";
    EXPECT_GT(a->store().unconfirmedChangeCount(), 0);
    server.resume();
    EXPECT_TRUE(waitUntil([&] { return visitNotes(*b, visit) == QStringLiteral("while down"); }));
    EXPECT_TRUE(waitUntil([&] { return a->store().unconfirmedChangeCount() == 0; }));
}

TEST_F(TwoDeviceSyncTest, AnEditNewerThanADeleteWinsOnBothDevices)
{
    const QString patient = newId(), visit = newId();
    write(*a, [&](SQLite::Database &db) {
        insertPatient(db, patient, QStringLiteral("Paciente"));
        insertVisit(db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"));
    });
    expectOk(a->send());
    expectOk(b->fetch());
    write(*a, [&](SQLite::Database &db) { Sql::execute(db, QStringLiteral("DELETE FROM visitRecord WHERE id = ?"), {visit}); });
    QThread::msleep(20);
    write(*b, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE visitRecord SET notes = 'kept' WHERE id = ?"), {visit});
    });
    for (int round = 0; round < 2; ++round) {
        expectOk(a->send());
        expectOk(b->send());
        expectOk(a->fetch());
        expectOk(b->fetch());
    }
    EXPECT_EQ(visitNotes(*a, visit), QStringLiteral("kept"));
    EXPECT_EQ(visitNotes(*b, visit), QStringLiteral("kept"));
}

// B loses its sync metadata and finds its rows again when sync is back on; A edited one of them
// meanwhile. B's copy is older than A's edit and must lose on both devices.
TEST_F(TwoDeviceSyncTest, ADeviceThatLostItsMetadataDoesNotOverwriteANewerEditWithItsOldRows)
{
    QTemporaryDir folder;
    SyncDevice::Options rejoining = options(QStringLiteral("device-b"));
    rejoining.folder = folder.path();
    b = std::make_unique<SyncDevice>(rejoining);
    const QString patient = newId(), visit = newId();
    write(*a, [&](SQLite::Database &db) {
        insertPatient(db, patient, QStringLiteral("Paciente"));
        insertVisit(db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"), QStringLiteral("first"), {},
                    QStringLiteral("2026-03-01 10:00:00.000"));
    });
    expectOk(a->send());
    expectOk(b->fetch());
    ASSERT_EQ(visitNotes(*b, visit), QStringLiteral("first"));

    b.reset();
    const QString metadata = AppDatabaseProvider::syncMetadataDatabasePath(folder.filePath(QStringLiteral("mivra.sqlite")));
    ASSERT_TRUE(QFile::remove(metadata));
    QFile::remove(metadata + QStringLiteral("-wal"));
    QFile::remove(metadata + QStringLiteral("-shm"));
    write(*a, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE visitRecord SET notes = 'newer on A', updatedAt = ? WHERE id = ?"),
                     {DatabaseDate::toText(QDateTime::currentDateTimeUtc()), visit});
    });
    expectOk(a->send());
    QThread::msleep(20);

    b = std::make_unique<SyncDevice>(rejoining);
    for (int round = 0; round < 2; ++round) {
        expectOk(b->send());
        expectOk(b->fetch());
        expectOk(a->fetch());
    }
    EXPECT_EQ(visitNotes(*a, visit), QStringLiteral("newer on A"));
    EXPECT_EQ(visitNotes(*b, visit), QStringLiteral("newer on A"));
    expectSameRow(*a, *b, QStringLiteral("patientRecord"), patient);
}

TEST_F(TwoDeviceSyncTest, AJoiningDeviceAdoptsThePracticeDataKeyAndSharesThePreferences)
{
    a->preferences().setValue(QStringLiteral("syncMode"), QStringLiteral("enabled"));
    expectOk(a->send());
    SyncDevice::Options joiner = options(QStringLiteral("c"));
    joiner.dataKey = CryptoPrimitives::randomBytes(32);
    auto joining = std::make_unique<SyncDevice>(joiner);
    expectOk(joining->fetch());
    EXPECT_EQ(joining->adoptedKey(), dataKey);
    EXPECT_EQ(joining->preferences().value(QStringLiteral("syncMode")).toString(), QStringLiteral("enabled"));

    // Another practice's words open nothing here.
    SyncDevice::Options other = options(QStringLiteral("d"));
    other.syncKey = SyncKeys::deriveSyncKey(CryptoPrimitives::randomBytes(16));
    auto stranger = std::make_unique<SyncDevice>(other);
    const auto error = syncError(stranger->fetch());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), SyncError::Code::keyMismatch);
    EXPECT_EQ(stranger->engine().accountState(), SyncAccountState::identityUnknown);
}

TEST_F(TwoDeviceSyncTest, AStoragePathLeavingTheStoreIsRefusedAndNothingIsWrittenOutside)
{
    const QString patient = newId(), visit = newId(), invoice = newId(), good = newId();
    write(*a, [&](SQLite::Database &db) {
        insertPatient(db, patient, QStringLiteral("Paciente"));
        insertVisit(db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"));
        insertInvoice(db, invoice, visit, false, QStringLiteral("2026-03-01 11:00:00.000"), patient);
        Sql::execute(db,
                     QStringLiteral("UPDATE insurance_invoices SET storagePath = '../../escaped.pdf', icloudFilePayload = ? WHERE id = ?"),
                     {QByteArrayLiteral("bytes"), invoice});
        insertPatient(db, good, QStringLiteral("Otro"));
    });
    expectOk(a->send());
    const auto error = syncError(b->fetch());
    ASSERT_TRUE(error.has_value());
    ASSERT_EQ(error->recordFailures().size(), 1);
    EXPECT_EQ(error->recordFailures().first().documentId, QStringLiteral("insurance_invoices:") + invoice);
    EXPECT_FALSE(readRow(b->pool(), QStringLiteral("insurance_invoices"), invoice).has_value());
    expectSameRow(*a, *b, QStringLiteral("patientRecord"), good);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(b->invoicesRoot() + QStringLiteral("/../../escaped.pdf")).absoluteFilePath()));
}

// A computer joining takes the practice in many batches: each patient's visit summary is the
// sender's once the fetch ends, written as the server's state (nothing to send back); a later
// change of one visit, fetched alone, brings its patient's summary along.
TEST_F(TwoDeviceSyncTest, AJoinInManyBatchesEndsWithEveryPatientsSummary)
{
    const QStringList patients{newId(), newId(), newId()};
    QStringList visits;
    write(*a, [&](SQLite::Database &db) {
        for (int i = 0; i < patients.size(); ++i)
            insertPatient(db, patients[i], QStringLiteral("Paciente %1").arg(i));
        for (int i = 0; i < 12; ++i) {
            visits << newId();
            insertVisit(db, visits.back(), patients[i % 3], QStringLiteral("2026-0%1-1%2 10:00:00.000").arg(1 + i / 3).arg(i % 3),
                        QStringLiteral("notes"), i % 2 ? QStringLiteral("ARS Palic") : QString());
        }
    });
    expectOk(a->send());
    SyncDevice::Options joining = options(QStringLiteral("device-b"));
    joining.batchSize = 2;
    b = std::make_unique<SyncDevice>(joining);
    const auto summaries = [](SyncDevice &device) {
        return device.pool().read([](SQLite::Database &db) {
            QStringList all;
            SQLite::Statement query(db, "SELECT id || '|' || visitCount || '|' || IFNULL(lastVisitDate, '') || '|'"
                                        " || IFNULL(mostRecentVisitType, '') || '|' || IFNULL(mostRecentInsurer, '')"
                                        " FROM patientRecord ORDER BY id");
            while (query.executeStep())
                all << QString::fromStdString(query.getColumn(0).getString());
            return all;
        });
    };
    const auto unsent = [](SyncDevice &device) {
        return device.pool().read([](SQLite::Database &db) { return measureSyncMetrics(db)->unsyncedRecordIDCount; });
    };
    expectOk(b->fetch());
    EXPECT_EQ(summaries(*b), summaries(*a));
    EXPECT_TRUE(summaries(*b).front().contains(QStringLiteral("|4|"))) << summaries(*b).front().toStdString();
    EXPECT_EQ(unsent(*b), 0);

    write(*a, [&](SQLite::Database &db) {
        Sql::execute(db, "UPDATE visitRecord SET date = '2026-12-01 10:00:00.000', visitType = 'emergency' WHERE id = ?", {visits.front()});
    });
    expectOk(a->send());
    expectOk(b->fetch());
    EXPECT_EQ(summaries(*b), summaries(*a));
    EXPECT_EQ(unsent(*b), 0);
}

// The sender is killed with SIGKILL in the middle of a send: the next start sends again and the
// server ends with one branch per record.
TEST_F(TwoDeviceSyncTest, ASendKilledHalfWayIsRepeatedWithoutDuplicates)
{
    QTemporaryDir folder;
    const int patients = 1500;
    {
        SyncDevice::Options seedOptions = options(QStringLiteral("killed"));
        seedOptions.folder = folder.path();
        SyncDevice seed(seedOptions);
        write(seed, [&](SQLite::Database &db) {
            for (int i = 0; i < patients; ++i)
                insertPatient(db, newId(), QStringLiteral("Paciente %1").arg(i));
        });
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MIVRA_SYNC_CHILD_FOLDER"), folder.path());
    environment.insert(QStringLiteral("MIVRA_SYNC_CHILD_SERVER"), server.address().toString());
    environment.insert(QStringLiteral("MIVRA_SYNC_CHILD_USER"), server.memberUser() + QLatin1Char(':') + server.memberPassword());
    environment.insert(QStringLiteral("MIVRA_SYNC_CHILD_KEYS"), QString::fromLatin1((syncKey + dataKey).toBase64()));
    // The child runs its one case whichever shard of the program this is.
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SyncChildProcess.SendsEverything")});
    ASSERT_TRUE(child.waitForStarted());
    const auto documentCount = [&] {
        return serverCall(server.address(), "GET", {}).object().value(QStringLiteral("doc_count")).toInt();
    };
    ASSERT_TRUE(waitUntil([&] { return documentCount() > 200; }));
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();
    ASSERT_LT(documentCount(), patients + 1) << "the child finished before it was killed";

    SyncDevice::Options again = options(QStringLiteral("killed"));
    again.folder = folder.path();
    SyncDevice restarted(again);
    expectOk(restarted.send());
    EXPECT_EQ(documentCount(), patients + 1); // and the data key
    const QJsonArray changes = serverCall(server.address(), "GET", QStringLiteral("_changes"), {}, QStringLiteral("style=all_docs"))
                                   .object()
                                   .value(QStringLiteral("results"))
                                   .toArray();
    for (const QJsonValue &change : changes)
        EXPECT_EQ(change.toObject().value(QStringLiteral("changes")).toArray().size(), 1);
    expectOk(b->fetch());
    const qint64 received = b->pool().read([](SQLite::Database &db) {
        return Sql::fetchInteger(db, "SELECT COUNT(*) FROM patientRecord");
    });
    EXPECT_EQ(received, patients);
}

// The sender of the test above, in a process of its own.
TEST(SyncChildProcess, SendsEverything)
{
    const QString folder = qEnvironmentVariable("MIVRA_SYNC_CHILD_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the child of ASendKilledHalfWayIsRepeatedWithoutDuplicates";
    const QByteArray keys = QByteArray::fromBase64(qEnvironmentVariable("MIVRA_SYNC_CHILD_KEYS").toLatin1());
    SyncDevice::Options child;
    child.server = QUrl(qEnvironmentVariable("MIVRA_SYNC_CHILD_SERVER"));
    const QString user = qEnvironmentVariable("MIVRA_SYNC_CHILD_USER");
    child.user = user.section(QLatin1Char(':'), 0, 0);
    child.password = user.section(QLatin1Char(':'), 1);
    child.syncKey = keys.left(32);
    child.dataKey = keys.mid(32);
    child.deviceId = QStringLiteral("killed");
    child.folder = folder;
    child.batchSize = 50;
    SyncDevice device(child);
    expectOk(device.send());
}

TEST_F(TwoDeviceSyncTest, TheBookkeepingCountsFollowCaptureAndSendAndAreAbsentWithoutTheMetadata)
{
    QTemporaryDir unsynced;
    AppDatabaseProvider local(unsynced.filePath(QStringLiteral("mivra.sqlite")), false);
    EXPECT_FALSE(local.dbPool().read([](SQLite::Database &db) { return measureSyncMetrics(db); }).has_value());

    const auto metrics = [&] { return *a->pool().read([](SQLite::Database &db) { return measureSyncMetrics(db); }); };
    EXPECT_EQ(metrics(), MivraCloudKitSyncMetrics{});
    const QString patient = newId();
    write(*a, [&](SQLite::Database &db) { insertPatient(db, patient, QStringLiteral("Paciente")); });
    EXPECT_EQ(metrics(), (MivraCloudKitSyncMetrics{1, 1, 1, 0}));
    expectOk(a->send());
    EXPECT_EQ(metrics(), (MivraCloudKitSyncMetrics{0, 0, 1, 1}));
}

// Every synchronised table: one row each created, edited and deleted on A reaches B equal; the
// attachment (5 MB), the invoice and the recording's audio arrive as files that open on B.
TEST_F(TwoDeviceSyncTest, EveryTableCreatedEditedAndDeletedOnOneDeviceReachesTheOther)
{
    const auto &tables = synchronizedTables();
    const auto expectAllEqual = [&](bool present) {
        for (const SynchronizedTable *table : tables) {
            const QString id = fixtureId(*table);
            const auto onA = a->pool().read([&](SQLite::Database &db) { return test::readRow(db, *table, id); });
            const auto onB = b->pool().read([&](SQLite::Database &db) { return test::readRow(db, *table, id); });
            EXPECT_EQ(onA.has_value(), present) << table->tableName().toStdString();
            EXPECT_EQ(onB.has_value(), present) << table->tableName().toStdString();
            if (onA && onB) {
                EXPECT_TRUE(*onA == *onB) << table->tableName().toStdString();
            }
        }
    };
    const auto deleteAll = [&](SQLite::Database &db) {
        for (auto it = tables.rbegin(); it != tables.rend(); ++it)
            Sql::execute(db, QStringLiteral("DELETE FROM %1").arg(quotedIdentifier((*it)->tableName())));
    };

    // The attachment's file as the file store keeps it: sealed under the practice's data key.
    const QByteArray photo = CryptoPrimitives::randomBytes(5 * 1024 * 1024);
    const SynchronizedTable &attachments = *synchronizedTable(QStringLiteral("visit_attachments"));
    write(*a, [&](SQLite::Database &db) {
        insertFixtureRows(db);
        Sql::execute(db, QStringLiteral("UPDATE visit_attachments SET icloudFilePayload = ? WHERE id = ?"),
                     {AttachmentCrypto::encrypt(photo, dataKey), fixtureId(attachments)});
    });
    expectOk(a->send());
    expectOk(b->fetch());
    expectAllEqual(true);
    EXPECT_EQ(VisitAttachmentICloudMaterializer::materialize(b->pool(), b->attachmentsRoot()), 0);
    EXPECT_EQ(InsuranceInvoiceICloudMaterializer::materialize(b->pool(), b->invoicesRoot()), 0);
    const auto storagePath = [&](const QString &table) {
        return b->pool().read([&](SQLite::Database &db) {
            return *Sql::fetchOptionalText(db, QStringLiteral("SELECT storagePath FROM %1").arg(table).toStdString());
        });
    };
    EXPECT_EQ(AttachmentCrypto::readFileDecryptingIfNeeded(b->attachmentsRoot() + QLatin1Char('/') + storagePath(QStringLiteral("visit_attachments")), dataKey),
              photo);
    EXPECT_TRUE(QFileInfo::exists(b->invoicesRoot() + QLatin1Char('/') + storagePath(QStringLiteral("insurance_invoices"))));
    const SynchronizedTable &audio = *synchronizedTable(QStringLiteral("recording_audio_payloads"));
    const auto audioOnB = b->pool().read([&](SQLite::Database &db) { return test::readRow(db, audio, fixtureId(audio)); });
    ASSERT_TRUE(audioOnB.has_value());
    // The fixture's payload was stored in clear: it travels sealed, and opens to the same bytes.
    EXPECT_EQ(AttachmentCrypto::decrypt(std::get<QByteArray>(audioOnB->values.back()), dataKey),
              std::get<QByteArray>(fixtureRow(audio).values.back()));

    write(*a, [&](SQLite::Database &db) {
        deleteAll(db);
        insertFixtureRows(db, QStringLiteral("b"));
    });
    expectOk(a->send());
    expectOk(b->fetch());
    expectAllEqual(true);

    write(*a, deleteAll);
    expectOk(a->send());
    expectOk(b->fetch());
    expectAllEqual(false);
}

TEST_F(TwoDeviceSyncTest, TheHooksSeeTheEngineWorkAndTransferThroughIt)
{
    std::vector<std::pair<bool, bool>> activity;
    // A status that never allows an attempt: only the engine's activity matters here.
    MivraSyncHooks::Environment environment;
    environment.launchStarted = [] { return false; };
    environment.attemptRunning = [] { return false; };
    environment.allowsAttempt = [](MivraSyncHooks::Trigger, const QDateTime &) { return false; };
    environment.accountAvailable = [] { return true; };
    environment.checkAccount = [](MivraSyncHooks::Done done) { done(); };
    environment.startAttempt = [](MivraSyncHooks::Trigger, std::function<void(bool)> done) { done(false); };
    environment.fileWriteBack = [](MivraSyncHooks::Done done) { done(); };
    environment.repair = [](MivraSyncHooks::Done done) { done(); };
    environment.onIdleAfterSync = [](MivraSyncHooks::Done done) { done(); };
    environment.recordEngineActivity = [&](bool sending, bool fetching) {
        activity.emplace_back(sending, fetching);
        return false;
    };
    MivraSyncHooks hooks(environment);
    a->start();
    SyncHooksBinding::connect(a->engine(), hooks);
    write(*a, [&](SQLite::Database &db) { insertPatient(db, newId(), QStringLiteral("Paciente")); });
    expectOk(a->send());
    EXPECT_TRUE(std::find(activity.begin(), activity.end(), std::pair(true, false)) != activity.end());
    ASSERT_FALSE(activity.empty());
    EXPECT_EQ(activity.back(), std::pair(false, false));

    QStringList lines;
    const std::shared_ptr<SyncEngine> engine(&a->engine(), [](SyncEngine *) {});
    const auto transfer = SyncHooksBinding::transfer(
        engine, [&](bool, const QString &line) { lines << line; }, [](std::exception_ptr) { return QStringLiteral("error"); });
    std::optional<std::exception_ptr> result;
    MivraSyncHooks::transferChanges(transfer, [&](std::exception_ptr error) { result = error; });
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result.value_or(std::make_exception_ptr(std::runtime_error("none"))));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("sendChanges started"), QStringLiteral("sendChanges completed"),
                                  QStringLiteral("fetchChanges started"), QStringLiteral("fetchChanges completed")}));

    EXPECT_TRUE(SyncHooksBinding::isCancellation(std::make_exception_ptr(SyncError(SyncError::Code::cancelled))));
    EXPECT_FALSE(SyncHooksBinding::isCancellation(std::make_exception_ptr(SyncError(SyncError::Code::timedOut))));
}

namespace {

QString patientName(SyncDevice &device, const QString &patient)
{
    const auto row = readRow(device.pool(), QStringLiteral("patientRecord"), patient);
    if (!row)
        return {};
    const int name = *synchronizedTable(QStringLiteral("patientRecord"))->columnIndex(QStringLiteral("name"));
    return std::get<QString>(row->values[size_t(name)]);
}

int waitingRecords(SyncDevice &device)
{
    return device.pool().read([](SQLite::Database &db) { return measureSyncMetrics(db); })->waitingRecordCount;
}

} // namespace

// The server deletes what no device deleted: it re-posts a patient's genuine sealed body as a new
// revision marked deleted, and puts a bare deletion (no sealed body, as a device closes the losing
// branch of a conflict) as the only leaf of an insurance invoice.
TEST_F(TwoDeviceSyncTest, ADeletionNoDeviceSealedIsRefusedOnEveryDeviceAndTheRowIsSentAgain)
{
    const QString patient = newId(), visit = newId(), invoice = newId();
    write(*a, [&](SQLite::Database &db) {
        insertPatient(db, patient, QStringLiteral("Paciente"));
        insertVisit(db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"));
        insertInvoiceHolding(db, invoice, visit, patient, CryptoPrimitives::randomBytes(4096));
    });
    expectOk(a->send());
    expectOk(b->fetch());

    QJsonObject deletion = serverDocument(server.address(), QStringLiteral("patientRecord:") + patient);
    deletion.insert(QStringLiteral("_deleted"), true);
    forgeDocument(server.address(), deletion, QStringLiteral("dddd"));
    const QJsonObject invoiceDocument = serverDocument(server.address(), QStringLiteral("insurance_invoices:") + invoice);
    forgeDocument(server.address(),
                  QJsonObject{{QStringLiteral("_id"), invoiceDocument.value(QStringLiteral("_id"))},
                              {QStringLiteral("_rev"), invoiceDocument.value(QStringLiteral("_rev"))},
                              {QStringLiteral("_deleted"), true}},
                  QStringLiteral("ffff"));
    ASSERT_TRUE(serverDocument(server.address(), QStringLiteral("insurance_invoices:") + invoice).contains(QStringLiteral("error")));
    for (SyncDevice *device : {b.get(), a.get()}) {
        const auto error = syncError(device->fetch());
        ASSERT_TRUE(error.has_value());
        QList<SyncRecordFailure> failures = error->recordFailures();
        std::sort(failures.begin(), failures.end(), [](const auto &x, const auto &y) { return x.documentId < y.documentId; });
        EXPECT_EQ(failures, (QList<SyncRecordFailure>{{QStringLiteral("insurance_invoices:") + invoice, QStringLiteral("unsealedDeletion")},
                                                      {QStringLiteral("patientRecord:") + patient, QStringLiteral("unsealedDeletion")}}));
        EXPECT_TRUE(readRow(device->pool(), QStringLiteral("patientRecord"), patient).has_value());
        EXPECT_TRUE(readRow(device->pool(), QStringLiteral("visitRecord"), visit).has_value());
        EXPECT_TRUE(readRow(device->pool(), QStringLiteral("insurance_invoices"), invoice).has_value());
    }
    // The devices put both rows back on the server: one that joins now gets them.
    expectOk(b->send());
    expectOk(a->fetch());
    auto joining = makeDevice(QStringLiteral("device-c"));
    expectOk(joining->fetch());
    expectSameRow(*a, *joining, QStringLiteral("patientRecord"), patient);
    expectSameRow(*a, *joining, QStringLiteral("visitRecord"), visit);
    expectSameRow(*a, *joining, QStringLiteral("insurance_invoices"), invoice);
}

// The server rewrites a device's checkpoint with a sequence no integer holds: it goes back to the
// server as it came, never cast, and the fetch ends.
TEST_F(TwoDeviceSyncTest, ACheckpointSequencePastAnyIntegerIsPassedBackAsItCame)
{
    const QString patient = newId();
    write(*a, [&](SQLite::Database &db) { insertPatient(db, patient, QStringLiteral("Paciente")); });
    expectOk(a->send());
    expectOk(b->fetch());
    const QString checkpoint = QStringLiteral("_local/mivra-device-b");
    QJsonObject forged = serverCall(server.address(), "GET", checkpoint).object();
    forged.insert(QStringLiteral("last_seq"), 1e300);
    serverCall(server.address(), "PUT", checkpoint, QJsonDocument(forged).toJson());
    const std::exception_ptr error = b->fetch();
    if (const auto failure = syncError(error))
        ADD_FAILURE() << SyncError::codeName(failure->code()).toStdString();
    EXPECT_TRUE(readRow(b->pool(), QStringLiteral("patientRecord"), patient).has_value());
}

// The server serves the body of a patient's first revision as a revision after the doctor's edit.
TEST_F(TwoDeviceSyncTest, AnOlderBodyServedAsTheNewestRevisionIsRefusedOnEveryDevice)
{
    const QString patient = newId();
    write(*a, [&](SQLite::Database &db) { insertPatient(db, patient, QStringLiteral("Nombre viejo")); });
    expectOk(a->send());
    expectOk(b->fetch());
    const QJsonObject first = serverDocument(server.address(), QStringLiteral("patientRecord:") + patient);
    write(*a, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE patientRecord SET name = 'Nombre nuevo' WHERE id = ?"), {patient});
    });
    expectOk(a->send());
    expectOk(b->fetch());
    ASSERT_EQ(patientName(*b, patient), QStringLiteral("Nombre nuevo"));

    QJsonObject replay = first;
    replay.insert(QStringLiteral("_rev"), serverDocument(server.address(), QStringLiteral("patientRecord:") + patient).value(QStringLiteral("_rev")));
    forgeDocument(server.address(), replay, QStringLiteral("eeee"));
    for (SyncDevice *device : {b.get(), a.get()}) {
        const auto error = syncError(device->fetch());
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->recordFailures(),
                  (QList<SyncRecordFailure>{{QStringLiteral("patientRecord:") + patient, QStringLiteral("wrongRevision")}}));
        EXPECT_EQ(patientName(*device, patient), QStringLiteral("Nombre nuevo"));
    }
}

// The practice's server is restored from a copy taken before an edit, a new patient and its visit:
// the devices keep what they hold, send it again, and a device that joins afterwards gets it all.
TEST_F(TwoDeviceSyncTest, AServerRestoredFromAnOlderCopyGetsTheNewerRowsBackAndNoDeviceGoesBack)
{
    const QString kept = newId(), edited = newId(), created = newId(), visit = newId();
    write(*a, [&](SQLite::Database &db) {
        insertPatient(db, kept, QStringLiteral("Siempre"));
        insertPatient(db, edited, QStringLiteral("Antes"));
    });
    expectOk(a->send());
    expectOk(b->fetch());
    const ServerCopy backup = copyServer();

    write(*a, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE patientRecord SET name = 'Después' WHERE id = ?"), {edited});
        insertPatient(db, created, QStringLiteral("Nuevo"));
    });
    expectOk(a->send());
    expectOk(b->fetch());
    write(*b, [&](SQLite::Database &db) { insertVisit(db, visit, created, QStringLiteral("2026-03-01 10:00:00.000")); });
    expectOk(b->send());
    expectOk(a->fetch());

    restoreServer(backup);
    ASSERT_EQ(serverCall(server.address(), "GET", QStringLiteral("patientRecord:") + created).object().value(QStringLiteral("error")),
              QStringLiteral("not_found"));

    for (int round = 0; round < 2; ++round) {
        for (SyncDevice *device : {a.get(), b.get()}) {
            expectOk(device->fetch());
            expectOk(device->send());
        }
    }
    auto joining = makeDevice(QStringLiteral("device-c"));
    expectOk(joining->fetch());
    for (SyncDevice *device : {a.get(), b.get(), joining.get()}) {
        EXPECT_EQ(patientName(*device, kept), QStringLiteral("Siempre"));
        EXPECT_EQ(patientName(*device, edited), QStringLiteral("Después"));
        EXPECT_EQ(patientName(*device, created), QStringLiteral("Nuevo"));
        EXPECT_TRUE(readRow(device->pool(), QStringLiteral("visitRecord"), visit).has_value());
    }
    expectSameRow(*a, *joining, QStringLiteral("visitRecord"), visit);
}

// The server is restored from a copy taken before a patient was deleted: the patient and its visit
// stay deleted on both devices, the server gets the deletion again, and a device that joins
// afterwards never sees them.
TEST_F(TwoDeviceSyncTest, AServerRestoredFromACopyBeforeADeletionGetsTheDeletionBackAndNoRowReturns)
{
    const QString patient = newId(), visit = newId();
    write(*a, [&](SQLite::Database &db) {
        insertPatient(db, patient, QStringLiteral("Borrado"));
        insertVisit(db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"));
    });
    expectOk(a->send());
    expectOk(b->fetch());
    const ServerCopy backup = copyServer();

    write(*a, [&](SQLite::Database &db) { Sql::execute(db, QStringLiteral("DELETE FROM patientRecord WHERE id = ?"), {patient}); });
    expectOk(a->send());
    expectOk(b->fetch());
    ASSERT_FALSE(readRow(b->pool(), QStringLiteral("patientRecord"), patient).has_value());

    restoreServer(backup);
    ASSERT_TRUE(serverDocument(server.address(), QStringLiteral("patientRecord:") + patient).contains(QStringLiteral("sealed")));

    for (int round = 0; round < 2; ++round) {
        for (SyncDevice *device : {a.get(), b.get()}) {
            expectOk(device->fetch());
            expectOk(device->send());
        }
    }
    auto joining = makeDevice(QStringLiteral("device-c"));
    expectOk(joining->fetch());
    for (SyncDevice *device : {a.get(), b.get(), joining.get()}) {
        EXPECT_FALSE(readRow(device->pool(), QStringLiteral("patientRecord"), patient).has_value());
        EXPECT_FALSE(readRow(device->pool(), QStringLiteral("visitRecord"), visit).has_value());
        EXPECT_EQ(device->store().unconfirmedChangeCount(), 0);
    }
    // Every branch the server holds of both documents ends in a deletion.
    for (const QString &id : {QStringLiteral("patientRecord:") + patient, QStringLiteral("visitRecord:") + visit}) {
        const QJsonArray leaves = serverCall(server.address(), "GET", id, {}, QStringLiteral("open_revs=all")).array();
        ASSERT_FALSE(leaves.isEmpty()) << id.toStdString();
        for (const QJsonValue &leaf : leaves)
            EXPECT_TRUE(leaf.toObject().value(QStringLiteral("ok")).toObject().value(QStringLiteral("_deleted")).toBool())
                << id.toStdString();
    }
}

// The computer that made the patient and its visit has its clock an hour ahead; the other one
// renames the patient and deletes the visit, stamped earlier than the states they replace. The
// server is restored from a copy taken before that: the later states descend from the copy's, so
// they win whatever the clocks said, and no device gets the visit or the old name back.
TEST_F(TwoDeviceSyncTest, AServerRestoredBehindADeviceWhoseClockIsAheadBringsNothingBack)
{
    SyncDevice::Options ahead = options(QStringLiteral("device-a"));
    ahead.clock = [] { return QDateTime::currentDateTimeUtc().addSecs(3600); };
    a = std::make_unique<SyncDevice>(ahead);
    const QString patient = newId(), visit = newId();
    write(*a, [&](SQLite::Database &db) {
        insertPatient(db, patient, QStringLiteral("Antes"));
        insertVisit(db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"));
    });
    expectOk(a->send());
    expectOk(b->fetch());
    const ServerCopy backup = copyServer();

    write(*b, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE patientRecord SET name = 'Después' WHERE id = ?"), {patient});
        Sql::execute(db, QStringLiteral("DELETE FROM visitRecord WHERE id = ?"), {visit});
    });
    expectOk(b->send());
    expectOk(a->fetch());
    ASSERT_EQ(patientName(*a, patient), QStringLiteral("Después"));
    ASSERT_FALSE(readRow(a->pool(), QStringLiteral("visitRecord"), visit).has_value());

    restoreServer(backup);
    for (int round = 0; round < 2; ++round) {
        for (SyncDevice *device : {a.get(), b.get()}) {
            expectOk(device->fetch());
            expectOk(device->send());
        }
    }
    auto joining = makeDevice(QStringLiteral("device-c"));
    expectOk(joining->fetch());
    for (SyncDevice *device : {a.get(), b.get(), joining.get()}) {
        EXPECT_EQ(patientName(*device, patient), QStringLiteral("Después"));
        EXPECT_FALSE(readRow(device->pool(), QStringLiteral("visitRecord"), visit).has_value());
        EXPECT_EQ(device->store().unconfirmedChangeCount(), 0);
    }
    // The states sent again went on top of the copy's: one branch each, nothing closed as a loser.
    for (const QString &id : {QStringLiteral("patientRecord:") + patient, QStringLiteral("visitRecord:") + visit}) {
        const QJsonArray leaves = serverCall(server.address(), "GET", id, {}, QStringLiteral("open_revs=all")).array();
        ASSERT_EQ(leaves.size(), 1) << id.toStdString();
        EXPECT_EQ(leaves.first().toObject().value(QStringLiteral("ok")).toObject().value(QStringLiteral("_deleted")).toBool(),
                  id.startsWith(QStringLiteral("visitRecord")));
    }
}

// Another replicator (PouchDB's own) brings a visit to the practice's database before its patient.
TEST_F(TwoDeviceSyncTest, AVisitReplicatedBeforeItsPatientWaitsAndArrivesOnceThePatientDoes)
{
    SyncDevice::Options elsewhere = options(QStringLiteral("device-a"));
    elsewhere.database = QStringLiteral("elsewhere");
    a = std::make_unique<SyncDevice>(elsewhere);
    const QString patient = newId(), visit = newId();
    write(*a, [&](SQLite::Database &db) {
        insertPatient(db, patient, QStringLiteral("Paciente"));
        insertVisit(db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"));
    });
    expectOk(a->send());
    ASSERT_TRUE(server.replicate(elsewhere.database, SyncDevice::database,
                                 {QStringLiteral("mivra:datakey"), QStringLiteral("visitRecord:") + visit}));

    // Kept, counted and told on every round until its patient comes, also when nothing else does.
    for (int round = 0; round < 2; ++round) {
        const auto error = syncError(b->fetch());
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->recordFailures(), (QList<SyncRecordFailure>{{QStringLiteral("visitRecord:") + visit, QStringLiteral("waiting")}}));
        EXPECT_FALSE(readRow(b->pool(), QStringLiteral("visitRecord"), visit).has_value());
        EXPECT_EQ(waitingRecords(*b), 1);
    }

    ASSERT_TRUE(server.replicate(elsewhere.database, SyncDevice::database));
    expectOk(b->fetch());
    expectSameRow(*a, *b, QStringLiteral("patientRecord"), patient);
    expectSameRow(*a, *b, QStringLiteral("visitRecord"), visit);
    EXPECT_EQ(waitingRecords(*b), 0);
}

// A document the server answers with an error entry (gone, compacted) is told, counted as waiting
// and asked for again in the next round, never skipped for good.
TEST_F(TwoDeviceSyncTest, ADocumentTheServerCannotGiveIsCountedAndAskedForAgain)
{
    const QString patient = newId(), gone = QStringLiteral("patientRecord:") + patient;
    expectOk(b->fetch());
    b->store().replaceWaitingDocuments({{gone, {}, QStringLiteral("unavailable")}});
    for (int round = 0; round < 2; ++round) {
        const auto error = syncError(b->fetch());
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->recordFailures(), (QList<SyncRecordFailure>{{gone, QStringLiteral("unavailable")}}));
        EXPECT_EQ(waitingRecords(*b), 1);
    }
    // Once the server has it, it comes.
    write(*a, [&](SQLite::Database &db) { insertPatient(db, patient, QStringLiteral("Paciente")); });
    expectOk(a->send());
    expectOk(b->fetch());
    expectSameRow(*a, *b, QStringLiteral("patientRecord"), patient);
    EXPECT_EQ(waitingRecords(*b), 0);
}

// The file payload of an invoice as a device holds it.
QByteArray invoiceFile(SyncDevice &device, const QString &invoice)
{
    return device.pool().read([&](SQLite::Database &db) {
        SQLite::Statement query(db, "SELECT icloudFilePayload FROM insurance_invoices WHERE id = ?");
        query.bind(1, invoice.toStdString());
        return query.executeStep() ? QByteArray(static_cast<const char *>(query.getColumn(0).getBlob()), query.getColumn(0).getBytes())
                                   : QByteArray();
    });
}

// Files come one to an answer and are streamed to disk: a page whose files together pass the
// answer limit arrives whole, through the changes feed and through _bulk_get alike.
TEST_F(TwoDeviceSyncTest, APageWhoseFilesTogetherPassTheAnswerLimitArrivesFileByFile)
{
    const QString patient = newId(), visit = newId();
    const QHash<QString, QByteArray> files = sealedInvoiceFiles(4, 1024 * 1024);
    writeInvoicesHolding(*a, patient, visit, files);
    expectOk(a->send());

    for (const bool askedAgain : {false, true}) {
        SCOPED_TRACE(askedAgain ? "asked for again through _bulk_get" : "through the changes feed");
        // Each file fits the limit; the four of them in one answer would not.
        SyncDevice::Options limited = options(askedAgain ? QStringLiteral("device-c") : QStringLiteral("device-b"));
        limited.maxAnswerBytes = 3 * 1024 * 1024 / 2;
        SyncDevice device(limited);
        if (askedAgain) {
            std::vector<SyncRecordStore::WaitingDocument> waiting;
            for (const QString &invoice : files.keys())
                waiting.push_back({QStringLiteral("insurance_invoices:") + invoice, {}, QStringLiteral("unavailable")});
            device.store().replaceWaitingDocuments(waiting);
        }
        expectOk(device.fetch());
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            EXPECT_EQ(invoiceFile(device, it.key()), it.value()) << it.key().toStdString();
        expectSameRow(*a, device, QStringLiteral("visitRecord"), visit);
        EXPECT_EQ(waitingRecords(device), 0);
    }
}

// An invoice replicated before its visit waits with its file, which is kept beside its document as
// it came (never as text inside it), round after round, and arrives whole once the visit does.
TEST_F(TwoDeviceSyncTest, AFileWhoseRowMustWaitIsKeptAsItCameAndArrivesWithItsRow)
{
    SyncDevice::Options elsewhere = options(QStringLiteral("device-a"));
    elsewhere.database = QStringLiteral("elsewhere");
    a = std::make_unique<SyncDevice>(elsewhere);
    const QString patient = newId(), visit = newId(), invoice = newId();
    const QByteArray file = AttachmentCrypto::encrypt(CryptoPrimitives::randomBytes(2 * 1024 * 1024), dataKey);
    writeInvoicesHolding(*a, patient, visit, {{invoice, file}});
    expectOk(a->send());
    const QString document = QStringLiteral("insurance_invoices:") + invoice;
    ASSERT_TRUE(server.replicate(elsewhere.database, SyncDevice::database,
                                 {QStringLiteral("mivra:datakey"), QStringLiteral("patientRecord:") + patient, document}));

    const auto kept = [&] {
        return b->pool().read([&](SQLite::Database &db) {
            const qint64 documentBytes = Sql::fetchInteger(
                db, "SELECT IFNULL(SUM(length(document)), 0) FROM sync_metadata.sync_metadata_waiting WHERE documentId = ?", {document});
            SQLite::Statement files(db, "SELECT bytes FROM sync_metadata.sync_metadata_waiting_files WHERE documentId = ?");
            files.bind(1, document.toStdString());
            QByteArrayList bytes;
            while (files.executeStep())
                bytes << QByteArray(static_cast<const char *>(files.getColumn(0).getBlob()), files.getColumn(0).getBytes());
            return std::pair(documentBytes, bytes);
        });
    };
    for (int round = 0; round < 2; ++round) {
        const auto error = syncError(b->fetch());
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->recordFailures(), (QList<SyncRecordFailure>{{document, QStringLiteral("waiting")}}));
        EXPECT_FALSE(readRow(b->pool(), QStringLiteral("insurance_invoices"), invoice).has_value());
        EXPECT_EQ(waitingRecords(*b), 1);
        const auto [documentBytes, files] = kept();
        EXPECT_GT(documentBytes, 0);
        EXPECT_LT(documentBytes, file.size() / 16) << "the file is kept beside its document, not inside it";
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(files.front() == file) << "the kept file is the one that came";
    }

    ASSERT_TRUE(server.replicate(elsewhere.database, SyncDevice::database));
    expectOk(b->fetch());
    EXPECT_EQ(invoiceFile(*b, invoice), file);
    expectSameRow(*a, *b, QStringLiteral("visitRecord"), visit);
    EXPECT_EQ(waitingRecords(*b), 0);
    EXPECT_TRUE(kept().second.isEmpty());
}

namespace {

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir())
            copyFolder(entry.filePath(), target);
        else
            ASSERT_TRUE(QFile::copy(entry.filePath(), target)) << target.toStdString();
    }
}

} // namespace

// A file goes apart from its document, as CouchDB's replicator sends one: the document alone in a
// multipart/related PUT with new_edits=false, the file's bytes a binary part of their own, never
// base64 inside _bulk_docs. Repeated from the state before the upload was recorded (a sender
// killed just after it), the send asks the server first and uploads nothing it holds.
TEST_F(TwoDeviceSyncTest, AFileGoesAsABinaryPartBesideItsDocumentAndIsNeverUploadedTwice)
{
    if (server.isExternal())
        GTEST_SKIP() << "counts the server's uploads: the local test server only";
    QTemporaryDir before, after;
    const QString patient = newId(), visit = newId(), invoice = newId();
    const QByteArray file = AttachmentCrypto::encrypt(CryptoPrimitives::randomBytes(3 * 1024 * 1024 + 7), dataKey);
    SyncDevice::Options sender = options(QStringLiteral("device-c"));
    sender.folder = before.path();
    {
        SyncDevice seed(sender);
        writeInvoicesHolding(seed, patient, visit, {{invoice, file}});
    }
    copyFolder(before.path(), after.path());
    {
        SyncDevice device(sender);
        expectOk(device.send());
    }
    const auto uploadsOf = [&] {
        QJsonArray ours;
        for (const QJsonValue &upload : server.multipartUploads())
            if (upload.toObject().value(QStringLiteral("id")).toString() == QStringLiteral("insurance_invoices:") + invoice)
                ours.append(upload);
        return ours;
    };
    const QJsonArray uploads = uploadsOf();
    ASSERT_EQ(uploads.size(), 1);
    const QJsonObject upload = uploads.first().toObject();
    EXPECT_EQ(upload.value(QStringLiteral("query")).toObject().value(QStringLiteral("new_edits")).toString(), QStringLiteral("false"));
    EXPECT_EQ(upload.value(QStringLiteral("files")).toArray(),
              (QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("icloudFilePayload")},
                                      {QStringLiteral("size"), double(file.size())},
                                      {QStringLiteral("revpos"), 1},
                                      {QStringLiteral("sha256"), QString::fromLatin1(CryptoPrimitives::sha256(file).toHex())}}}));

    sender.folder = after.path();
    {
        SyncDevice repeated(sender);
        expectOk(repeated.send());
    }
    EXPECT_EQ(uploadsOf().size(), 1);
    expectOk(b->fetch());
    EXPECT_EQ(invoiceFile(*b, invoice), file);
    EXPECT_TRUE(readRow(b->pool(), QStringLiteral("visitRecord"), visit).has_value());
}

// A server that gives other bytes for a file than its sealed body names, under its genuine
// revision: the file is refused by its digest, the rest of the page applies, and the document is
// counted as waiting and asked for again on every round until the server gives the genuine file.
TEST_F(TwoDeviceSyncTest, AFileThatDoesNotMatchItsDigestIsToldAndAskedForAgainWhileTheRestApplies)
{
    const QString patient = newId(), visit = newId(), invoice = newId();
    const QString document = QStringLiteral("insurance_invoices:") + invoice;
    const QByteArray file = AttachmentCrypto::encrypt(CryptoPrimitives::randomBytes(64 * 1024), dataKey);
    writeInvoicesHolding(*a, patient, visit, {{invoice, file}});
    expectOk(a->send());

    // A copy of the practice's database whose invoice holds as many other bytes.
    const QString forged = QStringLiteral("forged");
    QStringList others;
    for (const QJsonValue &row : serverCall(server.address(), "GET", QStringLiteral("_all_docs")).object().value(QStringLiteral("rows")).toArray())
        if (row.toObject().value(QStringLiteral("id")).toString() != document)
            others << row.toObject().value(QStringLiteral("id")).toString();
    ASSERT_TRUE(server.replicate(SyncDevice::database, forged, others));
    QJsonObject swapped = serverDocument(server.address(), document);
    QByteArray other = file;
    other[other.size() / 2] = char(other[other.size() / 2] ^ 0x01);
    swapped.insert(QStringLiteral("_attachments"),
                   QJsonObject{{QStringLiteral("icloudFilePayload"),
                                QJsonObject{{QStringLiteral("content_type"), QStringLiteral("application/octet-stream")},
                                            {QStringLiteral("data"), QString::fromLatin1(other.toBase64())}}}});
    serverCall(server.address(), "POST", QStringLiteral("_bulk_docs"),
               QJsonDocument(QJsonObject{{QStringLiteral("new_edits"), false}, {QStringLiteral("docs"), QJsonArray{swapped}}}).toJson(),
               {}, forged);

    SyncDevice::Options onForged = options(QStringLiteral("device-b"));
    onForged.database = forged;
    b = std::make_unique<SyncDevice>(onForged);
    for (int round = 0; round < 2; ++round) {
        const auto error = syncError(b->fetch());
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code(), SyncError::Code::partialFailure);
        EXPECT_EQ(error->recordFailures(), (QList<SyncRecordFailure>{{document, QStringLiteral("hashMismatch")}}));
        EXPECT_FALSE(readRow(b->pool(), QStringLiteral("insurance_invoices"), invoice).has_value());
        expectSameRow(*a, *b, QStringLiteral("patientRecord"), patient);
        expectSameRow(*a, *b, QStringLiteral("visitRecord"), visit);
        EXPECT_EQ(waitingRecords(*b), 1);
    }

    // A newer revision with the genuine file reaches that server: it comes.
    write(*a, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE insurance_invoices SET status = 'submitted' WHERE id = ?"), {invoice});
    });
    expectOk(a->send());
    ASSERT_TRUE(server.replicate(SyncDevice::database, forged, {document}));
    expectOk(b->fetch());
    expectSameRow(*a, *b, QStringLiteral("insurance_invoices"), invoice);
    EXPECT_EQ(invoiceFile(*b, invoice), file);
    EXPECT_EQ(waitingRecords(*b), 0);
}

// A join cut short part-way through its files (the server refuses the 13th of 20, as a server in
// trouble or a cut connection would) resumes where it stopped: the files that came are written
// before the failure is told and are never fetched again, nothing of a stopped download stays in
// the download folder, and what a killed run left there goes when the engine starts. A file the
// row already holds does not come again with a later revision of its record either.
TEST_F(TwoDeviceSyncTest, AJoinCutShortResumesWithoutFetchingAFileAgainAndLeavesNoPartBehind)
{
    if (server.isExternal())
        GTEST_SKIP() << "counts and refuses the server's downloads: the local test server only";
    const QString patient = newId(), visit = newId();
    const QHash<QString, QByteArray> files = sealedInvoiceFiles(20, 16 * 1024);
    writeInvoicesHolding(*a, patient, visit, files);
    expectOk(a->send());

    const QDir downloads(b->store().downloadFolder());
    ASSERT_TRUE(QDir().mkpath(downloads.path()));
    QFile leftover(downloads.filePath(QStringLiteral("mivra-sync-Kd81xZ")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly) && leftover.write("the part a killed run wrote") > 0);
    leftover.close();
    const auto filesIn = [](const QDir &folder) { return folder.entryList(QDir::Files | QDir::Hidden | QDir::System); };
    const auto invoicesHeld = [&] {
        return b->pool().read([](SQLite::Database &db) {
            return Sql::fetchInteger(db, "SELECT count(*) FROM insurance_invoices WHERE icloudFilePayload IS NOT NULL");
        });
    };

    const int before = server.fileDownloads();
    server.failDownload(13);
    const auto cut = syncError(b->fetch());
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(server.fileDownloads() - before, 13);
    EXPECT_EQ(invoicesHeld(), 12) << "the files that came are written";
    EXPECT_EQ(filesIn(downloads), QStringList()) << "nothing of the stopped download is left";

    const int resumed = server.fileDownloads();
    expectOk(b->fetch());
    EXPECT_EQ(server.fileDownloads() - resumed, 8) << "only the files that had not come";
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        EXPECT_EQ(invoiceFile(*b, it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(waitingRecords(*b), 0);
    EXPECT_EQ(filesIn(downloads), QStringList());

    const QString edited = files.keys().first();
    write(*a, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE insurance_invoices SET status = 'submitted' WHERE id = ?"), {edited});
    });
    expectOk(a->send());
    const int again = server.fileDownloads();
    expectOk(b->fetch());
    EXPECT_EQ(server.fileDownloads() - again, 0);
    expectSameRow(*a, *b, QStringLiteral("insurance_invoices"), edited);
}

namespace {

// The sync log's warnings while it lives, from any thread.
class SyncWarnings
{
public:
    SyncWarnings()
    {
        s_current = this;
        s_previous = qInstallMessageHandler(handle);
    }
    ~SyncWarnings()
    {
        qInstallMessageHandler(s_previous);
        s_current = nullptr;
    }
    QStringList lines() const
    {
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg && context.category && QByteArray(context.category) == "com.mivra.app.sync") {
            const std::lock_guard lock(s_current->m_mutex);
            s_current->m_lines << message;
        }
        s_previous(type, context, message);
    }

    static inline SyncWarnings *s_current = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

} // namespace

// In one round the visit comes first, its patient later: it is applied on the retry, and that is
// no cause for a warning.
TEST_F(TwoDeviceSyncTest, AVisitAheadOfItsPatientInOneRoundAppliesWithoutAWarning)
{
    SyncDevice::Options elsewhere = options(QStringLiteral("device-a"));
    elsewhere.database = QStringLiteral("elsewhere");
    a = std::make_unique<SyncDevice>(elsewhere);
    const QString patient = newId(), visit = newId();
    write(*a, [&](SQLite::Database &db) {
        insertPatient(db, patient, QStringLiteral("Paciente"));
        insertVisit(db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"));
    });
    expectOk(a->send());
    ASSERT_TRUE(server.replicate(elsewhere.database, SyncDevice::database,
                                 {QStringLiteral("mivra:datakey"), QStringLiteral("visitRecord:") + visit}));
    ASSERT_TRUE(server.replicate(elsewhere.database, SyncDevice::database));

    const SyncWarnings warnings;
    expectOk(b->fetch());
    expectSameRow(*a, *b, QStringLiteral("visitRecord"), visit);
    EXPECT_EQ(warnings.lines(), QStringList());
}

// Two devices that wrote the data key and the shared preferences at once (on two nodes of a
// cluster, say) left two leaves of each: the first device that sees them merges and closes them.
TEST_F(TwoDeviceSyncTest, ConcurrentCopiesOfTheSharedDocumentsAreMergedAndClosed)
{
    a->preferences().setValue(QStringLiteral("syncMode"), QStringLiteral("enabled"));
    expectOk(a->send());
    const auto addLeaf = [&](const QString &id, const QByteArray &content) {
        const QJsonObject document{{QStringLiteral("_id"), id},
                                   {QStringLiteral("_rev"), QStringLiteral("1-0000")},
                                   {QStringLiteral("sealed"), QString::fromLatin1(SyncKeys::seal(syncKey, id.toUtf8(), content).toBase64())}};
        serverCall(server.address(), "POST", QStringLiteral("_bulk_docs"),
                   QJsonDocument(QJsonObject{{QStringLiteral("new_edits"), false}, {QStringLiteral("docs"), QJsonArray{document}}}).toJson());
        ASSERT_EQ(serverCall(server.address(), "GET", id, {}, QStringLiteral("conflicts=true"))
                      .object()
                      .value(QStringLiteral("_conflicts"))
                      .toArray()
                      .size(),
                  1);
    };
    const QJsonObject otherPreferences{
        {QStringLiteral("authorizedDevice"),
         QJsonObject{{QStringLiteral("v"), QStringLiteral("device-c")}, {QStringLiteral("t"), double(QDateTime::currentMSecsSinceEpoch())}}}};
    addLeaf(QStringLiteral("mivra:preferences"), QJsonDocument(otherPreferences).toJson(QJsonDocument::Compact));
    addLeaf(QStringLiteral("mivra:datakey"), CryptoPrimitives::randomBytes(32));

    expectOk(b->fetch());
    expectOk(a->fetch());
    for (const QString &id : {QStringLiteral("mivra:preferences"), QStringLiteral("mivra:datakey")})
        EXPECT_FALSE(serverCall(server.address(), "GET", id, {}, QStringLiteral("conflicts=true")).object().contains(QStringLiteral("_conflicts")))
            << id.toStdString();
    for (SyncDevice *device : {a.get(), b.get()}) {
        EXPECT_EQ(device->preferences().value(QStringLiteral("syncMode")).toString(), QStringLiteral("enabled"));
        EXPECT_EQ(device->preferences().value(QStringLiteral("authorizedDevice")).toString(), QStringLiteral("device-c"));
    }
    // Every device keeps the same key: the greater revision's, the practice's own here.
    EXPECT_TRUE(b->adoptedKey().isEmpty());
}

namespace {

// Both devices with their poll and live feed (B's only when `bAutomatic`), started, `visit` of
// `patient` on both.
void startBothWithAVisit(TwoDeviceSyncTest &test, const QString &patient, const QString &visit,
                         std::chrono::milliseconds readTimeout = stateBudget, bool bAutomatic = true)
{
    for (auto *device : {&test.a, &test.b}) {
        SyncDevice::Options automatic = test.options(device == &test.a ? QStringLiteral("a") : QStringLiteral("b"));
        automatic.readTimeout = readTimeout;
        automatic.automatic = device == &test.a || bAutomatic;
        device->reset();
        *device = std::make_unique<SyncDevice>(automatic);
    }
    test.write(*test.a, [&](SQLite::Database &db) {
        insertPatient(db, patient, QStringLiteral("Paciente"));
        insertVisit(db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"), QStringLiteral("first"));
    });
    test.a->start();
    test.b->start();
    ASSERT_TRUE(waitUntil([&] {
        if (!bAutomatic)
            expectOk(test.b->fetch());
        return visitNotes(*test.b, visit) == QStringLiteral("first");
    }));
}

void editNotes(TwoDeviceSyncTest &test, SyncDevice &device, const QString &visit, const QString &notes)
{
    test.write(device, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE visitRecord SET notes = ?, updatedAt = ? WHERE id = ?"),
                     {notes, DatabaseDate::toText(QDateTime::currentDateTimeUtc()), visit});
    });
}

} // namespace

// The server ends and starts again empty at the same address while both devices run. Without a
// restart each finds the practice's database gone, makes it again and sends what it holds; an
// edit on either reaches the other, idle or not, and nothing stays unconfirmed.
TEST_F(TwoDeviceSyncTest, AServerThatLostItsDataWhileBothRunIsMadeWholeAgainWithoutARestart)
{
    const QString patient = newId(), visit = newId();
    startBothWithAVisit(*this, patient, visit);

    ASSERT_TRUE(server.restartEmpty()) << server.error().toStdString();
    editNotes(*this, *a, visit, QStringLiteral("after the loss, from A"));
    ASSERT_TRUE(waitUntil([&] { return visitNotes(*b, visit) == QStringLiteral("after the loss, from A"); }));
    editNotes(*this, *b, visit, QStringLiteral("after the loss, from B"));
    ASSERT_TRUE(waitUntil([&] { return visitNotes(*a, visit) == QStringLiteral("after the loss, from B"); }));
    EXPECT_TRUE(waitUntil([&] { return a->store().unconfirmedChangeCount() == 0 && b->store().unconfirmedChangeCount() == 0; }));
    EXPECT_TRUE(serverDocument(server.address(), QStringLiteral("patientRecord:") + patient).contains(QStringLiteral("_rev")))
        << "the patient, unchanged since the loss, is on the server again";
    EXPECT_TRUE(serverDocument(server.address(), CouchReplicator::dataKeyDocumentId).contains(QStringLiteral("sealed")));
}

// The wait after a failure is the one set from outside (the sync status's), never the engine's
// own; news from the changes feed ends it at once, and the outage is told once each way, never
// as an account signing in.
TEST_F(TwoDeviceSyncTest, TheWaitAfterAnOutageIsTheOneSetFromOutsideAndTheFeedsNewsEndsIt)
{
    if (server.isExternal())
        GTEST_SKIP() << "pauses the server: the local test server only";
    const QString patient = newId(), visit = newId();
    // B syncs only when told, so that the log is A's.
    startBothWithAVisit(*this, patient, visit, std::chrono::milliseconds(1500), false);
    a->engine().holdAutomaticTransfers(std::nullopt); // as the sync status does from the start
    int waitsEnded = 0;
    QObject::connect(&a->engine(), &SyncEngine::waitEnded, [&waitsEnded] { ++waitsEnded; });
    LogCapture log;

    server.pause();
    editNotes(*this, *a, visit, QStringLiteral("while down, on A"));
    // The changes feed may find the server silent before the edit's send fails: what holds the
    // transfers is that failure.
    ASSERT_TRUE(waitUntil([&] { return !a->engine().isServerAnswering() && a->engine().automaticTransfersHeld(); }));
    EXPECT_FALSE(a->engine().backoffUntil().isValid()) << "no back-off of its own";
    // The status's attempt failed too and set its wait: an hour here, far beyond this test.
    a->engine().holdAutomaticTransfers(QDateTime::currentDateTimeUtc().addSecs(3600));
    std::optional<SyncAccountState> checked;
    a->engine().checkAccount([&checked](SyncAccountState state, std::optional<QString>) { checked = state; });
    ASSERT_TRUE(waitUntil([&] { return checked.has_value(); }));
    EXPECT_EQ(*checked, SyncAccountState::temporarilyUnavailable);

    server.resume();
    editNotes(*this, *b, visit, QStringLiteral("back, from B"));
    expectOk(b->send());
    ASSERT_TRUE(waitUntil([&] { return waitsEnded == 1; }));
    EXPECT_FALSE(a->engine().automaticTransfersHeld());
    EXPECT_TRUE(waitUntil([&] { return a->store().unconfirmedChangeCount() == 0; }));
    checked.reset();
    a->engine().checkAccount([&checked](SyncAccountState state, std::optional<QString>) { checked = state; });
    ASSERT_TRUE(waitUntil([&] { return checked.has_value(); }));
    EXPECT_EQ(*checked, SyncAccountState::available);

    const QStringList lines = LogCapture::lines();
    const auto count = [&lines](const QString &start) {
        return std::count_if(lines.begin(), lines.end(), [&start](const QString &line) { return line.startsWith(start); });
    };
    EXPECT_EQ(count(QStringLiteral("The sync server does not answer")), 1) << lines.join(u'\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("The sync server answers again")), 1) << lines.join(u'\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("iCloud account signed in")), 0) << lines.join(u'\n').toStdString();
}

// A device whose words are another practice's cannot open the server's key: its automatic sync
// waits for the right words instead of asking again and again, and goes on once they are typed.
TEST_F(TwoDeviceSyncTest, AWrongPracticeKeyWaitsForTheWordsInsteadOfTryingAgain)
{
    const QString patient = newId();
    write(*a, [&](SQLite::Database &db) { insertPatient(db, patient, QStringLiteral("Paciente")); });
    expectOk(a->send());

    SyncDevice::Options joiner = options(QStringLiteral("c"));
    joiner.syncKey = SyncKeys::deriveSyncKey(CryptoPrimitives::randomBytes(16));
    joiner.automatic = true;
    SyncDevice joining(joiner);
    LogCapture log;
    const auto refusals = [] {
        const QStringList lines = LogCapture::lines();
        return std::count_if(lines.begin(), lines.end(), [](const QString &line) {
            return line.startsWith(QStringLiteral("The server's data key does not open"));
        });
    };
    joining.start();
    ASSERT_TRUE(waitUntil([&] { return refusals() >= 1; }));
    EXPECT_TRUE(waitUntil([&] { return joining.engine().automaticTransfersHeld(); }));
    EXPECT_FALSE(waitUntil([&] { return refusals() > 1; }, std::chrono::seconds(3))) << "asked again without the words";

    ASSERT_TRUE(joining.engine().useSyncKey(syncKey));
    EXPECT_TRUE(waitUntil([&] {
        return joining.pool().read([&](SQLite::Database &db) {
            return Sql::fetchInteger(db, "SELECT count(*) FROM patientRecord WHERE id = ?", {patient}) == 1;
        });
    }));
}

// The practice's database replaced on the server: deleted and made again, or restored from a copy.
namespace {

QJsonObject localDocument(const QUrl &server, const QString &id)
{
    return serverCall(server, "GET", id).object();
}

bool serverHolds(const QUrl &server, const QString &id)
{
    return serverDocument(server, id).contains(QStringLiteral("_rev"));
}

// `to` becomes a copy of `from`, as a data folder restored from its backup.
void replaceFolder(const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    copyFolder(from, to);
}

} // namespace

// The database is emptied and made again while A sends: A's checkpoint lands on the new database
// with the very revision A expects, since a local document takes any revision. What A sent before
// the loss is sent again all the same, and nothing stays counted as confirmed that the server lacks.
TEST_F(TwoDeviceSyncTest, ADatabaseMadeAgainDuringASendGetsWhatWentBeforeThoughTheCheckpointMatches)
{
    const QString before = newId(), after = newId();
    write(*a, [&](SQLite::Database &db) { insertPatient(db, before, QStringLiteral("Antes")); });
    expectOk(a->send());
    const QString checkpoint = QStringLiteral("_local/mivra-device-a");
    const QString revision = localDocument(server.address(), checkpoint).value(QStringLiteral("_rev")).toString();
    ASSERT_TRUE(revision.startsWith(QStringLiteral("0-"))) << revision.toStdString();

    serverCall(server.address(), "DELETE", {});
    server.createPracticeDatabase();
    // A's checkpoint as its send writes it at the end, over the revision A holds: one up from it.
    const QString previous = QStringLiteral("0-%1").arg(revision.mid(2).toInt() - 1);
    const QJsonObject landed = serverCall(server.address(), "PUT", checkpoint,
                                          QJsonDocument(QJsonObject{{QStringLiteral("_rev"), previous},
                                                                    {QStringLiteral("last_seq"), QStringLiteral("0")}})
                                              .toJson())
                                   .object();
    ASSERT_EQ(landed.value(QStringLiteral("rev")).toString(), revision);

    write(*a, [&](SQLite::Database &db) { insertPatient(db, after, QStringLiteral("Después")); });
    expectOk(a->send());
    EXPECT_TRUE(serverHolds(server.address(), QStringLiteral("patientRecord:") + before)) << "sent again";
    EXPECT_TRUE(serverHolds(server.address(), QStringLiteral("patientRecord:") + after));
    EXPECT_TRUE(serverDocument(server.address(), CouchReplicator::dataKeyDocumentId).contains(QStringLiteral("sealed")));
    EXPECT_EQ(a->store().unconfirmedChangeCount(), 0);
    expectOk(b->fetch());
    EXPECT_EQ(patientName(*b, before), QStringLiteral("Antes"));
    EXPECT_EQ(patientName(*b, after), QStringLiteral("Después"));
}

// The server is restored from an older copy (the database deleted and replicated back) while both
// computers run idle. Whichever notices first gives it back the rows it lacks and deletes again the
// patients deleted since, and an edit afterwards reaches the other at once, though the new
// database's sequences began anew below where the other's feed waits.
void restoreWhileBothRun(TwoDeviceSyncTest &test)
{
    SyncTestServer &server = test.server;
    auto &a = test.a;
    auto &b = test.b;
    const auto write = [&](SyncDevice &device, const std::function<void(SQLite::Database &)> &body) { test.write(device, body); };
    const QString patient = newId(), visit = newId();
    startBothWithAVisit(test, patient, visit);
    QStringList doomed, late;
    for (int i = 0; i < 2; ++i)
        doomed << newId();
    write(*a, [&](SQLite::Database &db) {
        for (const QString &id : doomed)
            insertPatient(db, id, QStringLiteral("Borrada"));
    });
    ASSERT_TRUE(waitUntil([&] { return readRow(b->pool(), QStringLiteral("patientRecord"), doomed.last()).has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return a->store().unconfirmedChangeCount() == 0; }));
    ASSERT_TRUE(server.replicate(SyncDevice::database, QStringLiteral("backup")));

    for (int i = 0; i < 3; ++i)
        late << newId();
    write(*b, [&](SQLite::Database &db) {
        for (const QString &id : late)
            insertPatient(db, id, QStringLiteral("Nueva"));
    });
    write(*a, [&](SQLite::Database &db) {
        for (const QString &id : doomed)
            Sql::execute(db, QStringLiteral("DELETE FROM patientRecord WHERE id = ?"), {id});
    });
    ASSERT_TRUE(waitUntil([&] {
        return readRow(a->pool(), QStringLiteral("patientRecord"), late.last()).has_value()
               && !readRow(b->pool(), QStringLiteral("patientRecord"), doomed.last()).has_value()
               && a->store().unconfirmedChangeCount() == 0 && b->store().unconfirmedChangeCount() == 0;
    }));

    serverCall(server.address(), "DELETE", {});
    server.createPracticeDatabase();
    ASSERT_TRUE(server.replicate(QStringLiteral("backup"), SyncDevice::database));

    // No edit anywhere: the computers find it themselves.
    EXPECT_TRUE(waitUntil([&] {
        for (const QString &id : late) {
            if (!serverHolds(server.address(), QStringLiteral("patientRecord:") + id))
                return false;
        }
        for (const QString &id : doomed) {
            if (serverHolds(server.address(), QStringLiteral("patientRecord:") + id))
                return false;
        }
        return true;
    }));
    for (SyncDevice *device : {a.get(), b.get()}) {
        for (const QString &id : late)
            EXPECT_TRUE(readRow(device->pool(), QStringLiteral("patientRecord"), id).has_value());
        for (const QString &id : doomed)
            EXPECT_FALSE(readRow(device->pool(), QStringLiteral("patientRecord"), id).has_value());
    }
    editNotes(test, *a, visit, QStringLiteral("after the restore, from A"));
    EXPECT_TRUE(waitUntil([&] { return visitNotes(*b, visit) == QStringLiteral("after the restore, from A"); }));
    editNotes(test, *b, visit, QStringLiteral("after the restore, from B"));
    EXPECT_TRUE(waitUntil([&] { return visitNotes(*a, visit) == QStringLiteral("after the restore, from B"); }));
}

TEST_F(TwoDeviceSyncTest, AServerRestoredWhileBothRunIsHealedByWhicheverNoticesAndBothHearEachOtherAfter)
{
    restoreWhileBothRun(*this);
}

TEST_F(TwoDeviceSyncTest, AServerWithPlainSequencesRestoredWhileBothRunIsHealedAndBothHearEachOtherAfter)
{
    if (server.isExternal())
        GTEST_SKIP() << "CouchDB's sequences are opaque";
    server.servePlainSequences();
    restoreWhileBothRun(*this);
}

// The practice's database deleted and made again while a computer sits idle, its changes feed
// waiting far longer than this test waits: the feed's end at the deletion tells it. Made again
// for the practice, the computer fills it with what it holds; made again without admitting its
// user, the computer says the server refuses it, not that its account is fine.
namespace {

enum class MadeAgain { forThePractice, refusingTheMember };

// Device A as a computer left running with one patient: it syncs by itself, and its feed waits
// far longer than any test does.
SyncDevice &startIdleComputerWith(TwoDeviceSyncTest &test, const QString &patient)
{
    SyncDevice::Options idle = test.options(QStringLiteral("device-a"));
    idle.automatic = true;
    idle.liveWait = std::chrono::hours(1);
    test.a = std::make_unique<SyncDevice>(idle);
    test.write(*test.a, [&](SQLite::Database &db) { insertPatient(db, patient, QStringLiteral("Paciente")); });
    test.a->start();
    return *test.a;
}

void replaceUnderAnIdleComputer(TwoDeviceSyncTest &test, MadeAgain madeAgain)
{
    SyncTestServer &server = test.server;
    const QString patient = newId(), other = newId();
    SyncDevice &a = startIdleComputerWith(test, patient);
    ASSERT_TRUE(waitUntil([&] { return serverHolds(server.address(), QStringLiteral("patientRecord:") + patient); }));
    // News from elsewhere, heard and taken in: the feed has gone back to waiting.
    test.write(*test.b, [&](SQLite::Database &db) { insertPatient(db, other, QStringLiteral("Otra")); });
    expectOk(test.b->send());
    ASSERT_TRUE(waitUntil([&] {
        return readRow(a.pool(), QStringLiteral("patientRecord"), other).has_value() && a.store().unconfirmedChangeCount() == 0
               && !a.engine().isSendingChanges() && !a.engine().isFetchingChanges();
    }));

    serverCall(server.address(), "DELETE", {});
    if (madeAgain == MadeAgain::forThePractice) {
        server.createPracticeDatabase();
        EXPECT_TRUE(waitUntil([&] {
            return serverHolds(server.address(), QStringLiteral("patientRecord:") + patient)
                   && serverHolds(server.address(), QStringLiteral("patientRecord:") + other) && a.store().unconfirmedChangeCount() == 0;
        }));
        return;
    }
    server.createPracticeDatabase({QStringLiteral("someone-else")});
    EXPECT_TRUE(waitUntil([&] { return a.engine().accountState() == SyncAccountState::restricted; }));
}

} // namespace

TEST_F(TwoDeviceSyncTest, ADatabaseMadeAgainUnderAnIdleComputerIsFilledWithoutWaitingOutItsFeed)
{
    replaceUnderAnIdleComputer(*this, MadeAgain::forThePractice);
}

TEST_F(TwoDeviceSyncTest, ADatabaseMadeAgainRefusingAnIdleComputersUserIsToldWithoutWaitingOutItsFeed)
{
    if (!server.isExternal())
        GTEST_SKIP() << "the local test server admits every user";
    replaceUnderAnIdleComputer(*this, MadeAgain::refusingTheMember);
}

// The practice's database deleted and made again empty where no wait of an idle computer hears
// it: the deletion ends the computer's wait, but the identity it then reads still comes from the
// database going (a deletion under way); or both come between two of its waits. Its next wait
// starts on the new database with the old sequence, and would hear nothing for as long as it
// waits: the computer checks the database once the server waits on it, and fills it.
namespace {

enum class Replaced { whileItsIdentityIsRead, betweenTwoWaits };

void replacedWhereNoWaitHearsIt(TwoDeviceSyncTest &test, Replaced moment)
{
    SyncTestServer &server = test.server;
    const QString patient = newId(), other = newId();
    SyncDevice &a = startIdleComputerWith(test, patient);
    // A waits on the server's feed.
    ASSERT_TRUE(waitUntil([&] {
        return serverHolds(server.address(), QStringLiteral("patientRecord:") + patient) && server.openLongpolls() == 1;
    }));
    const auto idleAgain = [&] {
        return readRow(a.pool(), QStringLiteral("patientRecord"), other).has_value() && a.store().unconfirmedChangeCount() == 0
               && !a.engine().isSendingChanges() && !a.engine().isFetchingChanges();
    };

    if (moment == Replaced::whileItsIdentityIsRead) {
        test.write(*test.b, [&](SQLite::Database &db) { insertPatient(db, other, QStringLiteral("Otra")); });
        expectOk(test.b->send());
        ASSERT_TRUE(waitUntil([&] { return idleAgain() && server.openLongpolls() == 1; }));
        server.holdLongpolls();
        server.lagDeletion(1);
        serverCall(server.address(), "DELETE", {}); // answered once A has read the identity still there
    } else {
        server.holdLongpolls();
        // The news ends A's wait; the next one is kept before it begins.
        test.write(*test.b, [&](SQLite::Database &db) { insertPatient(db, other, QStringLiteral("Otra")); });
        expectOk(test.b->send());
        ASSERT_TRUE(waitUntil([&] { return idleAgain() && server.heldLongpolls() == 1; }));
        serverCall(server.address(), "DELETE", {});
    }
    server.createPracticeDatabase();
    ASSERT_TRUE(waitUntil([&] { return server.heldLongpolls() == 1; }));
    server.releaseLongpolls();
    EXPECT_TRUE(waitUntil([&] {
        return serverHolds(server.address(), QStringLiteral("patientRecord:") + patient)
               && serverHolds(server.address(), QStringLiteral("patientRecord:") + other) && a.store().unconfirmedChangeCount() == 0;
    }));
}

} // namespace

TEST_F(TwoDeviceSyncTest, ADatabaseMadeAgainWhileAnIdleComputerReadsItsIdentityIsFilledWithoutWaitingOutItsFeed)
{
    if (server.isExternal())
        GTEST_SKIP() << "holds the server's answers: the local test server only";
    replacedWhereNoWaitHearsIt(*this, Replaced::whileItsIdentityIsRead);
}

TEST_F(TwoDeviceSyncTest, ADatabaseMadeAgainBetweenTwoWaitsOfAnIdleComputerIsFilledWithoutWaitingOutItsFeed)
{
    if (server.isExternal())
        GTEST_SKIP() << "holds the server's answers: the local test server only";
    replacedWhereNoWaitHearsIt(*this, Replaced::betweenTwoWaits);
}

// B's data folder is restored from its own backup. Its first round reads nothing (a send with
// nothing to send); the changes are still read from the start at the next one, so the records and
// files added after the backup arrive.
TEST_F(TwoDeviceSyncTest, AComputerRestoredFromItsBackupReadsFromTheStartUntilARoundHasRead)
{
    QTemporaryDir place;
    ASSERT_TRUE(place.isValid());
    SyncDevice::Options restored = options(QStringLiteral("device-b"));
    restored.folder = place.path() + QStringLiteral("/b");
    QDir().mkpath(restored.folder);
    b = std::make_unique<SyncDevice>(restored);

    const QString early = newId();
    write(*a, [&](SQLite::Database &db) { insertPatient(db, early, QStringLiteral("Primera")); });
    expectOk(a->send());
    expectOk(b->fetch());
    b.reset();
    replaceFolder(restored.folder, place.path() + QStringLiteral("/backup"));
    b = std::make_unique<SyncDevice>(restored);

    const QString patient = newId(), visit = newId();
    const QHash<QString, QByteArray> files = sealedInvoiceFiles(2, 3000);
    writeInvoicesHolding(*a, patient, visit, files);
    expectOk(a->send());
    expectOk(b->fetch());
    b.reset();
    replaceFolder(place.path() + QStringLiteral("/backup"), restored.folder);
    b = std::make_unique<SyncDevice>(restored);

    expectOk(b->send());
    expectOk(b->fetch());
    EXPECT_TRUE(readRow(b->pool(), QStringLiteral("patientRecord"), patient).has_value());
    EXPECT_TRUE(readRow(b->pool(), QStringLiteral("visitRecord"), visit).has_value());
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        expectSameRow(*a, *b, QStringLiteral("insurance_invoices"), it.key());
}

// After the server lost its data, the shared preferences are published again with the records,
// so a computer that joins afterwards finds them.
TEST_F(TwoDeviceSyncTest, AServerThatLostItsDataGetsTheSharedPreferencesAgain)
{
    a->preferences().setValue(QStringLiteral("syncMode"), QStringLiteral("enabled"));
    a->preferences().setValue(QStringLiteral("authorizedDevice"), QStringLiteral("device-a"));
    write(*a, [&](SQLite::Database &db) { insertPatient(db, newId(), QStringLiteral("Paciente")); });
    expectOk(a->send());
    ASSERT_TRUE(serverHolds(server.address(), CouchReplicator::preferencesDocumentId));

    ASSERT_TRUE(server.restartEmpty()) << server.error().toStdString();
    if (server.isExternal())
        server.createPracticeDatabase();
    expectOk(a->send());
    expectOk(a->fetch());
    auto joining = makeDevice(QStringLiteral("device-c"));
    expectOk(joining->fetch());
    EXPECT_EQ(joining->preferences().value(QStringLiteral("syncMode")).toString(), QStringLiteral("enabled"));
    EXPECT_EQ(joining->preferences().value(QStringLiteral("authorizedDevice")).toString(), QStringLiteral("device-a"));
}

// A member-only user finds the practice's database gone: the server refuses to make it ("You are
// not a server admin."), which says the database is missing, not that the password is wrong; once
// the server's administrator makes it again, the next sync fills it.
TEST_F(TwoDeviceSyncTest, AMemberFindingTheDatabaseGoneIsToldItIsMissingAndSyncsOnceItIsBack)
{
    server.refuseDatabaseCreationToMembers();
    server.createPracticeDatabase();
    const QString first = newId(), second = newId();
    write(*a, [&](SQLite::Database &db) { insertPatient(db, first, QStringLiteral("Primera")); });
    expectOk(a->send());

    serverCall(server.address(), "DELETE", {});
    write(*a, [&](SQLite::Database &db) { insertPatient(db, second, QStringLiteral("Segunda")); });
    const std::optional<SyncError> refused = syncError(a->send());
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->code(), SyncError::Code::databaseMissing);
    EXPECT_EQ(a->engine().accountState(), SyncAccountState::available) << "the user and password are right";

    server.createPracticeDatabase();
    expectOk(a->send());
    EXPECT_TRUE(serverHolds(server.address(), QStringLiteral("patientRecord:") + first));
    EXPECT_TRUE(serverHolds(server.address(), QStringLiteral("patientRecord:") + second));
}

// --- A computer whose database file alone is restored from its automatic backups -------------

namespace {

// A copy of the device's database file as the automatic backups take it, while it runs.
QString automaticBackupOf(SyncDevice &device)
{
    DatabaseBackupManager backups(QDir(device.folder()).filePath(QStringLiteral("mivra.sqlite")));
    EXPECT_TRUE(backups.backupBeforeMigrationIfNeeded(device.pool(), QStringLiteral("9.9"), 99, true));
    const QList<DatabaseBackupInfo> listed = backups.listBackups();
    EXPECT_FALSE(listed.isEmpty());
    return listed.isEmpty() ? QString() : QDir(backups.backupDirectory()).filePath(listed.front().filename);
}

// The database file in `folder` replaced by `copy`; the sync metadata file beside it stays.
void restoreDatabaseFileAlone(const QString &copy, const QString &folder)
{
    const QString database = QDir(folder).filePath(QStringLiteral("mivra.sqlite"));
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(database + suffix);
    ASSERT_TRUE(QFile::copy(copy, database));
}

} // namespace

// B's database file alone is put back from its automatic backup, its sync metadata left newer.
// B takes the practice as it stands: the patients deleted since stay deleted, the records added
// and the notes edited since (on A, and on B itself) arrive, and B is confirmed in step only
// once it holds what the server holds.
TEST_F(TwoDeviceSyncTest, AComputerWhoseDatabaseFileAloneIsRestoredTakesThePracticeAsItStandsNow)
{
    QTemporaryDir place;
    ASSERT_TRUE(place.isValid());
    SyncDevice::Options restored = options(QStringLiteral("device-b"));
    restored.folder = place.path();
    b = std::make_unique<SyncDevice>(restored);

    const QString kept = newId(), goneOne = newId(), goneTwo = newId(), visit = newId();
    write(*a, [&](SQLite::Database &db) {
        insertPatient(db, kept, QStringLiteral("Queda"));
        insertPatient(db, goneOne, QStringLiteral("Borrada Uno"));
        insertPatient(db, goneTwo, QStringLiteral("Borrada Dos"));
        insertVisit(db, visit, kept, QStringLiteral("2026-03-01 10:00:00.000"), QStringLiteral("before the copy"));
    });
    expectOk(a->send());
    expectOk(b->fetch());
    const QString copy = automaticBackupOf(*b);
    ASSERT_FALSE(copy.isEmpty());

    const QString added = newId(), addedVisit = newId();
    write(*a, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("DELETE FROM patientRecord WHERE id IN (?, ?)"), {goneOne, goneTwo});
        insertPatient(db, added, QStringLiteral("Nueva"));
        insertVisit(db, addedVisit, added, QStringLiteral("2026-03-02 10:00:00.000"));
        Sql::execute(db, QStringLiteral("UPDATE visitRecord SET notes = 'after the copy', updatedAt = ? WHERE id = ?"),
                     {DatabaseDate::toText(QDateTime::currentDateTimeUtc()), visit});
    });
    expectOk(a->send());
    expectOk(b->fetch());
    write(*b, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE patientRecord SET name = 'Editada en B', updatedAt = ? WHERE id = ?"),
                     {DatabaseDate::toText(QDateTime::currentDateTimeUtc()), kept});
    });
    expectOk(b->send());
    expectOk(a->fetch());
    ASSERT_FALSE(readRow(b->pool(), QStringLiteral("patientRecord"), goneOne).has_value());

    b.reset();
    restoreDatabaseFileAlone(copy, restored.folder);
    b = std::make_unique<SyncDevice>(restored);
    ASSERT_TRUE(readRow(b->pool(), QStringLiteral("patientRecord"), kept).has_value());

    expectOk(b->send());
    expectOk(b->fetch());
    expectOk(b->send());
    expectOk(a->fetch());
    for (const QString &gone : {goneOne, goneTwo}) {
        EXPECT_FALSE(readRow(b->pool(), QStringLiteral("patientRecord"), gone).has_value());
        EXPECT_FALSE(readRow(a->pool(), QStringLiteral("patientRecord"), gone).has_value());
        EXPECT_FALSE(serverHolds(server.address(), QStringLiteral("patientRecord:") + gone));
    }
    expectSameRow(*a, *b, QStringLiteral("patientRecord"), kept);
    expectSameRow(*a, *b, QStringLiteral("patientRecord"), added);
    expectSameRow(*a, *b, QStringLiteral("visitRecord"), addedVisit);
    EXPECT_EQ(visitNotes(*b, visit), QStringLiteral("after the copy"));
    EXPECT_EQ(visitNotes(*a, visit), QStringLiteral("after the copy"));
    EXPECT_EQ(b->store().unconfirmedChangeCount(), 0);
    EXPECT_FALSE(b->store().recordsForgotten());
}

// The same restore onto a server that lost its data meanwhile: the rows of the copy that the
// server no longer knows at all are sent, while the one B knows was deleted after the copy (the
// server confirmed it before it lost everything) stays deleted, on B and on the server.
TEST_F(TwoDeviceSyncTest, ARestoredDatabaseFileSendsWhatAnEmptiedServerLacksButNotWhatWasDeletedSince)
{
    QTemporaryDir place;
    ASSERT_TRUE(place.isValid());
    SyncDevice::Options restored = options(QStringLiteral("device-b"));
    restored.folder = place.path();
    b = std::make_unique<SyncDevice>(restored);

    const QString kept = newId(), gone = newId(), visit = newId();
    write(*b, [&](SQLite::Database &db) {
        insertPatient(db, kept, QStringLiteral("Queda"));
        insertPatient(db, gone, QStringLiteral("Borrada"));
        insertVisit(db, visit, kept, QStringLiteral("2026-03-01 10:00:00.000"), QStringLiteral("only in the copy"));
    });
    expectOk(b->send());
    const QString copy = automaticBackupOf(*b);
    ASSERT_FALSE(copy.isEmpty());
    write(*b, [&](SQLite::Database &db) { Sql::execute(db, QStringLiteral("DELETE FROM patientRecord WHERE id = ?"), {gone}); });
    expectOk(b->send());

    b.reset();
    a.reset(); // nobody else fills the server again
    ASSERT_TRUE(server.restartEmpty()) << server.error().toStdString();
    restoreDatabaseFileAlone(copy, restored.folder);
    b = std::make_unique<SyncDevice>(restored);

    for (int round = 0; round < 2; ++round) {
        expectOk(b->send());
        expectOk(b->fetch());
    }
    EXPECT_FALSE(readRow(b->pool(), QStringLiteral("patientRecord"), gone).has_value());
    EXPECT_FALSE(serverHolds(server.address(), QStringLiteral("patientRecord:") + gone));
    EXPECT_TRUE(serverHolds(server.address(), QStringLiteral("patientRecord:") + kept));
    EXPECT_TRUE(serverHolds(server.address(), QStringLiteral("visitRecord:") + visit));
    EXPECT_EQ(b->store().unconfirmedChangeCount(), 0);

    a = makeDevice(QStringLiteral("device-c"));
    expectOk(a->fetch());
    expectSameRow(*a, *b, QStringLiteral("visitRecord"), visit);
    EXPECT_FALSE(readRow(a->pool(), QStringLiteral("patientRecord"), gone).has_value());
}
