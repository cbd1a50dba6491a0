#include "Crypto/CryptoPrimitives.h"
#include "Database/Sql.h"
#include "Sync/Engine/SyncError.h"
#include "Sync/Engine/SyncKeys.h"
#include "Sync/PracticeRows.h"
#include "SyncEngine/SyncDevice.h"
#include "SyncEngine/SyncTestServer.h"
#include "Tables/SynchronizedTables.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUuid>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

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
                         const QString &query = {})
{
    QNetworkAccessManager network;
    QUrl url = server;
    url.setPath(QLatin1Char('/') + SyncDevice::database + QLatin1Char('/') + path);
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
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

    std::unique_ptr<SyncDevice> makeDevice(const QString &id)
    {
        return std::make_unique<SyncDevice>(SyncDevice::Options{server.address(), syncKey, dataKey, id});
    }

    void write(SyncDevice &device, const std::function<void(SQLite::Database &)> &body)
    {
        device.pool().write([&](SQLite::Database &db) {
            body(db);
            return 0;
        });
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
        insertInvoice(db, invoice, visit, false, QStringLiteral("2026-03-01 11:00:00.000"), patient);
        Sql::execute(db, QStringLiteral("UPDATE insurance_invoices SET icloudFilePayload = ? WHERE id = ?"),
                     {invoiceBytes, invoice});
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
        insertInvoice(db, invoice, visit, false, QStringLiteral("2026-03-01 11:00:00.000"), moved);
        Sql::execute(db, QStringLiteral("UPDATE insurance_invoices SET icloudFilePayload = ? WHERE id = ?"),
                     {QByteArrayLiteral("sealed invoice bytes"), invoice});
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
    // A payload that does not match its hash.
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
    EXPECT_EQ(reasons, (QStringList{QStringLiteral("insurance_invoices=hashMismatch"), QStringLiteral("patientRecord=tampered"),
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
