/*
 * Gives screen tests their data: SQLite repositories and the default services, all working over
 * the one database pool the caller passes in. screenSources assembles them into the bundle from
 * which the patient detail screens are built, with StoredAttachments as an attachment service that
 * works on stored rows alone. acceptInsurers writes a provider profile into the same database, and
 * the profile repository in the bundle reads from that pool. Rows a test saves through another
 * repository over the pool therefore land in the database these sources use.
 */
#pragma once

#include "PatientDetail/PatientDetailScreens.h"

#include "Clinical/ClinicalTimelineServiceDefault.h"
#include "Clinical/PatientServiceDefault.h"
#include "Clinical/VisitServiceDefault.h"
#include "Domain/ProviderProfile.h"
#include "Files/AttachmentService.h"
#include "Infrastructure/EventBus.h"
#include "Repositories/AttachmentRepositorySQLite.h"
#include "Repositories/ClinicalTimelineRepositorySQLite.h"
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/ProviderProfileRepositorySQLite.h"
#include "Repositories/RecordingRepositorySQLite.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "Repositories/VisitRevisionRepositorySQLite.h"
#include "TestSupport/FixturePractice.h"

#include <memory>
#include <stdexcept>

namespace mivra::test {

// The attachments as stored, read through the repository; the screens' tests add no files.
class StoredAttachments : public AttachmentService
{
public:
    explicit StoredAttachments(std::shared_ptr<AttachmentRepository> rows)
        : m_rows(std::move(rows))
    {
    }
    // Throws so that a test which reaches this by accident fails visibly. decryptedCopy does the
    // same, while fileURL and decryptedData answer with empty values and let the caller carry on.
    VisitAttachment addAttachment(const QUuid &, const QString &, bool, VisitAttachmentKind) override
    {
        throw std::logic_error("not in screen tests");
    }
    void deleteAttachment(const QUuid &id) override { m_rows->deleteAttachment(id); }
    QList<VisitAttachment> attachmentsByVisitId(const QUuid &visitId) const override { return m_rows->fetchByVisitId(visitId); }
    QList<VisitAttachment> attachmentsByPatientId(const QUuid &patientId) const override
    {
        return m_rows->fetchByPatientId(patientId);
    }
    QString fileURL(const VisitAttachment &) const override { return {}; }
    QByteArray decryptedData(const VisitAttachment &) const override { return {}; }
    FileStorageManager::DecryptedFile decryptedCopy(const VisitAttachment &) const override
    {
        throw std::logic_error("not in screen tests");
    }
    void deleteAttachments(const QUuid &visitId) override { m_rows->deleteByVisitId(visitId); }

private:
    std::shared_ptr<AttachmentRepository> m_rows;
};

// The sources of the patient detail screens over a database of the fixture practice.
inline PatientDetailScreens::Sources screenSources(const std::shared_ptr<DatabasePool> &pool)
{
    // The visit and patient repositories are kept in variables because the editor and the services
    // below must hold the same instances, not separate ones over the pool.
    auto visits = std::make_shared<VisitRepositorySQLite>(pool);
    auto patients = std::make_shared<PatientRepositorySQLite>(pool);
    PatientDetailScreens::Sources sources;
    sources.editor.visits = visits;
    sources.editor.patients = patients;
    sources.editor.patientService = std::make_shared<PatientServiceDefault>(patients);
    auto revisions = std::make_shared<VisitRevisionRepositorySQLite>(pool);
    sources.editor.revisions = revisions;
    sources.editor.visitService = std::make_shared<VisitServiceDefault>(visits, revisions, patients);
    // The rows come from the real repository, so attachments saved in the database are listed, and
    // deletions through the service go to that repository too.
    sources.editor.attachments = std::make_shared<StoredAttachments>(std::make_shared<AttachmentRepositorySQLite>(pool));
    sources.editor.recordings = std::make_shared<RecordingRepositorySQLite>(pool);
    sources.editor.timelines = std::make_shared<ClinicalTimelineServiceDefault>(
        std::make_shared<ClinicalTimelineRepositorySQLite>(pool));
    sources.invoices = std::make_shared<InsuranceInvoiceRepositorySQLite>(pool);
    sources.profiles = std::make_shared<ProviderProfileRepositorySQLite>(pool);
    return sources;
}

// The doctor accepts two insurers.
inline void acceptInsurers(const std::shared_ptr<DatabasePool> &pool)
{
    ProviderProfile profile;
    // Each call saves its profile under a new id.
    profile.id = QUuid::createUuid();
    profile.doctorName = QStringLiteral("Dra. Carmen Féliz");
    profile.acceptedInsurers = {Insurer::senasa, Insurer::humano};
    // A temporary repository is enough here, since the pool is what it has in common with the
    // screens' own profile repository.
    ProviderProfileRepositorySQLite(pool).save(profile);
}

} // namespace mivra::test
