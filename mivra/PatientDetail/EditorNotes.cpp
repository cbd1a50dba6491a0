// The automatic saving of the edited visit's notes.
#include "PatientDetail/EditorViewModel.h"

#include "Clinical/VisitService.h"
#include "Infrastructure/AppEvent.h"
#include "Infrastructure/EventBus.h"
#include "Infrastructure/LogCategories.h"
#include "Repositories/VisitRepository.h"

#include <algorithm>

namespace mivra {

void EditorViewModel::scheduleNotesSave(const QUuid &visitId, const RichText &notes)
{
    // Notes only ever go to the visit the editor shows: a copy of another visit's notes (left
    // behind by a deletion or a switch) is never stored in its place.
    if (!m_state.isEditing(visitId))
        return;
    // A visit found deleted stays unsaved: the text stays on screen to be copied, unstored.
    if (m_deletedVisits.contains(visitId) || refusesWrites())
        return;
    const quint64 generation = ++m_editGeneration;
    // The new text holds everything a failed store was retrying.
    m_failedNotes.remove(visitId);
    m_pendingNotes = PendingNotes{visitId, notes, generation, std::nullopt};
    m_notesDelay.start(m_options.notesSaveDelay);
    refreshSaveState();
}

void EditorViewModel::flushNotes()
{
    if (!m_pendingNotes)
        return;
    const PendingNotes notes = *m_pendingNotes;
    m_pendingNotes.reset();
    m_notesDelay.stop();
    storeNotes(notes);
}

void EditorViewModel::onNotesDelayPassed()
{
    flushNotes();
}

void EditorViewModel::fireDueTimers()
{
    m_notesDelay.fireIfDue();
    m_retry.fireIfDue();
}

void EditorViewModel::storeNotes(const PendingNotes &pending)
{
    PendingNotes notes = pending;
    if (!notes.base)
        notes.base = m_notesBase.value(notes.visitId);
    m_notesBase.insert(notes.visitId, notes.notes);
    m_storing.insert(notes.visitId, notes.generation);
    refreshSaveState();
    // The notes go onto the visit as stored when the write runs, so a type, date or insurer
    // change made meanwhile stays.
    m_writes.run(
        [visits = m_services.visits, visitService = m_services.visitService, notes]() -> std::optional<Visit> {
            std::optional<Visit> stored = visits->fetch(notes.visitId);
            if (!stored)
                return std::nullopt;
            // Someone else stored other notes since this text was begun (another window, or
            // another computer through sync): theirs go into a revision before ours replace them,
            // one that asks the doctor about them when ours lack their text.
            if (stored->richNotes != notes.notes && stored->richNotes != *notes.base)
                visitService->addRevision(*stored, VisitRevision::losesText(stored->richNotes, notes.notes)
                                                       ? VisitRevision::ChangeType::notesReplaced
                                                       : VisitRevision::ChangeType::notesEdit);
            stored->richNotes = notes.notes;
            visitService->saveWithRevision(*stored, VisitRevision::ChangeType::notesEdit);
            return visits->fetch(notes.visitId);
        },
        [this, notes](std::optional<Visit> stored) {
            if (m_storing.value(notes.visitId) == notes.generation)
                m_storing.remove(notes.visitId);
            if (const auto failed = m_failedNotes.constFind(notes.visitId);
                failed != m_failedNotes.constEnd() && failed->generation <= notes.generation)
                m_failedNotes.remove(notes.visitId);
            if (m_failedNotes.isEmpty())
                m_retryDelay = m_options.firstRetryDelay;
            if (!stored) {
                // The visit was deleted meanwhile. Tell the doctor once, and only when it is still
                // on screen; saving stops, and the text stays in the editor to be copied.
                const bool firstNotice = !m_deletedVisits.contains(notes.visitId);
                m_deletedVisits.insert(notes.visitId);
                if (m_pendingNotes && m_pendingNotes->visitId == notes.visitId) {
                    m_pendingNotes.reset();
                    m_notesDelay.stop();
                }
                if (firstNotice && m_state.isEditing(notes.visitId))
                    setError(AppError::visitNotFound());
                refreshSaveState();
                return;
            }
            replaceTimelineVisit(*stored);
            if (m_state.isEditing(stored->id))
                setState(EditorState::editing(*stored, *m_state.patient));
            else
                refreshSaveState();
            // The home feed and the lists show the note as it now stands, as after any other edit.
            m_eventBus.send(AppEvent::visitUpdated(*stored));
        },
        [this, notes](const std::exception_ptr &error) {
            if (m_storing.value(notes.visitId) == notes.generation)
                m_storing.remove(notes.visitId);
            // The row still holds what this text was typed over.
            if (m_notesBase.value(notes.visitId) == notes.notes)
                m_notesBase.insert(notes.visitId, *notes.base);
            logSystem(QStringLiteral("Error saving notes: %1"), error);
            const bool superseded = (m_pendingNotes && m_pendingNotes->visitId == notes.visitId)
                || m_storing.value(notes.visitId) > notes.generation
                || m_failedNotes.value(notes.visitId).generation > notes.generation;
            if (!superseded) {
                const bool firstFailure = !m_failedNotes.contains(notes.visitId);
                m_failedNotes.insert(notes.visitId, notes);
                if (!m_retry.isActive())
                    m_retry.start(m_retryDelay);
                // The footer shows a failure of the visit on screen; one left behind is told once.
                if (firstFailure && !m_state.isEditing(notes.visitId))
                    setError(AppError::databaseError(error));
            }
            refreshSaveState();
        });
}

void EditorViewModel::onRetryDue()
{
    m_retryDelay = std::min(m_retryDelay * 2, m_options.maxRetryDelay);
    const QList<PendingNotes> failed = m_failedNotes.values();
    for (const PendingNotes &notes : failed) {
        // A newer text of the visit already on its way must not be overtaken by an older one.
        if (m_storing.value(notes.visitId) > notes.generation)
            continue;
        storeNotes(notes);
    }
}

bool EditorViewModel::hasUnsavedNotes(const QUuid &visitId) const
{
    return (m_pendingNotes && m_pendingNotes->visitId == visitId) || m_storing.contains(visitId)
        || m_failedNotes.contains(visitId);
}

bool EditorViewModel::visitDeleted() const
{
    return m_state.kind == EditorState::Kind::editing && (m_deletedVisits.contains(m_state.visit->id) || patientDeleted());
}

bool EditorViewModel::patientDeleted() const
{
    return m_state.patient && m_deletedPatients.contains(m_state.patient->id);
}

void EditorViewModel::restoreReplacedNotes()
{
    const std::optional<VisitRevision> kept = replacedNotes();
    if (!kept || visitDeleted() || refusesWrites())
        return;
    // Text typed here goes first: it is then among the notes the kept text replaces, kept too.
    flushNotes();
    m_writes.run([visitService = m_services.visitService, kept = *kept] { return visitService->restoreReplacedNotes(kept); },
                 [this](std::optional<Visit> stored) {
                     if (!stored)
                         return;
                     replaceTimelineVisit(*stored);
                     if (m_state.isEditing(stored->id))
                         setState(EditorState::editing(*stored, *m_state.patient));
                     m_eventBus.send(AppEvent::visitUpdated(*stored));
                 },
                 [this](const std::exception_ptr &error) { reportFailure(QStringLiteral("restoreReplacedNotes failed"), error); });
}

void EditorViewModel::keepCurrentNotes()
{
    const std::optional<VisitRevision> kept = replacedNotes();
    if (!kept || refusesWrites())
        return;
    m_writes.run([visitService = m_services.visitService, kept = *kept] { visitService->keepCurrentNotes(kept); },
                 [] {},
                 [this](const std::exception_ptr &error) { reportFailure(QStringLiteral("keepCurrentNotes failed"), error); });
}

bool EditorViewModel::notesSaveFailing() const
{
    return m_state.kind == EditorState::Kind::editing && m_failedNotes.contains(m_state.visit->id)
        && !(m_pendingNotes && m_pendingNotes->visitId == m_state.visit->id);
}

void EditorViewModel::refreshSaveState()
{
    SaveState state = SaveState::saved;
    if (m_state.kind == EditorState::Kind::editing) {
        const QUuid id = m_state.visit->id;
        if ((m_pendingNotes && m_pendingNotes->visitId == id) || m_failedNotes.contains(id))
            state = SaveState::unsaved;
        else if (m_storing.contains(id))
            state = SaveState::saving;
    }
    if (m_saveState != state)
        m_saveState = state;
    // Every refresh notifies: notesSaveFailing may change while the state stays.
    Q_EMIT saveStateChanged();
}

} // namespace mivra
