#pragma once

#include "Domain/VisitAttachment.h"
#include "Files/FileStorageManager.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

namespace mivra {

// The one road by which a picked file becomes an attachment of a visit, and where screens read
// and remove attachments. Calls may block and may come from any thread.
class AttachmentService
{
public:
    virtual ~AttachmentService() = default;

    // Compresses (when allowed), seals the file into the visit's folder, saves the row and copies
    // the sealed bytes into the row's sync payload. Throws AttachmentServiceError (visitNotFound),
    // the file store's and the repositories' errors. The picked file is never changed.
    virtual VisitAttachment addAttachment(const QUuid &visitId, const QString &fileURL, bool isInternal = false,
                                          VisitAttachmentKind kind = VisitAttachmentKind::general) = 0;
    // The row only; the file stays on disk until the storage optimisation reclaims it.
    virtual void deleteAttachment(const QUuid &id) = 0;
    virtual QList<VisitAttachment> attachmentsByVisitId(const QUuid &visitId) const = 0;
    virtual QList<VisitAttachment> attachmentsByPatientId(const QUuid &patientId) const = 0;
    // The stored file's location; nothing is tested on disk. Throws SafePath::UnsafePathError for
    // a stored path that leaves the attachments folder.
    virtual QString fileURL(const VisitAttachment &attachment) const = 0;
    virtual QByteArray decryptedData(const VisitAttachment &attachment) const = 0;
    // The copy removes itself when its holder lets go of it.
    virtual FileStorageManager::DecryptedFile decryptedCopy(const VisitAttachment &attachment) const = 0;
    // Rows only; the stored files stay on disk.
    virtual void deleteAttachments(const QUuid &visitId) = 0;
};

} // namespace mivra
