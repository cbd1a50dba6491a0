#pragma once

#include "Database/TolerantFetch.h"
#include "Domain/AttachmentWithContext.h"
#include "Domain/VisitAttachment.h"
#include "Database/DatabaseObservation.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

namespace mivra {

// The attachments for the archive export: each placed under the patient of its visit, with how
// many stored patient links had to be corrected and how many rows have no visit or patient.
struct AttachmentArchiveFetch {
    QList<VisitAttachment> items;
    std::vector<UndecodableRow> undecodable;
    qint64 recoveredPatientLinkCount = 0;
    qint64 unresolvedParentCount = 0;
};

// Every access to the files attached to visits ("visit_attachments"). Lists never load the file
// bytes kept in the rows for synchronisation. Calls may block and may come from any thread; they
// throw the database's errors unchanged.
class AttachmentRepository
{
public:
    template <typename T>
    using OnValue = std::function<void(T)>;
    // Runs once when an observation ends because its fetch failed (the failure is logged).
    using OnEnd = std::function<void()>;

    virtual ~AttachmentRepository() = default;

    // Inserts; an attachment whose id is stored fails with the database's constraint error.
    virtual void save(const VisitAttachment &attachment) = 0;
    // Oldest first, internal ones included.
    virtual QList<VisitAttachment> fetchByVisitId(const QUuid &visitId) const = 0;
    virtual QList<VisitAttachment> fetchByPatientId(const QUuid &patientId) const = 0;
    virtual std::optional<VisitAttachment> fetch(const QUuid &id) const = 0;
    // Rows only; stored files stay. No row is no error.
    virtual void deleteAttachment(const QUuid &id) = 0;
    virtual void deleteByVisitId(const QUuid &visitId) = 0;
    virtual qint64 countByVisitId(const QUuid &visitId) const = 0;
    virtual qint64 countByPatientId(const QUuid &patientId) const = 0;
    // Every storage path that attachments and recordings still refer to.
    virtual QSet<QString> allStoragePaths() const = 0;
    // Largest file first.
    virtual QList<VisitAttachment> fetchAll() const = 0;
    virtual TolerantFetch<VisitAttachment> fetchAllTolerant() const = 0;
    virtual AttachmentArchiveFetch fetchForArchive() const = 0;
    // With their visit (identity and dates only) and patient, largest file first; without a kind,
    // every kind. Rows whose attachment, visit or patient id is missing or unreadable are skipped.
    virtual QList<AttachmentWithContext> fetchWithContext(const std::optional<VisitAttachmentKind> &kind) const = 0;
    // New facts of a re-encoded stored file; clears the synchronised bytes. No row: nothing.
    virtual void updateStoredFile(const QUuid &id, const QString &storagePath, const QString &filename,
                                  const QString &contentType, qint64 fileSize) = 0;
    // The attachments that are not internal, oldest first.
    virtual RepositoryObservation observeByVisitId(const QUuid &visitId, OnValue<QList<VisitAttachment>> onValue,
                                                   QObject *context = nullptr, OnEnd onEnd = {}) const = 0;
    virtual RepositoryObservation observeByPatientId(const QUuid &patientId, OnValue<QList<VisitAttachment>> onValue,
                                                     QObject *context = nullptr, OnEnd onEnd = {}) const = 0;
    // Copies the stored file under `filesRoot` into the row (StoredFilePayload::store).
    virtual void storeFilePayload(const QUuid &id, const QString &filesRoot) = 0;
};

} // namespace mivra
