#include "Clinical/PatientServiceDefault.h"

#include "Clinical/PatientServiceError.h"
#include "Database/DatabasePool.h"
#include "Domain/FoldedQuery.h"
#include "Domain/Uuid.h"
#include "Files/FileStorageManager.h"
#include "Repositories/PatientRepository.h"

#include <QDateTime>
#include <QTextBoundaryFinder>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <string>

namespace mivra {

struct PatientServiceDefault::StoredFiles {
    QList<QUuid> visitIDs;
    QStringList recordingPaths;
    QStringList invoicePaths;
};

namespace {

qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// The first column of every row; the statement's "?" all take `key` (none when it is empty).
QStringList texts(SQLite::Database &db, const std::string &sql, const std::string &key)
{
    SQLite::Statement query(db, sql);
    for (int i = 1; i <= query.getBindParameterCount(); ++i)
        query.bind(i, key);
    QStringList result;
    while (query.executeStep()) {
        if (!query.getColumn(0).isNull())
            result.append(QString::fromStdString(query.getColumn(0).getString()));
    }
    return result;
}

void run(SQLite::Database &db, const std::string &sql, const std::string &key)
{
    SQLite::Statement statement(db, sql);
    for (int i = 1; i <= statement.getBindParameterCount(); ++i)
        statement.bind(i, key);
    statement.exec();
}

// Statements over the dependants of one patient ("?" is the patient's id) or, with an empty
// condition, of every patient. Children go first, so the deletion holds without relying on the
// schema's cascades.
struct Scope {
    bool all;

    std::string visits() const { return all ? "SELECT id FROM visitRecord" : "SELECT id FROM visitRecord WHERE patientId = ?"; }
    std::string where(const std::string &condition) const { return all ? std::string() : " WHERE " + condition; }
    std::string recordings() const { return where("patientId = ? OR targetId IN (" + visits() + ")"); }
    std::string invoices() const { return where("linkedPatientId = ? OR linkedVisitId IN (" + visits() + ")"); }
};

PatientServiceDefault::StoredFiles deleteRows(SQLite::Database &db, const Scope &scope, const std::string &key);

} // namespace

PatientServiceDefault::PatientServiceDefault(std::shared_ptr<PatientRepository> patientRepository,
                                             std::shared_ptr<DatabasePool> database,
                                             std::shared_ptr<const FileStorageManager> fileStorageManager)
    : m_patientRepository(std::move(patientRepository))
    , m_database(std::move(database))
    , m_fileStorageManager(std::move(fileStorageManager))
{
}

void PatientServiceDefault::validateName(const QString &name) const
{
    const QString trimmed = FoldedQuery::trimmed(name);
    if (trimmed.isEmpty())
        throw PatientServiceError::emptyName();
    if (characterCount(trimmed) > maxNameLength)
        throw PatientServiceError::nameTooLong(maxNameLength);
}

Patient PatientServiceDefault::createPatient(const QString &name)
{
    validateName(name);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Patient patient;
    patient.id = QUuid::createUuid();
    patient.name = FoldedQuery::trimmed(name);
    patient.createdAt = now;
    patient.updatedAt = now;
    m_patientRepository->save(patient);
    return patient;
}

Patient PatientServiceDefault::renamePatient(const Patient &patient, const QString &name)
{
    validateName(name);
    Patient renamed = patient;
    renamed.name = FoldedQuery::trimmed(name);
    m_patientRepository->save(renamed);
    return renamed;
}

void PatientServiceDefault::deletePatient(const QUuid &id)
{
    const std::string key = Uuid::toDatabaseText(id).toStdString();
    const StoredFiles files = m_database->write([&](SQLite::Database &db) {
        StoredFiles found = deleteRows(db, Scope{false}, key);
        run(db, "DELETE FROM patientRecord WHERE id = ?", key);
        return found;
    });
    removeFiles(files);
}

void PatientServiceDefault::deleteAllPatients()
{
    const StoredFiles files = m_database->write([&](SQLite::Database &db) {
        StoredFiles found = deleteRows(db, Scope{true}, {});
        run(db, "DELETE FROM claim_reports", {});
        run(db, "DELETE FROM patientRecord", {});
        return found;
    });
    removeFiles(files);
}

void PatientServiceDefault::removeFiles(const StoredFiles &files) const
{
    if (!m_fileStorageManager)
        return;
    // The rows are gone: a file left behind is only an orphan, so failures are not reported.
    for (const QString &path : files.recordingPaths)
        m_fileStorageManager->deleteAttachmentFile(path);
    for (const QString &path : files.invoicePaths)
        m_fileStorageManager->deleteInsuranceInvoiceFile(path);
    for (const QUuid &visitID : files.visitIDs)
        m_fileStorageManager->deleteAttachmentFolder(visitID);
    try {
        m_fileStorageManager->removeEmptyAttachmentFolders();
    } catch (...) {
    }
}

namespace {

PatientServiceDefault::StoredFiles deleteRows(SQLite::Database &db, const Scope &scope, const std::string &key)
{
    PatientServiceDefault::StoredFiles files;
    for (const QString &text : texts(db, scope.visits(), key)) {
        if (const std::optional<QUuid> id = Uuid::fromText(text.trimmed()))
            files.visitIDs.append(*id);
    }
    files.recordingPaths = texts(db, "SELECT storagePath FROM recordings" + scope.recordings(), key);
    files.invoicePaths = texts(db, "SELECT storagePath FROM insurance_invoices" + scope.invoices(), key);

    const std::string visits = scope.visits();
    run(db, "DELETE FROM visit_revisions" + scope.where("visitId IN (" + visits + ")"), key);
    run(db, "DELETE FROM visit_attachments" + scope.where("visitId IN (" + visits + ") OR patientId = ?"), key);
    run(db, "DELETE FROM action_items" + scope.where("patientId = ? OR visitId IN (" + visits + ")"), key);
    run(db, "DELETE FROM recording_audio_payloads"
                + scope.where("id IN (SELECT id FROM recordings" + scope.recordings() + ")"), key);
    run(db, "DELETE FROM recordings" + scope.recordings(), key);
    run(db, "DELETE FROM insurance_invoices" + scope.invoices(), key);
    run(db, "DELETE FROM clinicalTimeline" + scope.where("patientId = ?"), key);
    run(db, "DELETE FROM visitRecord" + scope.where("patientId = ?"), key);
    return files;
}

} // namespace

} // namespace mivra
