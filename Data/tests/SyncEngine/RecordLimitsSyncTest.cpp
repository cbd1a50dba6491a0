#include "Crypto/AttachmentCrypto.h"
#include "Crypto/CryptoPrimitives.h"
#include "Database/Sql.h"
#include "Sync/Engine/SyncError.h"
#include "Sync/Engine/SyncKeys.h"
#include "Sync/Engine/SyncMetrics.h"
#include "Sync/PracticeRows.h"
#include "SyncEngine/SyncDevice.h"
#include "SyncEngine/SyncTestServer.h"
#include "SyncStatus/SyncErrorDescription.h"
#include "Tables/SynchronizedTables.h"
#include "TestSupport/SynchronizedRowFixtures.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

using namespace mivra;
using namespace mivra::test;

// What one record the server cannot or will not take does to the others: a body or a file above
// the server's limits, a body that came damaged, a file that did not change, a page larger than
// asked for.
namespace recordlimits {

QString freshId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::optional<SyncError> failureOf(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const SyncError &e) {
        return e;
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
    return std::nullopt;
}

void succeeds(const std::exception_ptr &error)
{
    if (const auto failure = failureOf(error))
        ADD_FAILURE() << failure->safeDescription().toStdString();
}

QJsonObject documentOnServer(const QUrl &server, const QString &id)
{
    QNetworkAccessManager network;
    QUrl url = server;
    url.setPath(QLatin1Char('/') + SyncDevice::database + QLatin1Char('/') + id);
    QNetworkReply *reply = network.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject document = QJsonDocument::fromJson(reply->readAll()).object();
    delete reply;
    return document;
}

qint64 generationOf(const QString &revision)
{
    return revision.left(revision.indexOf(QLatin1Char('-'))).toLongLong();
}

struct RecordLimitsSyncTest : ::testing::Test {
    SyncTestServer server;
    QByteArray syncKey = SyncKeys::deriveSyncKey(CryptoPrimitives::randomBytes(16));
    QByteArray dataKey = CryptoPrimitives::randomBytes(32);
    std::unique_ptr<SyncDevice> a;
    std::unique_ptr<SyncDevice> b;

    void SetUp() override
    {
        if (server.isExternal())
            GTEST_SKIP() << "sets the server's limits, damages or counts what it serves: the local test server only";
        ASSERT_TRUE(server.address().isValid()) << server.error().toStdString();
        a = std::make_unique<SyncDevice>(options(QStringLiteral("device-a")));
        b = std::make_unique<SyncDevice>(options(QStringLiteral("device-b")));
    }

    SyncDevice::Options options(const QString &id) const
    {
        SyncDevice::Options result;
        result.server = server.address();
        result.syncKey = syncKey;
        result.dataKey = dataKey;
        result.deviceId = id;
        return result;
    }

    void write(SyncDevice &device, const std::function<void(SQLite::Database &)> &body)
    {
        device.pool().write([&](SQLite::Database &db) {
            body(db);
            return 0;
        });
    }

    QByteArray sealedFile(int size) const { return AttachmentCrypto::encrypt(CryptoPrimitives::randomBytes(size), dataKey); }

    static std::optional<QString> column(SyncDevice &device, const QString &table, const QString &id, const QString &name)
    {
        return device.pool().read([&](SQLite::Database &db) -> std::optional<QString> {
            SQLite::Statement query(db, QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE id = ?").arg(name, table).toStdString());
            query.bind(1, id.toStdString());
            if (!query.executeStep())
                return std::nullopt;
            return QString::fromStdString(query.getColumn(0).getString());
        });
    }

    static QByteArray invoiceBytes(SyncDevice &device, const QString &invoice)
    {
        return device.pool().read([&](SQLite::Database &db) {
            SQLite::Statement query(db, "SELECT icloudFilePayload FROM insurance_invoices WHERE id = ?");
            query.bind(1, invoice.toStdString());
            return query.executeStep()
                ? QByteArray(static_cast<const char *>(query.getColumn(0).getBlob()), query.getColumn(0).getBytes())
                : QByteArray();
        });
    }

    static MivraCloudKitSyncMetrics metrics(SyncDevice &device)
    {
        return *device.pool().read([](SQLite::Database &db) { return measureSyncMetrics(db); });
    }

    // The uploads of a document with files the server saw, refused ones too.
    QJsonArray uploadsOf(const QString &id) const
    {
        QJsonArray ours;
        for (const QJsonValue &upload : server.multipartUploads())
            if (upload.toObject().value(QStringLiteral("id")).toString() == id)
                ours.append(upload);
        return ours;
    }
};

// An edit of a row whose file did not change sends the file as a stub of the server's copy: the
// file is uploaded once, with the generation of the revision that brought it as its `revpos`,
// and a changed file goes whole again with its own.
TEST_F(RecordLimitsSyncTest, AnUnchangedFileIsNeverUploadedAgainAndEachUploadNamesItsRevision)
{
    const QString patient = freshId(), visit = freshId(), invoice = freshId();
    const QString id = QStringLiteral("insurance_invoices:") + invoice;
    const QByteArray file = sealedFile(3 * 1024 * 1024 + 5);
    write(*a, [&](SQLite::Database &db) {
        insertPatient(db, patient, QStringLiteral("Paciente"));
        insertVisit(db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"));
        insertInvoiceHolding(db, invoice, visit, patient, file);
    });
    succeeds(a->send());
    ASSERT_EQ(uploadsOf(id).size(), 1);
    const qint64 first = generationOf(documentOnServer(server.address(), id).value(QStringLiteral("_rev")).toString());
    EXPECT_EQ(uploadsOf(id).at(0).toObject().value(QStringLiteral("files")).toArray().at(0).toObject().value(QStringLiteral("revpos")).toInteger(),
              first);
    succeeds(b->fetch());
    ASSERT_EQ(invoiceBytes(*b, invoice), file);
    const int downloads = server.fileDownloads();

    for (const QString &status : {QStringLiteral("processed"), QStringLiteral("needsReview")}) {
        write(*a, [&](SQLite::Database &db) {
            Sql::execute(db, QStringLiteral("UPDATE insurance_invoices SET status = ? WHERE id = ?"), {status, invoice});
        });
        succeeds(a->send());
        EXPECT_EQ(uploadsOf(id).size(), 1) << status.toStdString();
        const QJsonObject onServer = documentOnServer(server.address(), id);
        EXPECT_GT(generationOf(onServer.value(QStringLiteral("_rev")).toString()), first);
        EXPECT_EQ(onServer.value(QStringLiteral("_attachments")).toObject().value(QStringLiteral("icloudFilePayload")).toObject()
                      .value(QStringLiteral("revpos")).toInteger(),
                  first);
        EXPECT_EQ(metrics(*a).pendingRecordZoneChangeCount, 0);
        succeeds(b->fetch());
        EXPECT_EQ(column(*b, QStringLiteral("insurance_invoices"), invoice, QStringLiteral("status")), status);
        EXPECT_EQ(invoiceBytes(*b, invoice), file);
    }
    EXPECT_EQ(server.fileDownloads(), downloads) << "the other computer holds the file already";

    // Another file goes whole, naming the revision that brings it.
    const QByteArray other = sealedFile(64 * 1024);
    write(*a, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE insurance_invoices SET icloudFilePayload = ? WHERE id = ?"), {other, invoice});
    });
    succeeds(a->send());
    ASSERT_EQ(uploadsOf(id).size(), 2);
    EXPECT_EQ(uploadsOf(id).at(1).toObject().value(QStringLiteral("files")).toArray().at(0).toObject().value(QStringLiteral("revpos")).toInteger(),
              generationOf(documentOnServer(server.address(), id).value(QStringLiteral("_rev")).toString()));
    succeeds(b->fetch());
    EXPECT_EQ(invoiceBytes(*b, invoice), other);
}

// One document above the server's limit fails a whole _bulk_docs request (413): it alone is
// refused, named by its kind, and stays waiting on this computer; the others reach the server.
TEST_F(RecordLimitsSyncTest, ADocumentTooLargeForTheServerIsRefusedAloneAndTheRestGoes)
{
    server.setMaxDocumentSize(16 * 1024);
    const QString large = freshId();
    QStringList patients;
    write(*a, [&](SQLite::Database &db) {
        for (int i = 0; i < 6; ++i) {
            patients << freshId();
            insertPatient(db, patients.last(), QStringLiteral("Paciente %1").arg(i));
        }
        insertPatient(db, large, QStringLiteral("Paciente"));
        Sql::execute(db, QStringLiteral("UPDATE patientRecord SET address = ? WHERE id = ?"), {QString(40 * 1024, QLatin1Char('x')), large});
    });
    for (int round = 0; round < 2; ++round) {
        const auto failure = failureOf(a->send());
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->code(), SyncError::Code::partialFailure);
        EXPECT_EQ(failure->recordFailures(),
                  (QList<SyncRecordFailure>{{QStringLiteral("patientRecord:") + large, QStringLiteral("tooLarge")}}));
        EXPECT_EQ(classifySyncFailure(std::make_exception_ptr(*failure)),
                  SyncFailure::tooLarge(1 << 0, {QStringLiteral("patientRecord:") + large}));
        EXPECT_EQ(metrics(*a).pendingRecordZoneChangeCount, 1) << "never told as synced while the server lacks it";
        EXPECT_EQ(uploadsOf(QStringLiteral("patientRecord:") + large).size(), 1) << "not sent whole again";
    }
    succeeds(b->fetch());
    for (const QString &patient : patients)
        EXPECT_EQ(column(*b, QStringLiteral("patientRecord"), patient, QStringLiteral("id")), patient);
    EXPECT_FALSE(column(*b, QStringLiteral("patientRecord"), large, QStringLiteral("id")));

    // The server's limit raised, the doctor's "Sync Now" sends it again.
    server.setMaxDocumentSize(8000000);
    a->engine().retryRefusedRecords();
    succeeds(a->send());
    succeeds(b->fetch());
    EXPECT_EQ(column(*b, QStringLiteral("patientRecord"), large, QStringLiteral("id")), large);
}

// A file above the server's limit is refused: told with its record's kind, not uploaded again
// while its row stays as it is, and no other record waits for it.
TEST_F(RecordLimitsSyncTest, AFileTheServerRefusesIsToldAndNotUploadedAgainWhileTheRestGoes)
{
    server.setMaxAttachmentSize(1024 * 1024);
    const QString patient = freshId(), visit = freshId(), refused = freshId(), taken = freshId();
    const QString refusedId = QStringLiteral("insurance_invoices:") + refused;
    write(*a, [&](SQLite::Database &db) {
        insertPatient(db, patient, QStringLiteral("Paciente"));
        insertVisit(db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"));
        insertInvoiceHolding(db, refused, visit, patient, sealedFile(2 * 1024 * 1024));
        insertInvoiceHolding(db, taken, visit, patient, sealedFile(32 * 1024));
    });
    for (int round = 0; round < 3; ++round) {
        const auto failure = failureOf(a->send());
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->recordFailures(), (QList<SyncRecordFailure>{{refusedId, QStringLiteral("tooLarge")}}));
        EXPECT_EQ(classifySyncFailure(std::make_exception_ptr(*failure)), SyncFailure::tooLarge(1 << 4, {refusedId}));
        EXPECT_EQ(uploadsOf(refusedId).size(), 1) << "round " << round;
    }
    // Not sent again by the engine on its own either: its only pending change is the refused one.
    EXPECT_EQ(metrics(*a).pendingRecordZoneChangeCount, 1);
    succeeds(b->fetch());
    EXPECT_FALSE(invoiceBytes(*b, taken).isEmpty());
    EXPECT_EQ(column(*b, QStringLiteral("visitRecord"), visit, QStringLiteral("id")), visit);
    EXPECT_FALSE(column(*b, QStringLiteral("insurance_invoices"), refused, QStringLiteral("id")));

    // A smaller file in its row is a new state: it goes.
    const QByteArray smaller = sealedFile(512 * 1024);
    write(*a, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE insurance_invoices SET icloudFilePayload = ? WHERE id = ?"), {smaller, refused});
    });
    succeeds(a->send());
    succeeds(b->fetch());
    EXPECT_EQ(invoiceBytes(*b, refused), smaller);
}

// A body the server gave damaged is refused and, unlike a checkpoint moved past it, asked for
// again on the next rounds (counted as waiting meanwhile) until it opens.
TEST_F(RecordLimitsSyncTest, ARecordWhoseBodyCameDamagedIsAskedForAgainUntilItOpens)
{
    const QString patient = freshId(), other = freshId();
    const QString id = QStringLiteral("patientRecord:") + patient;
    write(*a, [&](SQLite::Database &db) {
        insertPatient(db, patient, QStringLiteral("Paciente"));
        insertPatient(db, other, QStringLiteral("Otra"));
    });
    succeeds(a->send());
    server.damageOnce(SyncDevice::database, id);
    const auto failure = failureOf(b->fetch());
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->recordFailures(), (QList<SyncRecordFailure>{{id, QStringLiteral("tampered")}}));
    EXPECT_EQ(classifySyncFailure(std::make_exception_ptr(*failure)), SyncFailure::unreadable(1));
    EXPECT_EQ(metrics(*b).waitingRecordCount, 1);
    EXPECT_EQ(column(*b, QStringLiteral("patientRecord"), other, QStringLiteral("name")), QStringLiteral("Otra"));

    // The server gives it whole again.
    succeeds(b->fetch());
    EXPECT_EQ(column(*b, QStringLiteral("patientRecord"), patient, QStringLiteral("name")), QStringLiteral("Paciente"));
    EXPECT_EQ(metrics(*b).waitingRecordCount, 0);
}

// The profile's signature and stamp images, inside a sealed body as base64 within base64, would
// pass what one document may hold (CouchDB's 8,000,000 bytes): the largest goes beside the
// document, sealed, and the profile arrives whole; nothing else waits for it. A profile that fits
// keeps every image inside its body, as earlier versions read it.
TEST_F(RecordLimitsSyncTest, AProfileWhoseImagesPassTheDocumentLimitArrivesWholeAndHoldsNothingBack)
{
    const SynchronizedTable &table = SynchronizedTables::ProviderProfileSynchronized();
    const size_t signature = size_t(*table.columnIndex(QStringLiteral("signatureImageData")));
    const size_t stamp = size_t(*table.columnIndex(QStringLiteral("stampImageData")));
    const size_t doctor = size_t(*table.columnIndex(QStringLiteral("doctorName")));
    const QString id = QStringLiteral("provider_profile:") + fixtureId(table);
    SynchronizedRow profile = fixtureRow(table);
    profile.values[signature] = CryptoPrimitives::randomBytes(5 * 1024 * 1024);
    profile.values[stamp] = CryptoPrimitives::randomBytes(1024 * 1024);
    const QString patient = freshId();
    write(*a, [&](SQLite::Database &db) {
        insertRow(db, profile);
        insertPatient(db, patient, QStringLiteral("Paciente"));
    });
    const auto profileOn = [&](SyncDevice &device) {
        return device.pool().read([&](SQLite::Database &db) { return readRow(db, table, fixtureId(table)); });
    };
    succeeds(a->send());
    EXPECT_EQ(documentOnServer(server.address(), id).value(QStringLiteral("_attachments")).toObject().keys(),
              QStringList{QStringLiteral("signatureImageData")});
    succeeds(b->fetch());
    EXPECT_EQ(column(*b, QStringLiteral("patientRecord"), patient, QStringLiteral("id")), patient);
    ASSERT_TRUE(profileOn(*b).has_value());
    EXPECT_TRUE(*profileOn(*b) == profile);

    // Edited on the other computer with smaller images: all inside the body again.
    profile.values[doctor] = QStringLiteral("Dra. Otra");
    profile.values[signature] = CryptoPrimitives::randomBytes(64 * 1024);
    write(*b, [&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE provider_profile SET doctorName = ?, signatureImageData = ? WHERE id = ?"),
                     {std::get<QString>(profile.values[doctor]), std::get<QByteArray>(profile.values[signature]), fixtureId(table)});
    });
    succeeds(b->send());
    EXPECT_FALSE(documentOnServer(server.address(), id).contains(QStringLiteral("_attachments")));
    succeeds(a->fetch());
    EXPECT_TRUE(*profileOn(*a) == profile);
}

// A server that gives more rows than a page asks for is read only as far as asked, a row at a
// time: the page is not held whole (here it would pass the answer limit), and every row still
// arrives, the next page starting after the last row taken.
TEST_F(RecordLimitsSyncTest, APageWithMoreRowsThanAskedForIsReadOnlyAsFarAsAsked)
{
    QStringList patients;
    write(*a, [&](SQLite::Database &db) {
        for (int i = 0; i < 24; ++i) {
            patients << freshId();
            insertPatient(db, patients.last(), QStringLiteral("Paciente %1").arg(i));
        }
    });
    succeeds(a->send());
    server.ignoreChangesLimit();
    SyncDevice::Options small = options(QStringLiteral("device-c"));
    small.batchSize = 4;
    small.maxAnswerBytes = 16 * 1024;
    SyncDevice c(small);
    succeeds(c.fetch());
    for (const QString &patient : patients)
        EXPECT_EQ(column(c, QStringLiteral("patientRecord"), patient, QStringLiteral("id")), patient);
}

} // namespace recordlimits
