/*
 * Validates and stores patient names, and removes the files that belonged to deleted patients.
 * Creating and renaming both validate first and then store the trimmed name, so a refused name
 * reaches no repository call. Deleting runs in two stages: the repository removes the rows and
 * returns the paths and visit ids they referred to, and removeFiles then clears those from the
 * file store. Errors from the first stage reach the caller, while a failed folder clean-up is
 * logged.
 */
#include "Clinical/PatientServiceDefault.h"

#include "Clinical/PatientServiceError.h"
#include "Database/DatabaseRecord.h"
#include "Domain/FoldedQuery.h"
#include "Files/ClaimDrafts.h"
#include "Files/TypedDrafts.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/AppError.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"

#include <QDateTime>
#include <QTextBoundaryFinder>

namespace mivra {

namespace {

// Counts grapheme clusters, so a letter followed by a combining accent uses up one character of
// the limit, not two.
qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

PatientServiceDefault::PatientServiceDefault(std::shared_ptr<PatientRepository> patientRepository,
                                             std::shared_ptr<const FileStorageManager> fileStorageManager,
                                             Clock clock)
    : m_patientRepository(std::move(patientRepository))
    , m_fileStorageManager(std::move(fileStorageManager))
    , m_clock(std::move(clock))
{
}

void PatientServiceDefault::validateName(const QString &name) const
{
    // Length is measured after trimming, so surrounding spaces do not count: 100 characters pass
    // and 101 are refused.
    const QString trimmed = FoldedQuery::trimmed(name);
    if (trimmed.isEmpty())
        throw PatientServiceError::emptyName();
    if (characterCount(trimmed) > maxNameLength)
        throw PatientServiceError::nameTooLong(maxNameLength);
}

Patient PatientServiceDefault::createPatient(const QString &name)
{
    validateName(name);
    // One clock reading serves both dates, so a new patient's creation and update times are equal.
    const QDateTime now = nowFrom(m_clock);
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
    // The change is made on a copy, so the caller's patient keeps its old name if the update
    // throws.
    Patient renamed = patient;
    renamed.name = FoldedQuery::trimmed(name);
    try {
        // An update: a patient deleted meanwhile (in another window) must not come back.
        m_patientRepository->update(renamed);
    } catch (const RecordNotFound &) {
        // Only the missing record is translated here; other database errors pass through.
        throw AppError::patientNotFound();
    }
    return renamed;
}

void PatientServiceDefault::deletePatient(const QUuid &id)
{
    // The rows are deleted while the argument is evaluated, so if that throws, no file is touched.
    removeFiles(m_patientRepository->deleteWithDependants(id));
}

void PatientServiceDefault::deleteAllPatients()
{
    removeFiles(m_patientRepository->deleteAllWithDependants());
    // Notes kept from New Visits that never got their patient belong to no record, but to all
    // data, and so do the review corrections of the invoices that went.
    if (m_fileStorageManager) {
        TypedDrafts::removeAll(*m_fileStorageManager, TypedDrafts::Kind::newVisit);
        TypedDrafts::removeAll(*m_fileStorageManager, TypedDrafts::Kind::invoiceReview);
    }
}

void PatientServiceDefault::removeFiles(const PatientRepository::RemovedFiles &files) const
{
    if (!m_fileStorageManager)
        return;
    // The rows are gone: a file left behind is only an orphan, so failures are not reported.
    for (const QString &path : files.recordingPaths)
        m_fileStorageManager->deleteAttachmentFile(path);
    for (const QString &path : files.invoicePaths)
        m_fileStorageManager->deleteInsuranceInvoiceFile(path);
    // Attachment folders and claim drafts are keyed by visit, so they are removed by visit id
    // rather than by stored path.
    for (const QUuid &visitId : files.visitIds) {
        m_fileStorageManager->deleteAttachmentFolder(visitId);
        ClaimDrafts::remove(*m_fileStorageManager, visitId);
    }
    // Runs last so that folders emptied above are included. An exception escaping here would make
    // a finished deletion look failed and would keep deleteAllPatients from reaching its drafts.
    try {
        m_fileStorageManager->removeEmptyAttachmentFolders();
    } catch (...) {
        qCWarning(lcFileStorage).noquote() << "Could not remove empty attachment folders:"
                                           << SafeErrorDescription::describe(std::current_exception());
    }
}


} // namespace mivra
