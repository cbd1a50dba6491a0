/*
 * Builds the events that screens send one another, pairing each kind with the payload that belongs
 * to it. The constructor is private, so these factories are what keeps kind and payload in step.
 * Some kinds share a payload type, so a receiver needs kind() to tell, for example, a deleted
 * visit's id from a deleted patient's.
 */
#include "Infrastructure/AppEvent.h"

#include <utility>

namespace mivra {

AppEvent::AppEvent(Kind kind, Payload payload)
    : m_kind(kind)
    , m_payload(std::move(payload))
{
}

AppEvent AppEvent::visitSelected(Visit visit, QObject *window)
{
    AppEvent event(Kind::visitSelected, std::move(visit));
    // Held as a QPointer, which turns null when the window is destroyed, so window() does not
    // return a dangling pointer.
    event.m_window = window;
    return event;
}

AppEvent AppEvent::visitCreated(Visit visit) { return AppEvent(Kind::visitCreated, std::move(visit)); }
AppEvent AppEvent::visitUpdated(Visit visit) { return AppEvent(Kind::visitUpdated, std::move(visit)); }
AppEvent AppEvent::visitDeleted(const QUuid &visitId) { return AppEvent(Kind::visitDeleted, visitId); }
AppEvent AppEvent::patientCreated(Patient patient) { return AppEvent(Kind::patientCreated, std::move(patient)); }
AppEvent AppEvent::patientUpdated(Patient patient) { return AppEvent(Kind::patientUpdated, std::move(patient)); }
AppEvent AppEvent::patientDeleted(const QUuid &patientId) { return AppEvent(Kind::patientDeleted, patientId); }
AppEvent AppEvent::error(AppError error) { return AppEvent(Kind::error, std::move(error)); }

AppEvent AppEvent::transcriptionCompleted(const QUuid &recordingId, std::optional<QUuid> patientId)
{
    return AppEvent(Kind::transcriptionCompleted, TranscriptionCompleted{recordingId, std::move(patientId)});
}

AppEvent AppEvent::recordingAttributed(const QUuid &patientId) { return AppEvent(Kind::recordingAttributed, patientId); }
AppEvent AppEvent::dataReloadRequested() { return AppEvent(Kind::dataReloadRequested, std::monostate{}); }
AppEvent AppEvent::requestCreateNewPatient() { return AppEvent(Kind::requestCreateNewPatient, std::monostate{}); }
AppEvent AppEvent::requestPatientSchedule() { return AppEvent(Kind::requestPatientSchedule, std::monostate{}); }

// Answers for the three kinds that carry a bare QUuid. transcriptionCompleted keeps its ids in its
// own struct, so the result is empty for it.
std::optional<QUuid> AppEvent::id() const
{
    if (const QUuid *id = std::get_if<QUuid>(&m_payload))
        return *id;
    return std::nullopt;
}

} // namespace mivra
