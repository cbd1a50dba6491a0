/*
 * Checks how adding, reading and removing an attachment are spread over a mocked attachment
 * repository, a mocked visit repository and a real file store in a temporary folder. The fixture
 * prepares one known visit, and a test builds its service through service() with the compression
 * settings it needs, then feeds it files from pickedPhoto() or pickedFile(). The mocks show which
 * rows are saved or deleted, while the store's folders and the compressor's folder show which
 * files remain. Expectations on the mocks have to be set before the service is called.
 */
#include "Files/AttachmentServiceDefault.h"

#include "Crypto/AttachmentCrypto.h"
#include "Domain/Uuid.h"
#include "Files/AttachmentServiceError.h"
#include "Files/RecordFileLimit.h"
#include "Infrastructure/AppError.h"
#include "Files/SafePath.h"
#include "RepositoryMocks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mivra;
using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

namespace {

// Handed to the store explicitly; a store created with std::nullopt instead loads the device key
// from the keychain.
const QByteArray serviceKey(32, '\x21');

// gtest builds a new fixture object for each test, so folder, store, mocks and visit are not
// shared between tests.
class AttachmentServiceDefaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a folder
        // that could not be made.
        ASSERT_TRUE(m_dir.isValid());
        m_store = std::make_shared<FileStorageManager>(m_dir.filePath(QStringLiteral("data")), serviceKey,
                                                       m_dir.filePath(QStringLiteral("run")));
        m_visit.id = QUuid::createUuid();
        m_visit.patientId = QUuid::createUuid();
        // Answers for this one id and sets no expectation, so tests that do not fetch the visit
        // pass as well.
        ON_CALL(*m_visits, fetch(m_visit.id)).WillByDefault(Return(std::optional<Visit>(m_visit)));
        // Made up front so that compressorLeftovers() reads a real folder: QDir would list a
        // missing one as empty too.
        QDir().mkpath(compressorFolder());
    }

    // Builds a new service over the same mocks and store on every call, so one test can compare
    // two settings. The compressor gets a folder inside the test's own, which keeps files of other
    // processes out of the leftovers.
    AttachmentServiceDefault service(AttachmentCompressionSettings settings)
    {
        return AttachmentServiceDefault(m_attachments, m_visits, m_store,
                                        AttachmentCompressor(nullptr, compressorFolder()), std::move(settings));
    }

    QString compressorFolder() const { return m_dir.filePath(QStringLiteral("compress")); }
    QStringList compressorLeftovers() const { return QDir(compressorFolder()).entryList(QDir::Files); }

    // Random red values and quality 100 make a JPEG that is large for its 600 by 400 pixels, which
    // leaves the compressor something to gain. The fixed seed gives the same picture on every run.
    QString pickedPhoto()
    {
        // The capital extension tells the two paths apart: a compressed photo is recorded as
        // IMG_0042.jpg, one stored as picked keeps IMG_0042.JPG.
        const QString path = m_dir.filePath(QStringLiteral("IMG_0042.JPG"));
        QImage image(600, 400, QImage::Format_RGB32);
        QRandomGenerator random(3);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(int(random.bounded(256)), 90, 40));
        EXPECT_TRUE(image.save(path, "JPEG", 100));
        return path;
    }

    // Replaces a file already under that name. The local QFile closes on return, so the bytes are
    // written out before the caller uses the path. Folders named in the argument must exist, since
    // QFile makes none.
    QString pickedFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Declared first and so destroyed last: the folder is removed after the store and the mocks
    // have been released.
    QTemporaryDir m_dir;
    std::shared_ptr<FileStorageManager> m_store;
    std::shared_ptr<NiceMock<MockAttachmentRepository>> m_attachments = std::make_shared<NiceMock<MockAttachmentRepository>>();
    std::shared_ptr<NiceMock<MockVisitRepository>> m_visits = std::make_shared<NiceMock<MockVisitRepository>>();
    Visit m_visit;
};

TEST_F(AttachmentServiceDefaultTest, PhotoIsCompressedSealedRecordedAndCopiedIntoItsPayload)
{
    const QString photo = pickedPhoto();
    VisitAttachment saved;
    // Keeps the row as the repository received it, to compare with the one the caller gets back.
    EXPECT_CALL(*m_attachments, save(_)).WillOnce([&](const VisitAttachment &a) { saved = a; });
    EXPECT_CALL(*m_attachments, storeFilePayload(_, m_store->attachmentsDirectory())).Times(1);

    auto attachments = service(AttachmentCompressionSettings::enabled());
    const VisitAttachment added = attachments.addAttachment(m_visit.id, photo);

    EXPECT_EQ(added, saved);
    EXPECT_EQ(added.visitId, m_visit.id);
    EXPECT_EQ(added.patientId, m_visit.patientId);
    EXPECT_EQ(added.filename, QStringLiteral("IMG_0042.jpg"));
    EXPECT_EQ(added.contentType, QStringLiteral("public.jpeg"));
    EXPECT_FALSE(added.isInternal);
    EXPECT_EQ(added.kind, VisitAttachmentKind::general);
    EXPECT_TRUE(added.storagePath.startsWith(Uuid::toUpperText(m_visit.id) + QLatin1Char('/')));
    const QString stored = m_store->attachmentURL(added.storagePath);
    // The recorded size is that of the sealed file on disk, cipher overhead included, so the
    // comparison with the photo below holds even with that overhead added.
    EXPECT_EQ(added.fileSize, QFileInfo(stored).size());
    EXPECT_LT(added.fileSize, QFileInfo(photo).size()) << "the compressed image was stored";
    EXPECT_TRUE(compressorLeftovers().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(photo));
}

TEST_F(AttachmentServiceDefaultTest, InternalFilesAndDisabledCompressionStoreThePickedBytes)
{
    const QString photo = pickedPhoto();
    QFile original(photo);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();

    // Compression is switched on here, so it is the internal flag alone that must keep the picked
    // bytes.
    auto internal = service(AttachmentCompressionSettings::enabled());
    const VisitAttachment a = internal.addAttachment(m_visit.id, photo, true, VisitAttachmentKind::insuranceInvoice);
    EXPECT_EQ(a.filename, QStringLiteral("IMG_0042.JPG"));
    EXPECT_EQ(a.contentType, QStringLiteral("public.jpeg"));
    EXPECT_TRUE(a.isInternal);
    EXPECT_EQ(a.kind, VisitAttachmentKind::insuranceInvoice);
    // Exact only if nothing was recompressed: sealing adds a fixed number of bytes to the content.
    EXPECT_EQ(a.fileSize, bytes.size() + AttachmentCrypto::overhead);
    EXPECT_EQ(internal.decryptedData(a), bytes);

    // Shows that the service consulted the callback, and did not skip compression for some other
    // reason.
    bool asked = false;
    auto switchedOff = service(AttachmentCompressionSettings{[&] { asked = true; return false; }});
    const VisitAttachment b = switchedOff.addAttachment(m_visit.id, photo);
    EXPECT_TRUE(asked);
    EXPECT_EQ(switchedOff.decryptedData(b), bytes);
    EXPECT_TRUE(compressorLeftovers().isEmpty());
}

TEST_F(AttachmentServiceDefaultTest, UnknownExtensionIsRecordedAsGenericData)
{
    auto attachments = service(AttachmentCompressionSettings::enabled());
    // No type is known for xyz123, so the service falls back to public.data instead of refusing
    // the file.
    EXPECT_EQ(attachments.addAttachment(m_visit.id, pickedFile(QStringLiteral("lab.xyz123"), "x")).contentType,
              QStringLiteral("public.data"));
    EXPECT_EQ(attachments.addAttachment(m_visit.id, pickedFile(QStringLiteral("report.pdf"), "%PDF")).contentType,
              QStringLiteral("com.adobe.pdf"));
}

TEST_F(AttachmentServiceDefaultTest, MissingVisitAddsNothing)
{
    const QUuid gone = QUuid::createUuid();
    // Takes precedence over the default answer from SetUp, and a second fetch would fail the test.
    EXPECT_CALL(*m_visits, fetch(gone)).WillOnce(Return(std::nullopt));
    EXPECT_CALL(*m_attachments, save(_)).Times(0);
    auto attachments = service(AttachmentCompressionSettings::enabled());
    // Caught by hand because EXPECT_THROW would check the type but not the code and the text.
    try {
        attachments.addAttachment(gone, pickedPhoto());
        ADD_FAILURE() << "no error";
    } catch (const AttachmentServiceError &error) {
        EXPECT_EQ(error.code(), AttachmentServiceError::Code::visitNotFound);
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("Visit not found while attaching a file"));
    }
    EXPECT_TRUE(m_store->storedAttachmentPaths().isEmpty());
    EXPECT_TRUE(compressorLeftovers().isEmpty());
}

// A file too large to travel with its row to the doctor's other computers is refused when it is
// added, with a text for the doctor, rather than stored and then failing at every sync.
TEST_F(AttachmentServiceDefaultTest, AFileTooLargeToTravelWithItsRowIsRefusedBeforeAnythingIsStored)
{
    EXPECT_CALL(*m_attachments, save(_)).Times(0);
    auto attachments = service(AttachmentCompressionSettings::disabled());
    // One byte past the limit, then 4 * 2^30 = 4294967296 bytes, which becomes 0 when cut to 32
    // bits, so a size held in too narrow a type would pass as small. The qint64 cast keeps the
    // shift itself from overflowing.
    for (const qint64 size : {RecordFileLimit::largestFileBytes + 1, qint64(4) << 30}) {
        QFile sparse(pickedFile(QStringLiteral("scan.pdf"), "%PDF"));
        ASSERT_TRUE(sparse.resize(size)); // sparse: no disk taken
        try {
            attachments.addAttachment(m_visit.id, sparse.fileName());
            ADD_FAILURE() << "no error for " << size;
        } catch (const RecordFileLimit::TooLarge &error) {
            EXPECT_EQ(error.size(), size);
            // std::current_exception() holds the error only while it is being handled, so the
            // conversion has to happen inside the catch block.
            const AppError shown = AppError::attachmentError(std::current_exception());
            EXPECT_TRUE(shown.errorDescription().contains(QLatin1String("too large"))
                        && shown.errorDescription().contains(QLatin1String("998 MB")))
                << shown.errorDescription().toStdString();
            // Freeing disk space would not help, as the file would be refused again.
            EXPECT_FALSE(shown.recoverySuggestion().contains(QLatin1String("disk space")));
        }
    }
    EXPECT_TRUE(m_store->storedAttachmentPaths().isEmpty());
}

TEST_F(AttachmentServiceDefaultTest, FailedPayloadCopyStillReportsTheAddedAttachment)
{
    // A retry after a reported failure would add the same file twice.
    EXPECT_CALL(*m_attachments, save(_)).Times(1);
    // By now the row is saved and the sealed file is in place, so the service has to absorb this
    // error and still return the attachment.
    EXPECT_CALL(*m_attachments, storeFilePayload(_, _)).WillOnce([](const QUuid &, const QString &) {
        throw std::runtime_error("disk I/O error");
    });
    auto attachments = service(AttachmentCompressionSettings::disabled());
    const VisitAttachment added = attachments.addAttachment(m_visit.id, pickedFile(QStringLiteral("a.pdf"), "%PDF"));
    EXPECT_TRUE(m_store->attachmentFileExists(added.storagePath));
}

TEST_F(AttachmentServiceDefaultTest, FailedRowSaveIsReported)
{
    EXPECT_CALL(*m_attachments, save(_)).WillOnce([](const VisitAttachment &) { throw std::runtime_error("full"); });
    // The row is saved before the payload is copied, so a failed save must end the work there.
    EXPECT_CALL(*m_attachments, storeFilePayload(_, _)).Times(0);
    auto attachments = service(AttachmentCompressionSettings::enabled());
    EXPECT_THROW(attachments.addAttachment(m_visit.id, pickedPhoto()), std::runtime_error);
    EXPECT_TRUE(compressorLeftovers().isEmpty());
    // No sealed file stays without a row to name it: it would only take room.
    EXPECT_TRUE(m_store->storedAttachmentPaths().isEmpty());
}

TEST_F(AttachmentServiceDefaultTest, ReadingAndRemovingGoThroughTheStoreAndTheRepository)
{
    auto attachments = service(AttachmentCompressionSettings::disabled());
    VisitAttachment missing;
    // A well-formed path without a file: fileURL() only builds the path and accepts it, while
    // decryptedData() has to read the file and throws.
    missing.storagePath = Uuid::toUpperText(m_visit.id) + QStringLiteral("/gone.pdf");
    EXPECT_EQ(attachments.fileURL(missing), m_store->attachmentsDirectory() + QLatin1Char('/') + missing.storagePath);
    EXPECT_ANY_THROW(attachments.decryptedData(missing));

    VisitAttachment legacy;
    legacy.storagePath = QStringLiteral("OLD/plain.txt");
    // The store's base is the data folder inside m_dir, so the file written next lands in the
    // store. Its folder must exist first.
    QDir().mkpath(m_store->attachmentsDirectory() + QStringLiteral("/OLD"));
    pickedFile(QStringLiteral("data/attachments/OLD/plain.txt"), "stored before sealing");
    const auto copy = attachments.decryptedCopy(legacy);
    // An unsealed file is served in place. Were it marked temporary, letting go of the copy would
    // delete the original.
    EXPECT_FALSE(copy.isTemporary());
    EXPECT_EQ(copy.url(), attachments.fileURL(legacy));

    VisitAttachment hostile;
    // A row path that climbs out of the attachments folder must throw rather than yield a
    // location.
    hostile.storagePath = QStringLiteral("../../etc/passwd");
    EXPECT_THROW(attachments.fileURL(hostile), SafePath::UnsafePathError);
    EXPECT_THROW(attachments.decryptedCopy(hostile), SafePath::UnsafePathError);

    const QUuid id = QUuid::createUuid();
    // Both deletions take a QUuid, so the compiler would not notice a mix-up of attachment id and
    // visit id; these expectations do.
    EXPECT_CALL(*m_attachments, deleteAttachment(id)).Times(1);
    EXPECT_CALL(*m_attachments, deleteByVisitId(m_visit.id)).Times(1);
    attachments.deleteAttachment(id);
    attachments.deleteAttachments(m_visit.id);
}

} // namespace
