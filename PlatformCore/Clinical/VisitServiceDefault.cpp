#include "Clinical/VisitServiceDefault.h"

#include "Database/DatabasePool.h"
#include "Database/DatabaseRecord.h"
#include "Database/DatabaseRow.h"
#include "Database/DatabaseUUIDKey.h"
#include "Domain/Uuid.h"
#include "Files/FileStorageManager.h"
#include "Repositories/ActionItemWorkflowServicing.h"
#include "Repositories/PatientRepository.h"
#include "Repositories/VisitRepository.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "Repositories/VisitRevisionRepository.h"
#include "Rows/VisitRecord.h"
#include "Rows/VisitRevisionRecord.h"

#include <QTextBoundaryFinder>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <string>

namespace mivra {

namespace {

qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

VisitRevision revisionOf(const Visit &visit, VisitRevision::ChangeType changeType)
{
    VisitRevision revision;
    revision.id = QUuid::createUuid();
    revision.visitId = visit.id;
    revision.date = visit.date;
    revision.richNotes = visit.richNotes;
    revision.createdAt = QDateTime::currentDateTimeUtc();
    revision.changeType = changeType;
    return revision;
}

std::string keyText(const QUuid &id)
{
    return Uuid::toDatabaseText(id).toStdString();
}

// The newest revision of a known change type, read on the connection of the running write.
std::optional<VisitRevision> latestRevision(SQLite::Database &db, const QUuid &visitID)
{
    std::string known;
    for (const VisitRevision::ChangeType type : allCases<VisitRevision::ChangeType>())
        known += (known.empty() ? "'" : ", '") + toText(type).toStdString() + "'";
    SQLite::Statement query(db, "SELECT * FROM visit_revisions WHERE visitId = ? AND changeType IN (" + known
                                    + ") ORDER BY createdAt DESC LIMIT 1");
    query.bind(1, keyText(visitID));
    if (!query.executeStep())
        return std::nullopt;
    return VisitRevisionRecord::fromRow(DatabaseRow(query)).toDomain();
}

// The visit repository's save, on the connection of the running write: the row with updatedAt
// stamped now, and the visit summaries of its patient (and of a former patient) kept in step.
void saveVisit(SQLite::Database &db, const Visit &visit)
{
    VisitRecord record(visit);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    record.updatedAt = now;
    std::optional<QUuid> previousPatient;
    {
        SQLite::Statement query(db, "SELECT patientId FROM visitRecord WHERE id = ?");
        query.bind(1, keyText(visit.id));
        if (query.executeStep()) {
            if (const auto key = DatabaseUUIDKey::fromColumn(query.getColumn(0)))
                previousPatient = key->uuid();
        }
    }
    DatabaseRecord::save(db, record);
    VisitRepositorySQLite::refreshPatientVisitSummary(visit.patientId, db, now);
    if (previousPatient && *previousPatient != visit.patientId)
        VisitRepositorySQLite::refreshPatientVisitSummary(*previousPatient, db, now);
}

void insertRevision(SQLite::Database &db, const VisitRevision &revision)
{
    DatabaseRecord::insert(db, VisitRevisionRecord(revision));
}

void run(SQLite::Database &db, const std::string &sql, const std::string &key)
{
    SQLite::Statement statement(db, sql);
    statement.bind(1, key);
    statement.exec();
}

} // namespace

VisitServiceDefault::VisitServiceDefault(std::shared_ptr<VisitRepository> visitRepository,
                                         std::shared_ptr<VisitRevisionRepository> visitRevisionRepository,
                                         std::shared_ptr<DatabasePool> database,
                                         std::shared_ptr<PatientRepository> patientRepository,
                                         std::shared_ptr<const FileStorageManager> fileStorageManager,
                                         std::shared_ptr<ActionItemWorkflowServicing> actionItemWorkflowService)
    : m_visitRepository(std::move(visitRepository))
    , m_visitRevisionRepository(std::move(visitRevisionRepository))
    , m_database(std::move(database))
    , m_patientRepository(std::move(patientRepository))
    , m_fileStorageManager(std::move(fileStorageManager))
    , m_actionItemWorkflowService(std::move(actionItemWorkflowService))
{
}

bool VisitServiceDefault::needsRevision(const Visit &visit, const std::optional<VisitRevision> &latest,
                                        VisitRevision::ChangeType changeType, const QDateTime &now)
{
    if (!latest)
        return true;
    const QString notes = visit.plainNotes().normalized(QString::NormalizationForm_C);
    const QString latestNotes = latest->plainText().normalized(QString::NormalizationForm_C);
    if (notes == latestNotes && visit.date == latest->date)
        return false;
    if (changeType != VisitRevision::ChangeType::notesEdit)
        return true;
    if (double(latest->createdAt.msecsTo(now)) / 1000.0 > revisionInterval)
        return true;
    return qAbs(characterCount(notes) - characterCount(latestNotes)) > revisionLengthChange;
}

Visit VisitServiceDefault::createVisit(const QUuid &patientID, const QDateTime &date, const RichText &richNotes,
                                       const std::optional<Insurer> &insurer)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Visit visit;
    visit.id = QUuid::createUuid();
    visit.patientId = patientID;
    visit.date = date;
    visit.richNotes = richNotes;
    visit.visitType = VisitType::consultation;
    visit.insurer = insurer;
    visit.createdAt = now;
    visit.updatedAt = now;
    m_visitRepository->save(visit);
    // The visit stays stored when the patient lookup or the request fails.
    if (m_patientRepository) {
        const std::optional<Patient> patient = m_patientRepository->fetch(patientID);
        if (patient && m_actionItemWorkflowService)
            m_actionItemWorkflowService->requestInsuranceInvoiceIfNeeded(visit.id, patient->id);
    }
    return visit;
}

Visit VisitServiceDefault::updateVisit(const Visit &visit, const std::optional<QDateTime> &date,
                                       const std::optional<RichText> &richNotes)
{
    Visit changed = visit;
    if (date)
        changed.date = *date;
    if (richNotes)
        changed.richNotes = *richNotes;
    m_visitRepository->save(changed);
    return changed;
}

void VisitServiceDefault::deleteVisit(const QUuid &id)
{
    const std::string key = keyText(id);
    m_database->write([&](SQLite::Database &db) {
        const std::optional<VisitRecord> row = DatabaseRecord::fetchOne<VisitRecord>(db, DatabaseUUIDKey(id));
        run(db, "DELETE FROM visit_revisions WHERE visitId = ?", key);
        run(db, "DELETE FROM visit_attachments WHERE visitId = ?", key);
        run(db, "DELETE FROM action_items WHERE visitId = ?", key);
        // Invoices are the practice's claims: they stay, no longer tied to the visit.
        run(db, "UPDATE insurance_invoices SET linkedVisitId = NULL WHERE linkedVisitId = ?", key);
        run(db, "DELETE FROM visitRecord WHERE id = ?", key);
        if (row)
            VisitRepositorySQLite::refreshPatientVisitSummary(row->patientId.uuid(), db, QDateTime::currentDateTimeUtc());
    });
    if (m_fileStorageManager)
        m_fileStorageManager->deleteAttachmentFolder(id);
}

void VisitServiceDefault::addRevision(const Visit &visit, VisitRevision::ChangeType changeType)
{
    m_visitRevisionRepository->save(revisionOf(visit, changeType));
}

QList<VisitRevision> VisitServiceDefault::revisions(const QUuid &visitID)
{
    return m_visitRevisionRepository->fetchByVisitID(visitID);
}

void VisitServiceDefault::saveWithRevision(const Visit &visit, VisitRevision::ChangeType changeType)
{
    m_database->write([&](SQLite::Database &db) {
        if (needsRevision(visit, latestRevision(db, visit.id), changeType, QDateTime::currentDateTimeUtc()))
            insertRevision(db, revisionOf(visit, changeType));
        saveVisit(db, visit);
    });
}

void VisitServiceDefault::deleteRevision(const QUuid &id)
{
    m_visitRevisionRepository->deleteRevision(id);
}

void VisitServiceDefault::deleteRevisions(const QUuid &visitID)
{
    m_visitRevisionRepository->deleteByVisitID(visitID);
}

Visit VisitServiceDefault::restore(const Visit &visit, const VisitRevision &revision)
{
    Visit restored = visit;
    restored.date = revision.date;
    restored.richNotes = revision.richNotes;
    m_database->write([&](SQLite::Database &db) {
        saveVisit(db, restored);
        insertRevision(db, revisionOf(restored, VisitRevision::ChangeType::restoration));
    });
    return restored;
}

} // namespace mivra
