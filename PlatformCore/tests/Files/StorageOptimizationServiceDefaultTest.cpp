/*
 * Runs the storage optimizer over real files in a temporary folder and mocked repositories, and
 * checks what it removes, shrinks or leaves. A test puts files on disk, tells the mocks which rows
 * exist, calls optimize and compares the result with the files left. The three options are given
 * in the order orphans, revisions, audio, but a run transcodes audio first, then removes unused
 * files, then prunes revisions. That order matters when a failed transcode leaves a file that the
 * orphan step judges in the same run.
 */
#include "Files/StorageOptimizationServiceDefault.h"

#include "AudioFixtures.h"
#include "Crypto/AttachmentCrypto.h"
#include "Domain/Uuid.h"
#include "Files/FileStorageManager.h"
#include "RepositoryMocks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using namespace mivra;
using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

namespace {

const QByteArray optimizationKey(32, '\x55');

class StorageOptimizationServiceDefaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_store = std::make_shared<FileStorageManager>(m_dir.filePath(QStringLiteral("data")), optimizationKey,
                                                       m_dir.filePath(QStringLiteral("run")));
        QDir().mkpath(transcoderFolder());
    }

    // Builds a new service at each call over the same store and mocks, so one test can run twice
    // over the same files with different grace periods. The grace is in seconds: 900 protects
    // files just written, 0 protects none. The calendar decides on which local day a revision
    // falls.
    StorageOptimizationServiceDefault service(double grace)
    {
        return StorageOptimizationServiceDefault(m_attachments, m_invoices, m_store, m_revisions,
                                                 Calendar(QTimeZone("America/Santo_Domingo")), grace,
                                                 AudioTranscoder(nullptr, transcoderFolder()));
    }

    QString transcoderFolder() const { return m_dir.filePath(QStringLiteral("transcode")); }

    // Makes the parent folders first and writes the bytes as given, not sealed by the store, so
    // freed sizes can be counted from the text. The file is closed on return, before a service
    // looks at it. A failed open only leaves this helper; the calling test goes on.
    void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString attachmentFile(const QString &relative) const { return m_store->attachmentsDirectory() + '/' + relative; }
    QString invoiceFile(const QString &name) const { return m_store->insuranceInvoicesDirectory() + '/' + name; }

    // A stored two-second CAF tone attached to a visit, recorded at its sealed size.
    VisitAttachment storedRecordingAttachment()
    {
        const QString caf = m_dir.filePath(QStringLiteral("visit.caf"));
        writeTone(caf, "caf", 2 * 44100);
        VisitAttachment a;
        a.id = QUuid::createUuid();
        a.visitId = QUuid::createUuid();
        a.filename = QStringLiteral("visit.caf");
        a.contentType = QStringLiteral("com.apple.coreaudio-format");
        // Path and size are taken from the store's answer, not from the plain CAF, because the
        // freed bytes are expected to be the difference between two stored sizes.
        const auto stored = m_store->storeAttachment(caf, a.visitId);
        a.storagePath = stored.relativePath;
        a.fileSize = stored.size;
        return a;
    }

    // Declared first and so destroyed last: the folder is removed only after the store that works
    // in it is gone.
    QTemporaryDir m_dir;
    std::shared_ptr<FileStorageManager> m_store;
    // NiceMock lets a call without an expectation pass quietly with a default value, so a
    // repository that a test doesn't set up looks empty.
    std::shared_ptr<NiceMock<MockAttachmentRepository>> m_attachments = std::make_shared<NiceMock<MockAttachmentRepository>>();
    std::shared_ptr<NiceMock<MockInsuranceInvoiceRepository>> m_invoices =
        std::make_shared<NiceMock<MockInsuranceInvoiceRepository>>();
    std::shared_ptr<NiceMock<MockVisitRevisionRepository>> m_revisions =
        std::make_shared<NiceMock<MockVisitRevisionRepository>>();
};

TEST_F(StorageOptimizationServiceDefaultTest, NoOptionsDoNoWork)
{
    // Times(0) makes even a read of the rows a failure, which a result of zeros alone would not
    // show.
    EXPECT_CALL(*m_attachments, fetchAll()).Times(0);
    EXPECT_CALL(*m_attachments, allStoragePaths()).Times(0);
    EXPECT_CALL(*m_revisions, visitIDsWithRevisions()).Times(0);
    const auto result = service(0).optimize({});
    EXPECT_EQ(result.orphanFilesRemoved + result.revisionsRemoved + result.audioFilesTranscoded, 0);
    EXPECT_EQ(result.bytesFreedFromOrphans + result.bytesFreedFromAudio, 0);
    EXPECT_GE(result.duration, 0.0);
}

TEST_F(StorageOptimizationServiceDefaultTest, OrphanPassesRemoveOnlyUnreferencedFilesPastTheGracePeriod)
{
    write(attachmentFile(QStringLiteral("V1/kept.jpg")), "kept");
    write(attachmentFile(QStringLiteral("V1/Informe Pen\u0303a.PDF")), "named differently by its row");
    write(attachmentFile(QStringLiteral("recordings/R.caf")), "recording");
    write(attachmentFile(QStringLiteral("V1/orphan.jpg")), "orphan!");
    write(attachmentFile(QStringLiteral("V2/lonely.jpg")), "lonely");
    // Lies directly in the attachments folder, not in a subfolder. It is not among the paths the
    // store lists, so it stays although no row names it.
    write(attachmentFile(QStringLiteral("loose.jpg")), "never listed");
    write(invoiceFile(QStringLiteral("I1.pdf")), "invoice");
    write(invoiceFile(QStringLiteral("I2.pdf")), "orphan invoice");
    // The second path differs from the file on disk in case and in the form of its ñ, one code
    // point here and n with a combining tilde there. It must still protect the file.
    ON_CALL(*m_attachments, allStoragePaths())
        .WillByDefault(Return(QSet<QString>{QStringLiteral("V1/kept.jpg"), QStringLiteral("v1/informe pe\u00f1a.pdf"),
                                            QStringLiteral("recordings/R.caf")}));
    ON_CALL(*m_invoices, allStoragePaths()).WillByDefault(Return(QSet<QString>{QStringLiteral("I1.pdf")}));
    const StorageOptimizationOptions orphans{true, false, false};

    // Fresh files are within fifteen minutes of grace: nothing goes.
    auto result = service(900).optimize(orphans);
    EXPECT_EQ(result.orphanFilesRemoved, 0);
    EXPECT_TRUE(QFileInfo::exists(attachmentFile(QStringLiteral("V1/orphan.jpg"))));

    // Without grace three files go: V1/orphan.jpg, V2/lonely.jpg and I2.pdf. Attachments and
    // invoices share one counter, and the freed bytes are 7 + 6 + 14 = 27.
    result = service(0).optimize(orphans);
    EXPECT_EQ(result.orphanFilesRemoved, 3);
    EXPECT_EQ(result.bytesFreedFromOrphans, qint64(strlen("orphan!") + strlen("lonely") + strlen("orphan invoice")));
    EXPECT_EQ(m_store->storedAttachmentPaths(),
              (QSet<QString>{QStringLiteral("V1/kept.jpg"), QStringLiteral("V1/Informe Pen\u0303a.PDF"),
                             QStringLiteral("recordings/R.caf")}));
    EXPECT_FALSE(QFileInfo::exists(attachmentFile(QStringLiteral("V2")))) << "emptied folder removed";
    EXPECT_TRUE(QFileInfo::exists(attachmentFile(QStringLiteral("loose.jpg"))));
    EXPECT_EQ(m_store->storedInsuranceInvoiceFileNames(), QSet<QString>{QStringLiteral("I1.pdf")});
}

TEST_F(StorageOptimizationServiceDefaultTest, AudioAttachmentIsReplacedBySmallerM4A)
{
    VisitAttachment caf = storedRecordingAttachment();
    // The photo must be left alone. An update of its row would fail the test, because once
    // updateStoredFile has an expectation, a call with another id is unexpected even on a
    // NiceMock.
    VisitAttachment photo;
    photo.id = QUuid::createUuid();
    photo.contentType = QStringLiteral("public.jpeg");
    photo.storagePath = QStringLiteral("V/photo.jpg");
    ON_CALL(*m_attachments, fetchAll()).WillByDefault(Return(QList<VisitAttachment>{caf, photo}));

    QString newPath;
    qint64 newSize = 0;
    // The store picks the new file's name, so the path and size can't be known beforehand and are
    // caught here for the checks below.
    EXPECT_CALL(*m_attachments, updateStoredFile(caf.id, _, QStringLiteral("visit.m4a"),
                                                 QStringLiteral("public.mpeg-4-audio"), _))
        .WillOnce([&](const QUuid &, const QString &path, const QString &, const QString &, qint64 size) {
            newPath = path;
            newSize = size;
        });
    EXPECT_CALL(*m_attachments, storeFilePayload(caf.id, m_store->attachmentsDirectory())).Times(1);

    const auto result = service(900).optimize({false, false, true});
    EXPECT_EQ(result.audioFilesTranscoded, 1);
    EXPECT_EQ(result.bytesFreedFromAudio, caf.fileSize - newSize);
    EXPECT_TRUE(newPath.startsWith(Uuid::toUpperText(caf.visitId) + QLatin1Char('/')));
    EXPECT_TRUE(newPath.endsWith(QStringLiteral(".m4a")));
    // The size written to the row has to be that of the sealed file on disk, since later savings
    // are counted from it.
    EXPECT_EQ(QFileInfo(attachmentFile(newPath)).size(), newSize);
    QFile stored(attachmentFile(newPath));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(AttachmentCrypto::isEncrypted(stored.readAll())) << "stored sealed";
    EXPECT_FALSE(m_store->attachmentFileExists(caf.storagePath)) << "old file removed";
    // Transcoding a sealed recording needs plain working copies; neither folder may still hold one
    // after the run.
    EXPECT_TRUE(QDir(transcoderFolder()).isEmpty());
    EXPECT_TRUE(QDir(m_store->decryptedDirectory()).isEmpty());

    // Recorded smaller than the new file: counted, but nothing freed.
    caf = storedRecordingAttachment();
    // With one byte recorded, the plain difference would be negative; the freed count is expected
    // to stop at 0.
    caf.fileSize = 1;
    // The newer ON_CALL wins, so the second run sees this recording only. The first recording's
    // expectations are used up and would fail on another call.
    ON_CALL(*m_attachments, fetchAll()).WillByDefault(Return(QList<VisitAttachment>{caf}));
    EXPECT_CALL(*m_attachments, updateStoredFile(caf.id, _, _, _, _)).Times(1);
    EXPECT_CALL(*m_attachments, storeFilePayload(caf.id, _)).Times(1);
    const auto second = service(900).optimize({false, false, true});
    EXPECT_EQ(second.audioFilesTranscoded, 1);
    EXPECT_EQ(second.bytesFreedFromAudio, 0);
}

TEST_F(StorageOptimizationServiceDefaultTest, OldAudioFileStaysWhenTheRowOrItsPayloadIsNotWritten)
{
    const VisitAttachment failedUpdate = storedRecordingAttachment();
    const VisitAttachment failedPayload = storedRecordingAttachment();
    // The two fail at different points. When the row update throws, the row still names the CAF
    // and the new M4A belongs to no row. When the payload write throws, the row already names the
    // M4A and the CAF belongs to no row. Neither failure ends the run.
    ON_CALL(*m_attachments, fetchAll()).WillByDefault(Return(QList<VisitAttachment>{failedUpdate, failedPayload}));
    EXPECT_CALL(*m_attachments, updateStoredFile(failedUpdate.id, _, _, _, _))
        .WillOnce([](const QUuid &, const QString &, const QString &, const QString &, qint64) {
            throw std::runtime_error("locked");
        });
    QString newPayloadPath;
    EXPECT_CALL(*m_attachments, updateStoredFile(failedPayload.id, _, _, _, _))
        .WillOnce([&](const QUuid &, const QString &path, const QString &, const QString &, qint64) {
            newPayloadPath = path;
        });
    EXPECT_CALL(*m_attachments, storeFilePayload(failedPayload.id, _)).WillOnce([](const QUuid &, const QString &) {
        throw std::runtime_error("disk full");
    });
    // The rows now name the new file of the second attachment only.
    ON_CALL(*m_attachments, allStoragePaths()).WillByDefault([&] {
        // Evaluated when the orphan step asks, after transcoding has filled newPayloadPath. A
        // fixed Return set up here would hold a path that is still empty, and the new M4A would
        // look unused.
        return QSet<QString>{failedUpdate.storagePath, newPayloadPath};
    });

    // No grace, so the age of the files protects nothing. The second CAF, which no row names any
    // more, survives only because the run itself keeps it back.
    const auto result = service(0).optimize({true, false, true});
    EXPECT_EQ(result.audioFilesTranscoded, 0);
    EXPECT_TRUE(m_store->attachmentFileExists(failedUpdate.storagePath));
    EXPECT_TRUE(m_store->attachmentFileExists(failedPayload.storagePath)) << "kept until the payload is written";
    EXPECT_TRUE(m_store->attachmentFileExists(newPayloadPath));
    EXPECT_EQ(result.orphanFilesRemoved, 1) << "the unlinked M4A of the failed update";
}

// A second run started while the first one lists its rows must not drop the first run's
// protection of an old file: it waits for the first to end.
TEST_F(StorageOptimizationServiceDefaultTest, ASecondRunNeverResetsTheFirstRunsKeptFiles)
{
    const VisitAttachment failedPayload = storedRecordingAttachment();
    ON_CALL(*m_attachments, fetchAll()).WillByDefault(Return(QList<VisitAttachment>{failedPayload}));
    QString newPath;
    ON_CALL(*m_attachments, updateStoredFile(failedPayload.id, _, _, _, _))
        .WillByDefault([&](const QUuid &, const QString &path, const QString &, const QString &, qint64) { newPath = path; });
    ON_CALL(*m_attachments, storeFilePayload(failedPayload.id, _)).WillByDefault([](const QUuid &, const QString &) {
        throw std::runtime_error("disk full");
    });

    // Both runs go through this one object; calling service(0) twice would build two separate
    // ones.
    StorageOptimizationServiceDefault shared = service(0);
    std::future<StorageOptimizationResult> second;
    bool secondEndedDuringTheFirst = false;
    // The orphan step calls this after the payload write has failed, so the old file is already
    // being kept. The first call starts the second run; later calls find the future valid and
    // start no other.
    EXPECT_CALL(*m_attachments, allStoragePaths()).WillRepeatedly([&] {
        if (!second.valid()) {
            second = std::async(std::launch::async, [&] { return shared.optimize({}); });
            // The wait needs a limit: the second run can't end before the first, and the first
            // can't go on until this returns. Ready within 300 ms means that the second run did
            // not wait. The async policy matters too, as a deferred task would not start before
            // get.
            secondEndedDuringTheFirst = second.wait_for(std::chrono::milliseconds(300)) == std::future_status::ready;
        }
        // Names only the new file, so the old one is unreferenced and depends on the first run's
        // protection.
        return QSet<QString>{newPath};
    });

    shared.optimize({true, false, true});
    second.get();
    EXPECT_FALSE(secondEndedDuringTheFirst);
    EXPECT_TRUE(m_store->attachmentFileExists(failedPayload.storagePath)) << "kept until the payload is written";
}

TEST_F(StorageOptimizationServiceDefaultTest, RevisionPruningDeletesPerVisitInOneCall)
{
    const QUuid visit = QUuid::createUuid();
    const auto revision = [](int day, int hour) {
        VisitRevision r;
        r.id = QUuid::createUuid();
        r.createdAt = QDateTime(QDate(2024, 6, day), QTime(hour, 0), QTimeZone::utc());
        return r;
    };
    // Newest first: three edits on the 11th, three on the 10th (local time, UTC-4), none marked as
    // the creation: the oldest is the original and stays.
    const QList<VisitRevision> revisions = {revision(11, 22), revision(11, 18), revision(11, 15),
                                            revision(10, 20), revision(10, 16), revision(10, 14)};
    // The second visit has no revisions set up and gets an empty list. It must cause no delete
    // call, since any list other than the expected one fails the test.
    ON_CALL(*m_revisions, visitIDsWithRevisions()).WillByDefault(Return(QList<QUuid>{visit, QUuid::createUuid()}));
    ON_CALL(*m_revisions, fetchByVisitId(visit)).WillByDefault(Return(revisions));
    // Entries 0 and 3 are the newest of their days and entry 5 is the oldest of all, which leaves
    // 1, 2 and 4.
    EXPECT_CALL(*m_revisions, deleteByIds(QList<QUuid>{revisions[1].id, revisions[2].id, revisions[4].id})).Times(1);

    EXPECT_EQ(service(900).optimize({false, true, false}).revisionsRemoved, 3);
}

TEST_F(StorageOptimizationServiceDefaultTest, RepositoryFailureEndsTheRun)
{
    // Unlike a failed update of one recording, a failure to list the rows reaches the caller. The
    // return type is spelled out because a lambda that only throws would be deduced as void.
    ON_CALL(*m_attachments, allStoragePaths()).WillByDefault([]() -> QSet<QString> {
        throw std::runtime_error("database is locked");
    });
    EXPECT_THROW(service(0).optimize({true, true, true}), std::runtime_error);
}

// The settings page shows the step a run is in, and what the steps before a failure freed.
TEST_F(StorageOptimizationServiceDefaultTest, TheObserverHearsEachStepAndTheWorkDoneBeforeAFailure)
{
    write(invoiceFile(QStringLiteral("I2.pdf")), "orphan invoice");
    ON_CALL(*m_invoices, allStoragePaths()).WillByDefault(Return(QSet<QString>{}));
    // Fails in the last step, when the orphan step has already deleted I2.pdf.
    ON_CALL(*m_revisions, visitIDsWithRevisions()).WillByDefault([]() -> QList<QUuid> {
        throw std::runtime_error("database is locked");
    });
    QList<StorageOptimizationStep> steps;
    std::optional<StorageOptimizationResult> soFar;
    const StorageOptimizationObserver observer{[&](StorageOptimizationStep step) { steps << step; },
                                               [&](const StorageOptimizationResult &result) { soFar = result; }};

    EXPECT_THROW(service(0).optimize({true, true, true}, observer), std::runtime_error);

    EXPECT_EQ(steps, (QList<StorageOptimizationStep>{StorageOptimizationStep::transcodingAudio,
                                                     StorageOptimizationStep::removingUnusedFiles,
                                                     StorageOptimizationStep::pruningRevisions}));
    // optimize throws and returns nothing, so the observer's second callback is the only source of
    // these counts.
    ASSERT_TRUE(soFar.has_value());
    EXPECT_EQ(soFar->orphanFilesRemoved, 1);
    EXPECT_EQ(soFar->bytesFreedFromOrphans, qint64(strlen("orphan invoice")));
    EXPECT_FALSE(QFileInfo::exists(invoiceFile(QStringLiteral("I2.pdf"))));
}

} // namespace
