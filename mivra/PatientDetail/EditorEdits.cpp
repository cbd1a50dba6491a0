// The edits of the open patient and visits: rename, type, date, insurer, new visit, deletions.
#include "PatientDetail/EditorOpening.h"
#include "PatientDetail/EditorViewModel.h"

#include "Clinical/PatientService.h"
#include "Clinical/PatientServiceError.h"
#include "Clinical/VisitService.h"
#include "Infrastructure/AppEvent.h"
#include "Infrastructure/EventBus.h"
#include "Repositories/PatientRepository.h"
#include "Repositories/VisitRepository.h"

namespace mivra {

// The rename is applied to the patient row read inside the write, not to the copy on screen, so
// other fields changed meanwhile are not overwritten by a stale copy.
void EditorViewModel::updatePatientName(const QString &name)
{
    const std::optional<Patient> patient = currentPatient();
    if (!patient || refusesWrites())
        return;
    m_writes.run(
        [services = m_services, patient = *patient, name] {
            // A patient deleted elsewhere stays deleted: the rename reports it instead.
            const std::optional<Patient> stored = services.patients->fetch(patient.id);
            if (!stored)
                throw AppError::patientNotFound();
            return services.patientService->renamePatient(*stored, name);
        },
        [this](const Patient &renamed) {
            // Another patient may have been opened while the write ran; then the screen is left
            // alone and just the event below carries the new name.
            if (m_state.patient && m_state.patient->id == renamed.id) {
                // The mode is kept: with a visit open, that visit is paired with the renamed
                // patient, otherwise the patient is shown alone.
                if (m_state.kind == EditorState::Kind::editing)
                    setState(EditorState::editing(*m_state.visit, renamed));
                else
                    setState(EditorState::viewing(renamed));
            }
            m_eventBus.send(AppEvent::patientUpdated(renamed));
        },
        [this](const std::exception_ptr &error) {
            // Rethrowing is how the stored exception's type is recovered. A rejected name becomes
            // an invalid-name error, an AppError such as the patientNotFound thrown above is shown
            // as it is, and anything else is reported as a failed operation.
            try {
                std::rethrow_exception(error);
            } catch (const PatientServiceError &) {
                setError(AppError::invalidPatientName(error));
            } catch (const AppError &gone) {
                setError(gone);
            } catch (...) {
                reportFailure(QStringLiteral("updatePatientName failed"), error);
            }
        });
}

// Shared path of the insurer, date and type edits. `change` modifies the freshly fetched visit
// inside the write, `changeType` labels the revision saved with it, and `operation` is the text
// reported on failure.
void EditorViewModel::editVisit(const QUuid &visitId, VisitChange change, VisitRevision::ChangeType changeType,
                                const QString &operation)
{
    if (m_state.kind != EditorState::Kind::editing || refusesWrites())
        return;
    // The visit may be any one in the timeline, not just the one open in the editor; an id outside
    // the list is ignored without an error.
    const bool listed = std::any_of(m_timelineVisits.cbegin(), m_timelineVisits.cend(),
                                    [&](const Visit &visit) { return visit.id == visitId; });
    if (!listed)
        return;
    // The change lands on the visit as stored when the write runs, after every earlier write of
    // this model: a notes save and a date change made together both stay.
    m_writes.run(
        [services = m_services, visitId, change, changeType] {
            std::optional<Visit> stored = services.visits->fetch(visitId);
            if (!stored)
                throw AppError::visitNotFound();
            // Each caller's change sets a single field, and the rest comes from the row just read.
            // If notes "B" were queued before a date change, this fetch already returns "B", and
            // saving the new date keeps it.
            change(*stored);
            services.visitService->saveWithRevision(*stored, changeType);
            // Read back so the screen shows what the store now holds; the edited copy stands in if
            // the row can no longer be found.
            return services.visits->fetch(visitId).value_or(*stored);
        },
        [this](const Visit &updated) {
            replaceTimelineVisit(updated);
            // The timeline entry is refreshed either way, but the editor state changes only when
            // the edited visit is the open one.
            if (m_state.isEditing(updated.id))
                setState(EditorState::editing(updated, *m_state.patient));
            m_eventBus.send(AppEvent::visitUpdated(updated));
        },
        [this, operation](const std::exception_ptr &error) {
            // Timeline and state still hold the old values here, since they are changed only after
            // a successful write.
            reportFailure(operation, error);
            Q_EMIT visitEditFailed();
        });
}

void EditorViewModel::updateVisitInsurer(const QUuid &visitId, const std::optional<Insurer> &insurer)
{
    editVisit(visitId, [insurer](Visit &visit) { visit.insurer = insurer; }, VisitRevision::ChangeType::insurerChange,
              QStringLiteral("updateVisitInsurer failed"));
}

void EditorViewModel::updateVisitDate(const QUuid &visitId, const QDateTime &date)
{
    editVisit(visitId, [date](Visit &visit) { visit.date = date; }, VisitRevision::ChangeType::dateChange,
              QStringLiteral("updateVisitDate failed"));
}

void EditorViewModel::updateVisitType(const QUuid &visitId, VisitType visitType)
{
    editVisit(visitId, [visitType](Visit &visit) { visit.visitType = visitType; },
              VisitRevision::ChangeType::categoryChange, QStringLiteral("updateVisitType failed"));
}

void EditorViewModel::createNewVisit()
{
    const std::optional<Patient> patient = currentPatient();
    if (!patient || refusesWrites())
        return;
    // Pending notes belong to the visit being left. Queued now, they are stored before the new
    // visit is created and the editor moves on to it.
    flushNotes();
    // The date is taken when the visit is requested, so waiting behind earlier writes does not
    // shift it.
    m_writes.run(
        [services = m_services, patient = *patient, date = now()] {
            const Patient stored = services.patients->fetch(patient.id).value_or(patient);
            // The new visit takes the patient's most recent insurer in the same store.
            const Visit visit = services.visitService->createVisit(stored.id, date, RichText(), stored.mostRecentInsurer);
            return EditorOpening::read(services, visit, stored);
        },
        [this](const EditorOpening &opening) {
            // A load still under way is dropped first; its late result would otherwise replace the
            // visit just created.
            m_load.cancel();
            resetNotesForLoad(RichText());
            applyOpening(opening);
            m_eventBus.send(AppEvent::visitCreated(*opening.visit));
        },
        [this](const std::exception_ptr &error) { reportFailure(QStringLiteral("createNewVisit failed"), error); });
}

void EditorViewModel::deleteVisit(const QUuid &visitId)
{
    if (m_state.kind != EditorState::Kind::editing || refusesWrites())
        return;
    // Copied because the write runs later, when the state may already show someone else.
    const Patient patient = *m_state.patient;
    // Typed notes are stored first: should the deletion fail, nothing typed is lost.
    flushNotes();
    m_writes.run(
        [services = m_services, visitId, patient] {
            // The visit with its attachment rows, revisions and files, in one transaction.
            services.visitService->deleteVisit(visitId);
            // With no visits left, `visit` stays unset, which the completion takes as the sign to
            // show the patient alone. Otherwise the newest remaining visit is read: deleting B
            // from C, B, A (newest first) opens C.
            EditorOpening remaining;
            remaining.patient = patient;
            remaining.visits = services.visits->fetchByPatientId(patient.id);
            if (!remaining.visits.isEmpty())
                remaining = EditorOpening::read(services, remaining.visits.first(), patient);
            return remaining;
        },
        [this, visitId](const EditorOpening &remaining) {
            if (m_attachments.remove(visitId) > 0)
                Q_EMIT attachmentsChanged();
            // A retry would otherwise keep trying to store notes for a visit that is gone.
            m_failedNotes.remove(visitId);
            // Worked out before the timeline and state are changed below, which would alter the
            // answer.
            const bool wasOpen = m_state.isEditing(visitId);
            // The list read in the write belongs to the deleted visit's patient and must not
            // replace the timeline of another patient opened meanwhile.
            const bool samePatient = m_state.patient && m_state.patient->id == remaining.patient->id;
            if (samePatient)
                setTimelineVisits(remaining.visits);
            // Deleting a visit that is not on screen leaves the open visit and its text untouched.
            if (wasOpen) {
                m_load.cancel();
                if (remaining.visit) {
                    resetNotesForLoad(remaining.visit->richNotes);
                    applyOpening(remaining);
                } else {
                    // The patient's last visit: the editor shows the patient alone.
                    resetNotesForLoad(RichText());
                    setState(EditorState::viewing(*remaining.patient));
                    Q_EMIT editedVisitGone();
                }
            }
            m_eventBus.send(AppEvent::visitDeleted(visitId));
        },
        [this](const std::exception_ptr &error) { reportFailure(QStringLiteral("deleteVisit failed"), error); });
}

void EditorViewModel::deletePatient()
{
    const std::optional<Patient> patient = currentPatient();
    if (!patient || refusesWrites())
        return;
    flushNotes();
    // Marked before the write is queued, so the id is already in the set while the deletion runs;
    // the failure branch takes it out again.
    m_patientsDeletedHere.insert(patient->id);
    m_writes.run(
        // The patient with every dependant row in one transaction, then their files.
        [patientService = m_services.patientService, id = patient->id] { patientService->deletePatient(id); },
        [this, id = patient->id]() {
            for (const Visit &visit : std::as_const(m_timelineVisits))
                m_failedNotes.remove(visit.id);
            const bool stillOpen = m_state.patient && m_state.patient->id == id;
            if (stillOpen) {
                // The state is emptied before the text: with no visit being edited,
                // scheduleNotesSave turns away whatever reaches it, so the cleared text cannot be
                // stored over a visit's notes.
                setState(EditorState::empty());
                setRichNotesText(RichText());
                setTimelineVisits({});
                setActiveTimelines({});
                if (!m_attachments.isEmpty()) {
                    m_attachments.clear();
                    Q_EMIT attachmentsChanged();
                }
            }
            m_eventBus.send(AppEvent::patientDeleted(id));
        },
        [this, id = patient->id](const std::exception_ptr &error) {
            m_patientsDeletedHere.remove(id);
            reportFailure(QStringLiteral("deletePatient failed"), error);
        });
}

} // namespace mivra
