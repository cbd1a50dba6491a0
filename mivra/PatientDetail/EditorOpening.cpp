/*
 * Gathers from the store what the editor shows on opening a patient, at a given visit or at the
 * newest one. Both readers settle the patient, then the visits, and finish with the follow-ups. An
 * error reading follow-ups is kept in the result, while errors from patient or visit reads reach
 * the caller.
 */
#include "PatientDetail/EditorOpening.h"

#include "Clinical/ClinicalTimelineService.h"
#include "Repositories/PatientRepository.h"
#include "Repositories/VisitRepository.h"

namespace mivra {
namespace {

void readTimelines(const EditorServices &services, EditorOpening &opening)
{
    // Caught here so the patient and visits can still open without their follow-ups.
    try {
        opening.timelines = services.timelines->fetchOpen(opening.patient->id);
    } catch (...) {
        opening.timelinesError = std::current_exception();
    }
}

} // namespace

EditorOpening EditorOpening::read(const EditorServices &services, const Visit &visit, const std::optional<Patient> &patient)
{
    EditorOpening opening;
    opening.patient = patient ? patient : services.patients->fetch(visit.patientId);
    if (!opening.patient)
        return opening;
    opening.visits = services.visits->fetchByPatientId(opening.patient->id);
    opening.visit = visit;
    for (const Visit &stored : std::as_const(opening.visits)) {
        // Without a match, the visit passed in stays the one to edit.
        if (stored.id == visit.id)
            opening.visit = stored;
    }
    readTimelines(services, opening);
    return opening;
}

EditorOpening EditorOpening::readNewest(const EditorServices &services, const Patient &patient)
{
    EditorOpening opening;
    opening.patient = patient;
    opening.visits = services.visits->fetchByPatientId(patient.id);
    if (!opening.visits.isEmpty())
        opening.visit = opening.visits.first();
    readTimelines(services, opening);
    return opening;
}

} // namespace mivra
