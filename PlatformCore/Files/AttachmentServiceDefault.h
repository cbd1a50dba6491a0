/*
 * Declares the working implementation of the attachment interface, which ties together two
 * repositories, a file store and a compressor. The collaborators are fixed at construction and
 * shared by all calls.
 */
#pragma once

#include "Domain/Clock.h"
#include "Files/AttachmentCompressionSettings.h"
#include "Files/AttachmentCompressor.h"
#include "Files/AttachmentService.h"

#include <memory>

namespace mivra {

// Forward declarations are enough here, since a shared_ptr member may point to an incomplete type.
// The source file includes the full headers.
class AttachmentRepository;
class VisitRepository;

class AttachmentServiceDefault : public AttachmentService
{
public:
    AttachmentServiceDefault(std::shared_ptr<AttachmentRepository> attachmentRepository,
                             std::shared_ptr<VisitRepository> visitRepository,
                             std::shared_ptr<FileStorageManager> fileStorageManager, AttachmentCompressor compressor,
                             AttachmentCompressionSettings compressionSettings, Clock clock = {});

    // Default arguments are chosen by the static type of the caller's pointer, not by the override
    // that runs. They must stay equal to those in AttachmentService, or the same call would mean
    // two things.
    VisitAttachment addAttachment(const QUuid &visitId, const QString &fileURL, bool isInternal = false,
                                  VisitAttachmentKind kind = VisitAttachmentKind::general) override;
    void deleteAttachment(const QUuid &id) override;
    QList<VisitAttachment> attachmentsByVisitId(const QUuid &visitId) const override;
    QList<VisitAttachment> attachmentsByPatientId(const QUuid &patientId) const override;
    QString fileURL(const VisitAttachment &attachment) const override;
    QByteArray decryptedData(const VisitAttachment &attachment) const override;
    FileStorageManager::DecryptedFile decryptedCopy(const VisitAttachment &attachment) const override;
    void deleteAttachments(const QUuid &visitId) override;

private:
    std::shared_ptr<AttachmentRepository> m_attachmentRepository;
    std::shared_ptr<VisitRepository> m_visitRepository;
    std::shared_ptr<FileStorageManager> m_fileStorageManager;
    AttachmentCompressor m_compressor;
    AttachmentCompressionSettings m_compressionSettings;
    Clock m_clock;
};

} // namespace mivra
