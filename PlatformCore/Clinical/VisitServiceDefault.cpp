/*
 * Stores visits and decides when a save also leaves a revision behind. Ordinary saves pass the
 * visit repository a callback that is given the newest revision and answers with a new one or
 * nothing; restores use the same route but always answer with one. Text set aside as a
 * "notesReplaced" revision stays an open question until it is restored or kept, and both answers
 * end by deleting every copy of it. The patient, file and action item collaborators may be null,
 * and their steps are then skipped.
 */
#include "Clinical/VisitServiceDefault.h"

#include "Files/ClaimDrafts.h"
#include "Files/FileStorageManager.h"
#include "Repositories/ActionItemWorkflowServicing.h"
#include "Repositories/PatientRepository.h"
#include "Repositories/VisitRepository.h"
#include "Repositories/VisitRevisionRepository.h"

#include <QTextBoundaryFinder>

namespace mivra {

namespace {

// Counts grapheme clusters, not UTF-16 units, so a letter with a combining accent or a multi-part
// emoji is one character. Empty text has no next boundary and gives 0.
qsizetype notesCharacterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// The revision's date is the visit's own date, while createdAt is the moment of the snapshot;
// needsRevision compares the first and measures elapsed time from the second.
VisitRevision revisionOf(const Visit &visit, VisitRevision::ChangeType changeType, const QDateTime &now)
{
    VisitRevision revision;
    revision.id = QUuid::createUuid();
    revision.visitId = visit.id;
    revision.date = visit.date;
    revision.richNotes = visit.richNotes;
    revision.createdAt = now;
    revision.changeType = changeType;
    return revision;
}

} // namespace

VisitServiceDefault::VisitServiceDefault(std::shared_ptr<VisitRepository> visitRepository,
                                         std::shared_ptr<VisitRevisionRepository> visitRevisionRepository,
                                         std::shared_ptr<PatientRepository> patientRepository,
                                         std::shared_ptr<const FileStorageManager> fileStorageManager,
                                         std::shared_ptr<ActionItemWorkflowServicing> actionItemWorkflowService,
                                         Clock clock)
    : m_visitRepository(std::move(visitRepository))
    , m_visitRevisionRepository(std::move(visitRevisionRepository))
    , m_patientRepository(std::move(patientRepository))
    , m_fileStorageManager(std::move(fileStorageManager))
    , m_actionItemWorkflowService(std::move(actionItemWorkflowService))
    , m_clock(std::move(clock))
{
}

bool VisitServiceDefault::needsRevision(const Visit &visit, const std::optional<VisitRevision> &latest,
                                        VisitRevision::ChangeType changeType, const QDateTime &now)
{
    if (!latest)
        return true;
    // Both sides are brought to the same Unicode form, so an accented letter typed as one code
    // point or as two does not count as a change.
    const QString notes = visit.plainNotes().normalized(QString::NormalizationForm_C);
    const QString latestNotes = latest->plainText().normalized(QString::NormalizationForm_C);
    if (notes == latestNotes && visit.date == latest->date)
        return false;
    if (changeType != VisitRevision::ChangeType::notesEdit)
        return true;
    // Time runs from the newest revision, not the last save, so steady typing still leaves a
    // revision about once a minute. Exactly 60 s is not enough.
    if (double(latest->createdAt.msecsTo(now)) / 1000.0 > revisionInterval)
        return true;
    // Within the minute only the difference in length counts: going from 500 to 700 characters
    // gives 200 and no revision, 701 gives one. A rewrite of equal length waits for the interval.
    return qAbs(notesCharacterCount(notes) - notesCharacterCount(latestNotes)) > revisionLengthChange;
}

Visit VisitServiceDefault::createVisit(const QUuid &patientId, const QDateTime &date, const RichText &richNotes,
                                       const std::optional<Insurer> &insurer)
{
    const QDateTime now = nowFrom(m_clock);
    Visit visit;
    visit.id = QUuid::createUuid();
    visit.patientId = patientId;
    visit.date = date;
    visit.richNotes = richNotes;
    visit.visitType = VisitType::consultation;
    visit.insurer = insurer;
    visit.createdAt = now;
    visit.updatedAt = now;
    // Stored before the invoice request, which refers to the visit by its id.
    m_visitRepository->save(visit);
    // The visit stays stored when the patient lookup or the request fails.
    if (m_patientRepository) {
        const std::optional<Patient> patient = m_patientRepository->fetch(patientId);
        if (patient && m_actionItemWorkflowService)
            m_actionItemWorkflowService->requestInsuranceInvoiceIfNeeded(visit.id, patient->id);
    }
    return visit;
}

// An empty optional leaves that field as it is; an optional holding empty text clears the notes.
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
    // The database goes first: if it throws, the attachment folder and claim draft are still there
    // for the visit that remains.
    m_visitRepository->deleteWithDependants(id);
    if (m_fileStorageManager) {
        m_fileStorageManager->deleteAttachmentFolder(id);
        ClaimDrafts::remove(*m_fileStorageManager, id);
    }
}

void VisitServiceDefault::addRevision(const Visit &visit, VisitRevision::ChangeType changeType)
{
    m_visitRevisionRepository->save(revisionOf(visit, changeType, nowFrom(m_clock)));
}

QList<VisitRevision> VisitServiceDefault::revisions(const QUuid &visitId)
{
    return m_visitRevisionRepository->fetchByVisitId(visitId);
}

void VisitServiceDefault::saveWithRevision(const Visit &visit, VisitRevision::ChangeType changeType)
{
    m_visitRepository->saveWithRevision(visit, [&](const std::optional<VisitRevision> &latest) -> std::optional<VisitRevision> {
        // The same instant serves the interval check and the new revision's createdAt.
        const QDateTime now = nowFrom(m_clock);
        if (!needsRevision(visit, latest, changeType, now))
            return std::nullopt;
        return revisionOf(visit, changeType, now);
    });
}

void VisitServiceDefault::deleteRevision(const QUuid &id)
{
    m_visitRevisionRepository->deleteRevision(id);
}

void VisitServiceDefault::deleteRevisions(const QUuid &visitId)
{
    m_visitRevisionRepository->deleteByVisitId(visitId);
}

Visit VisitServiceDefault::restore(const Visit &visit, const VisitRevision &revision)
{
    Visit restored = visit;
    restored.date = revision.date;
    restored.richNotes = revision.richNotes;
    // The newest revision is ignored here, so a restoration is recorded even when nothing differs
    // from it.
    m_visitRepository->saveWithRevision(restored, [&](const std::optional<VisitRevision> &) {
        return revisionOf(restored, VisitRevision::ChangeType::restoration, nowFrom(m_clock));
    });
    return restored;
}

// Compares plain text, so copies differing only in formatting match. Once the question is settled,
// no "notesReplaced" revision is left to match and the list is empty.
QList<VisitRevision> VisitServiceDefault::copiesOf(const VisitRevision &kept) const
{
    QList<VisitRevision> copies;
    for (const VisitRevision &revision : m_visitRevisionRepository->fetchByVisitId(kept.visitId)) {
        if (revision.changeType == VisitRevision::ChangeType::notesReplaced
            && (revision.id == kept.id || revision.plainText() == kept.plainText()))
            copies.append(revision);
    }
    return copies;
}

std::optional<Visit> VisitServiceDefault::restoreReplacedNotes(const VisitRevision &kept)
{
    std::optional<Visit> stored = m_visitRepository->fetch(kept.visitId);
    if (!stored)
        return std::nullopt;
    const QList<VisitRevision> copies = copiesOf(kept);
    // The notes the kept text now replaces stay in the history too.
    if (VisitRevision::losesText(stored->richNotes, kept.richNotes))
        addRevision(*stored, VisitRevision::ChangeType::notesEdit);
    // Only the notes come from the kept revision; unlike restore(), the visit keeps its stored
    // date.
    Visit restored = *stored;
    restored.richNotes = kept.richNotes;
    m_visitRepository->saveWithRevision(restored, [&](const std::optional<VisitRevision> &) {
        return revisionOf(restored, VisitRevision::ChangeType::restoration, nowFrom(m_clock));
    });
    QList<QUuid> ids;
    for (const VisitRevision &copy : copies)
        ids.append(copy.id);
    // Deleted last, so an exception in an earlier step leaves the question open to be answered
    // again.
    m_visitRevisionRepository->deleteByIds(ids);
    return m_visitRepository->fetch(kept.visitId);
}

void VisitServiceDefault::keepCurrentNotes(const VisitRevision &kept)
{
    const QList<VisitRevision> copies = copiesOf(kept);
    if (copies.isEmpty())
        return; // answered already, here or elsewhere
    // One ordinary revision of the text, as it was when kept; then the question is gone.
    VisitRevision ordinary = copies.last();
    // A new id is needed because the copies' ids are deleted below, which would take this revision
    // with them.
    ordinary.id = QUuid::createUuid();
    ordinary.changeType = VisitRevision::ChangeType::notesEdit;
    m_visitRevisionRepository->save(ordinary);
    QList<QUuid> ids;
    for (const VisitRevision &copy : copies)
        ids.append(copy.id);
    m_visitRevisionRepository->deleteByIds(ids);
}

} // namespace mivra
