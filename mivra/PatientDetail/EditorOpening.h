#pragma once

#include "Domain/ClinicalTimeline.h"
#include "Domain/Patient.h"
#include "Domain/Visit.h"
#include "PatientDetail/EditorServices.h"

#include <QList>

#include <exception>
#include <optional>
#include <type_traits>

namespace mivra {

// The value of blocking work or the error it threw, so a load's failure reaches the view model
// as the error itself.
template <typename T>
struct Attempt {
    std::optional<T> value;
    std::exception_ptr error;
};

template <typename Work>
auto attempt(Work work) -> Attempt<std::invoke_result_t<Work &>>
{
    try {
        return {work(), nullptr};
    } catch (...) {
        return {std::nullopt, std::current_exception()};
    }
}

// What the editor shows once a patient or a visit is open, read off the GUI thread in one go.
struct EditorOpening {
    // None: the visit's patient no longer exists.
    std::optional<Patient> patient;
    // The patient's visits, newest first.
    QList<Visit> visits;
    // The visit to edit; none shows the patient alone.
    std::optional<Visit> visit;
    // The open follow-ups; none when they could not be read (timelinesError says why).
    std::optional<QList<ClinicalTimeline>> timelines;
    std::exception_ptr timelinesError;

    // The visit, with the given patient or its own; the stored copy of the visit when there is
    // one, since a copy handed over from a list may be older.
    static EditorOpening read(const EditorServices &services, const Visit &visit, const std::optional<Patient> &patient);
    // The patient at their newest visit, or alone when they have none.
    static EditorOpening readNewest(const EditorServices &services, const Patient &patient);
};

} // namespace mivra
