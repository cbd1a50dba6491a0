// Files made on one device open on another: the rows travel through the sync test server, and the
// receiving device's sync hooks (as the application makes them) write the files out.
#include "Shell/SyncLaunch.h"

#include "Crypto/AttachmentCrypto.h"
#include "Crypto/CryptoPrimitives.h"
#include "Domain/InsuranceInvoice.h"
#include "Files/AttachmentServiceDefault.h"
#include "Files/FileStorageManager.h"
#include "Repositories/AttachmentRepositorySQLite.h"
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "Sync/MivraSyncHooks.h"
#include "Sync/PracticeRows.h"
#include "Sync/Engine/SyncKeys.h"
#include "SyncEngine/SyncDevice.h"
#include "SyncEngine/SyncTestServer.h"
#include "SyncStatus/SyncStatus.h"

#include "Waiting.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

// The ids carry no braces, so the same text serves in rows, in storage paths and as the input of
// QUuid's constructor, which accepts it without them.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Sending reports failure as an exception pointer, where null means success. Rethrowing is the
// only way to read its message. ADD_FAILURE does not stop the test, so the checks after a failed
// send still run and show what is missing.
void expectOk(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
}

// Gives a pool that someone else owns to a constructor that wants a shared pointer. The deleter
// does nothing, so these pointers do not keep the pool alive: the SyncDevice that owns it must
// outlive every repository built on it.
std::shared_ptr<DatabasePool> shared(DatabasePool &pool)
{
    return std::shared_ptr<DatabasePool>(&pool, [](DatabasePool *) {});
}

// Every file attachment the server holds, as its bytes.
QList<QByteArray> serverAttachments(const QUrl &server)
{
    QNetworkAccessManager network;
    QUrl url = server;
    url.setPath(QLatin1Char('/') + SyncDevice::database + QStringLiteral("/_all_docs"));
    // With attachments=true the server puts each file's bytes into the document as base64 text;
    // without it only stubs describing the files would come back and there would be nothing to
    // decode.
    url.setQuery(QStringLiteral("include_docs=true&attachments=true"));
    QNetworkReply *reply = network.get(QNetworkRequest(url));
    // The request is asynchronous, so a local event loop turns it into a blocking call. The quit
    // connection is made before the loop runs, so the end of the reply cannot be missed. A failed
    // request leaves no rows and gives an empty list, which the caller's size check catches.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonArray rows = QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("rows")).toArray();
    delete reply;
    QList<QByteArray> found;
    for (const QJsonValue &row : rows) {
        // A document without files has no _attachments key. The missing value reads as an empty
        // object, so such rows add nothing.
        const QJsonObject attachments =
            row.toObject().value(QStringLiteral("doc")).toObject().value(QStringLiteral("_attachments")).toObject();
        for (const QJsonValue &attachment : attachments)
            found << QByteArray::fromBase64(attachment.toObject().value(QStringLiteral("data")).toString().toLatin1());
    }
    return found;
}

// One of the doctor's computers: the synced database and engine, the file store over the same
// folder and the data key the practice shares, and the services that add and open files.
struct Computer {
    // Must stay the first member: the constructor takes the folder and the pool from it for the
    // members below, and as members are destroyed in reverse order it outlives the repositories
    // that hold its pool through non-owning pointers.
    SyncDevice device;
    std::shared_ptr<FileStorageManager> files;
    std::shared_ptr<AttachmentRepositorySQLite> attachments;
    std::shared_ptr<InsuranceInvoiceRepositorySQLite> invoices;
    AttachmentServiceDefault attachmentService;

    // Compression is disabled, as the tests compare files byte for byte with what was added. The
    // visit repository is held only by the service, while files and attachments are also kept here
    // so that tests can reach them directly.
    Computer(SyncDevice::Options options, const QString &temporary)
        : device(options)
        , files(std::make_shared<FileStorageManager>(device.folder() + QStringLiteral("/store"), options.dataKey, temporary))
        , attachments(std::make_shared<AttachmentRepositorySQLite>(shared(device.pool())))
        , invoices(std::make_shared<InsuranceInvoiceRepositorySQLite>(shared(device.pool())))
        , attachmentService(attachments, std::make_shared<VisitRepositorySQLite>(shared(device.pool())), files,
                            AttachmentCompressor(nullptr, temporary), AttachmentCompressionSettings::disabled())
    {
    }

    // Wraps a body that returns nothing for the pool's write, whose callback here returns a value;
    // the 0 carries no meaning.
    void write(const std::function<void(SQLite::Database &)> &body)
    {
        device.pool().write([&](SQLite::Database &db) {
            body(db);
            return 0;
        });
    }
};

struct SyncedFilesTest : ::testing::Test {
    SyncTestServer server;
    QTemporaryDir folder;
    // Both keys are made anew for each test, since gtest builds a fresh fixture every time, and
    // both computers receive the same pair. The data key must be shared, or the second computer
    // could not open what the first one sealed.
    QByteArray syncKey = SyncKeys::deriveSyncKey(CryptoPrimitives::randomBytes(16));
    QByteArray dataKey = CryptoPrimitives::randomBytes(32);
    // Declared after the server and the folder, so the computers are destroyed before the things
    // they use.
    std::unique_ptr<Computer> a;
    std::unique_ptr<Computer> b;

    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs with null
        // computers.
        ASSERT_TRUE(server.address().isValid()) << server.error().toStdString();
        a = makeComputer(QStringLiteral("device-a"));
        b = makeComputer(QStringLiteral("device-b"));
    }

    std::unique_ptr<Computer> makeComputer(const QString &id)
    {
        // The two computers differ only in their device id and in the temporary folder named after
        // it.
        SyncDevice::Options options;
        options.server = server.address();
        options.syncKey = syncKey;
        options.dataKey = dataKey;
        options.deviceId = id;
        return std::make_unique<Computer>(options, folder.filePath(id + QStringLiteral("-run")));
    }

    QString sourceFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        // The size comparison also catches a short write. The file is closed when the function
        // returns, so its bytes are on disk before the caller uses the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }

    // One sync attempt on `computer` as the application runs it: its hooks over its engine, with
    // the file store's folders. Returns the remaining work the attempt measured.
    SyncRemainingWork syncThroughTheHooks(Computer &computer)
    {
        // A new settings file per call means no earlier attempt is on record, so a lastAttempt
        // seen below can only come from this call.
        const QString settings = folder.filePath(newId() + QStringLiteral(".ini"));
        auto status = std::make_shared<SyncStatus>(
            SyncDiagnosticsStore(std::make_shared<QSettings>(settings, QSettings::IniFormat)),
            SyncDiagnosticLog{[](SyncDiagnosticLog::Level, const QString &) {}});
        status->setLaunchState(SyncStatus::LaunchState::started());
        // The device keeps the ownership of its engine; this pointer only satisfies the hooks'
        // signature.
        const std::shared_ptr<SyncEngine> engine(&computer.device.engine(), [](SyncEngine *) {});
        computer.device.start();
        const std::unique_ptr<MivraSyncHooks> hooks = SyncLaunch::makeHooks(
            engine, status, computer.device.pool(),
            {computer.files->attachmentsDirectory(), computer.files->insuranceInvoicesDirectory()}, [] {});
        // The attempt is requested only once the account is seen as available.
        EXPECT_TRUE(waitUntil([&] { return status->account() == SyncAccountState::available; }));
        status->requestAttempt();
        // Both conditions are needed: an attempt must have been recorded and none may still be
        // running, as the hooks are destroyed when this function returns.
        EXPECT_TRUE(waitUntil([&] { return status->diagnostics().lastAttempt.has_value() && !status->isAttemptRunning(); },
                              std::chrono::seconds(60)));
        return status->remainingWork().value_or(SyncRemainingWork{});
    }
};

TEST_F(SyncedFilesTest, APhotoAPdfAndARecordingMadeOnOneDeviceOpenOnTheOtherByteEqual)
{
    const QString patientId = newId();
    const QString visitId = newId();
    a->write([&](SQLite::Database &db) {
        insertPatient(db, patientId, QStringLiteral("Paciente"));
        insertVisit(db, visitId, patientId, QStringLiteral("2026-03-02 10:00:00.000"));
    });
    const QByteArray photo = QByteArray("\xFF\xD8\xFF\xE0") + CryptoPrimitives::randomBytes(70000);
    // The length is given because the bytes begin with zeros, at which a plain C string would end:
    // 4 bytes and then the 8 of "ftypM4A " make 12. The literal is split so that the f is not read
    // as another hex digit of \x20.
    const QByteArray recording = QByteArray("\0\0\0\x20" "ftypM4A ", 12) + CryptoPrimitives::randomBytes(150000);
    const QByteArray pdf = QByteArray("%PDF-1.7\n") + CryptoPrimitives::randomBytes(30000);
    const QUuid visit(visitId);
    const VisitAttachment photoAttachment =
        a->attachmentService.addAttachment(visit, sourceFile(QStringLiteral("IMG_0042.JPG"), photo));
    const VisitAttachment recordingAttachment =
        a->attachmentService.addAttachment(visit, sourceFile(QStringLiteral("Consulta.m4a"), recording));

    // The invoice is built by hand: the file goes into the store first, because the row takes its
    // size and relative path from the result. Then the row is saved, and last its payload is
    // stored from the invoices folder.
    const FileStorageManager::StoredFile storedPdf =
        a->files->storeInsuranceInvoice(sourceFile(QStringLiteral("Factura.pdf"), pdf));
    InsuranceInvoice invoice;
    invoice.id = QUuid::createUuid();
    invoice.filename = QStringLiteral("Factura.pdf");
    invoice.fileSize = storedPdf.size;
    invoice.contentType = QStringLiteral("com.adobe.pdf");
    invoice.storagePath = storedPdf.relativePath;
    invoice.attachedAt = QDateTime::currentDateTimeUtc();
    invoice.updatedAt = invoice.attachedAt;
    a->invoices->save(invoice, true);
    a->invoices->storeFilePayload(invoice.id, a->files->insuranceInvoicesDirectory());

    expectOk(a->device.send());
    const SyncRemainingWork work = syncThroughTheHooks(*b);
    // Compared with an optional holding 0, so a count that was never measured fails as well.
    EXPECT_EQ(work.filesNotPrepared, std::optional<qint64>(0));

    const QList<VisitAttachment> arrived = b->attachmentService.attachmentsByVisitId(visit);
    ASSERT_EQ(arrived.size(), 2);
    for (const VisitAttachment &attachment : arrived) {
        const QByteArray expected = attachment.id == photoAttachment.id ? photo : recording;
        // Without this check an unknown id would be compared with the recording, the fallback of
        // the line above.
        ASSERT_TRUE(attachment.id == photoAttachment.id || attachment.id == recordingAttachment.id);
        EXPECT_EQ(b->attachmentService.decryptedData(attachment), expected) << attachment.filename.toStdString();
    }
    // The path is relative, so the one made on the first computer also finds the file in the
    // second one's own store.
    EXPECT_EQ(b->files->decryptedInsuranceInvoiceData(invoice.storagePath), pdf);
}

// A payload that was stored in clear (a file kept before files were sealed) is sealed in its row
// before it leaves: the server never holds a file in clear, and the other device still opens it.
TEST_F(SyncedFilesTest, NoUnsealedPayloadEverReachesTheServer)
{
    const QString patientId = newId();
    const QString visitId = newId();
    const QString attachmentId = newId();
    const QByteArray plain = QByteArray("%PDF-1.4\n") + CryptoPrimitives::randomBytes(4000);
    const QByteArray sealed = AttachmentCrypto::encrypt(QByteArray("sealed scan"), dataKey);
    const QString sealedId = newId();
    a->write([&](SQLite::Database &db) {
        insertPatient(db, patientId, QStringLiteral("Paciente"));
        insertVisit(db, visitId, patientId, QStringLiteral("2026-03-02 10:00:00.000"));
        // The rows are inserted with SQL, past the attachment service, because the test needs one
        // payload in clear beside one already sealed with the shared key.
        for (const auto &[id, bytes] : {std::pair{attachmentId, plain}, std::pair{sealedId, sealed}}) {
            SQLite::Statement insert(db, "INSERT INTO visit_attachments (id, visitId, patientId, filename, fileSize, "
                                         "contentType, createdAt, storagePath, isInternal, kind, icloudFilePayload) "
                                         "VALUES (?, ?, ?, 'scan.pdf', ?, 'com.adobe.pdf', '2026-03-02 10:00:00.000', ?, 0, "
                                         "'general', ?)");
            insert.bind(1, id.toStdString());
            insert.bind(2, visitId.toStdString());
            insert.bind(3, patientId.toStdString());
            insert.bind(4, static_cast<int64_t>(bytes.size()));
            // The id is part of the path, so the two files do not collide; the last check of the
            // test builds the same path to open the file.
            insert.bind(5, (visitId + QLatin1Char('/') + id + QStringLiteral(".pdf")).toStdString());
            insert.bind(6, bytes.constData(), int(bytes.size()));
            insert.exec();
        }
    });

    // Each round sends what it may; the sealed copy of the clear payload leaves with the next.
    expectOk(a->device.send());
    expectOk(a->device.send());
    const QList<QByteArray> held = serverAttachments(server.address());
    // Two documents with one file each are expected. The exact count also keeps the loop below
    // from passing on an empty list.
    ASSERT_EQ(held.size(), 2);
    for (const QByteArray &bytes : held)
        EXPECT_TRUE(AttachmentCrypto::isEncrypted(bytes));
    EXPECT_TRUE(held.contains(sealed)) << "a sealed payload travels exactly as stored";

    EXPECT_EQ(syncThroughTheHooks(*b).filesNotPrepared, std::optional<qint64>(0));
    EXPECT_EQ(b->files->decryptedAttachmentData(visitId + QLatin1Char('/') + attachmentId + QStringLiteral(".pdf")), plain);
}

} // namespace
} // namespace mivra::test
