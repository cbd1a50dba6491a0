/*
 * Declares the SQLite side of attachment storage, in which the connection pool is the object's one
 * data member. Lookups, counts, deletions and observations come in pairs, one keyed by visit and
 * one by patient. The private helpers take the column name next to the id, so that one body can
 * serve both keys.
 */
#pragma once

#include "Repositories/AttachmentRepository.h"

#include <memory>

namespace mivra {

// A forward declaration is enough here, because a shared_ptr member and parameter do not need the
// complete type. Code that calls into the pool must include its header.
class DatabasePool;

// AttachmentRepository over "visit_attachments" (reading "recordings", "visitRecord" and
// "patientRecord" where an operation needs them).
class AttachmentRepositorySQLite : public AttachmentRepository
{
public:
    explicit AttachmentRepositorySQLite(std::shared_ptr<DatabasePool> db);

    void save(const VisitAttachment &attachment) override;
    QList<VisitAttachment> fetchByVisitId(const QUuid &visitId) const override;
    QList<VisitAttachment> fetchByPatientId(const QUuid &patientId) const override;
    std::optional<VisitAttachment> fetch(const QUuid &id) const override;
    void deleteAttachment(const QUuid &id) override;
    void deleteByVisitId(const QUuid &visitId) override;
    qint64 countByVisitId(const QUuid &visitId) const override;
    qint64 countByPatientId(const QUuid &patientId) const override;
    QSet<QString> allStoragePaths() const override;
    QList<VisitAttachment> fetchAll() const override;
    TolerantFetch<VisitAttachment> fetchAllTolerant() const override;
    AttachmentArchiveFetch fetchForArchive() const override;
    QList<AttachmentWithContext> fetchWithContext(const std::optional<VisitAttachmentKind> &kind) const override;
    void updateStoredFile(const QUuid &id, const QString &storagePath, const QString &filename,
                          const QString &contentType, qint64 fileSize) override;
    RepositoryObservation observeByVisitId(const QUuid &visitId, OnValue<QList<VisitAttachment>> onValue,
                                           QObject *context = nullptr, OnEnd onEnd = {}) const override;
    RepositoryObservation observeByPatientId(const QUuid &patientId, OnValue<QList<VisitAttachment>> onValue,
                                             QObject *context = nullptr, OnEnd onEnd = {}) const override;
    void storeFilePayload(const QUuid &id, const QString &filesRoot) override;

private:
    // The column and the id belong together: a visit id must go with the visit column and a
    // patient id with the patient column. Both are plain QUuid values, so the compiler cannot
    // notice a mix-up.
    QList<VisitAttachment> fetchWhere(const char *column, const QUuid &id) const;
    void deleteWhere(const char *column, const QUuid &id);
    qint64 countWhere(const char *column, const QUuid &id) const;
    RepositoryObservation observeWhere(const char *column, const QUuid &id, OnValue<QList<VisitAttachment>> onValue,
                                       QObject *context, OnEnd onEnd) const;

    // Shared ownership keeps the pool alive for as long as this repository exists.
    std::shared_ptr<DatabasePool> m_db;
};

} // namespace mivra
