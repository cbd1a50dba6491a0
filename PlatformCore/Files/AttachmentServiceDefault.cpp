/*
 * Joins the compressor, the file store and the repositories into one way to add, read and remove
 * attachments. addAttachment() does the real work, in a fixed order: compress, find the visit,
 * check the size, store the file, save the row, copy the payload. A failure up to and including
 * the save leaves neither row nor stored file, while a failed payload copy is only logged. The
 * other methods pass straight on to the row repository or, for file content and locations, to the
 * file store.
 */
#include "Files/AttachmentServiceDefault.h"

#include "Files/AttachmentServiceError.h"
#include "Files/RecordFileLimit.h"
#include "Files/ContentType.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Repositories/AttachmentRepository.h"
#include "Repositories/VisitRepository.h"

#include <QFile>
#include <QFileInfo>

namespace mivra {

namespace {

// Removes the compressor's output on every way out of addAttachment.
class TemporaryFile
{
public:
    // An empty path means that compression produced nothing, so there is nothing to remove. The
    // picked file is not passed to set() and is therefore left alone.
    ~TemporaryFile()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    void set(const QString &path) { m_path = path; }

private:
    QString m_path;
};

} // namespace

// The repositories and the file store are shared with other owners, and each of the three must be
// non-null, since the methods use them without a check.
AttachmentServiceDefault::AttachmentServiceDefault(std::shared_ptr<AttachmentRepository> attachmentRepository,
                                                   std::shared_ptr<VisitRepository> visitRepository,
                                                   std::shared_ptr<FileStorageManager> fileStorageManager,
                                                   AttachmentCompressor compressor,
                                                   AttachmentCompressionSettings compressionSettings, Clock clock)
    : m_attachmentRepository(std::move(attachmentRepository))
    , m_visitRepository(std::move(visitRepository))
    , m_fileStorageManager(std::move(fileStorageManager))
    , m_compressor(std::move(compressor))
    , m_compressionSettings(std::move(compressionSettings))
    , m_clock(std::move(clock))
{
}

VisitAttachment AttachmentServiceDefault::addAttachment(const QUuid &visitId, const QString &fileURL, bool isInternal,
                                                        VisitAttachmentKind kind)
{
    // Without compression these values stand: the picked file itself is stored under its own name.
    // The content type stays empty as the sign that it must still be found.
    QString fileToStore = fileURL;
    QString displayName = QFileInfo(fileURL).fileName();
    QString contentType;
    // Declared ahead of the steps that can throw, so its destructor runs however the method ends.
    // The compressed copy is needed only until the store has taken it in.
    TemporaryFile compressed;

    // The callable is tested before it is called because it may be unset, which counts as
    // compression switched off. Internal files are stored as they were picked.
    if (!isInternal && m_compressionSettings.isEnabled && m_compressionSettings.isEnabled()) {
        if (const auto result = m_compressor.compress(fileURL, displayName)) {
            fileToStore = result->url;
            displayName = result->filename;
            contentType = result->contentType;
            compressed.set(result->url);
        }
    }
    // Taken from the picked file's extension, not from its content. An unknown or missing
    // extension gives the general data type.
    if (contentType.isEmpty())
        contentType = ContentType::forExtension(QFileInfo(fileURL).suffix()).value_or(QLatin1String(ContentType::data));

    // The row needs the visit's patient, so the visit is looked up before anything is stored; an
    // unknown visit ends here without a file to clean up.
    const std::optional<Visit> visit = m_visitRepository->fetch(visitId);
    if (!visit)
        throw AttachmentServiceError(AttachmentServiceError::Code::visitNotFound);

    // A file too large to travel with its row is refused before anything is stored.
    RecordFileLimit::check(fileToStore);
    const FileStorageManager::StoredFile stored = m_fileStorageManager->storeAttachment(fileToStore, visitId);

    VisitAttachment attachment;
    attachment.id = QUuid::createUuid();
    attachment.visitId = visitId;
    attachment.patientId = visit->patientId;
    attachment.filename = displayName;
    // Taken from the store's answer, since the picked file's size would be wrong after
    // compression.
    attachment.fileSize = stored.size;
    attachment.contentType = contentType;
    attachment.createdAt = nowFrom(m_clock);
    attachment.storagePath = stored.relativePath;
    attachment.isInternal = isInternal;
    attachment.kind = kind;

    try {
        m_attachmentRepository->save(attachment);
    } catch (...) {
        // The add failed: its sealed file, which no row names, goes with it.
        m_fileStorageManager->deleteAttachmentFile(stored.relativePath);
        throw;
    }
    // The file and its row exist now: the attachment is added. A failed copy into the sync payload
    // must not make the caller try again (that would add the file twice); the row syncs without
    // its bytes until the payload is copied again.
    try {
        // Must follow the save, because the payload belongs to the row that the save creates.
        m_attachmentRepository->storeFilePayload(attachment.id, m_fileStorageManager->attachmentsDirectory());
    } catch (const std::exception &error) {
        qCWarning(lcFileStorage).noquote() << "Failed to copy the new attachment into its sync payload:"
                                           << SafeErrorDescription::describe(error);
    }
    return attachment;
}

void AttachmentServiceDefault::deleteAttachment(const QUuid &id)
{
    m_attachmentRepository->deleteAttachment(id);
}

QList<VisitAttachment> AttachmentServiceDefault::attachmentsByVisitId(const QUuid &visitId) const
{
    return m_attachmentRepository->fetchByVisitId(visitId);
}

QList<VisitAttachment> AttachmentServiceDefault::attachmentsByPatientId(const QUuid &patientId) const
{
    return m_attachmentRepository->fetchByPatientId(patientId);
}

QString AttachmentServiceDefault::fileURL(const VisitAttachment &attachment) const
{
    return m_fileStorageManager->attachmentURL(attachment.storagePath);
}

QByteArray AttachmentServiceDefault::decryptedData(const VisitAttachment &attachment) const
{
    return m_fileStorageManager->decryptedAttachmentData(attachment.storagePath);
}

FileStorageManager::DecryptedFile AttachmentServiceDefault::decryptedCopy(const VisitAttachment &attachment) const
{
    // Going through fileURL() resolves the stored path first, so a path that leaves the
    // attachments folder throws before a copy is made.
    return m_fileStorageManager->decryptedCopy(fileURL(attachment));
}

void AttachmentServiceDefault::deleteAttachments(const QUuid &visitId)
{
    m_attachmentRepository->deleteByVisitId(visitId);
}

} // namespace mivra
