#pragma once

#include "Domain/Patient.h"
#include "Domain/Visit.h"
#include "Infrastructure/AppError.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <optional>
#include <variant>

namespace mivra {

// A change or request that screens announce to one another on the event bus.
class AppEvent
{
public:
    enum class Kind {
        visitSelected,          // a visit picked outside the sidebar: open its patient at it
        visitCreated,
        visitUpdated,
        visitDeleted,           // carries the visit's id
        patientCreated,
        patientUpdated,
        patientDeleted,         // carries the patient's id
        error,                  // a failure to log centrally
        transcriptionCompleted, // a recording's transcript was stored
        recordingAttributed,    // a recording was attributed to a patient
        dataReloadRequested,    // stored data changed beyond single records: reload
        requestCreateNewPatient,
        requestPatientSchedule,
    };

    struct TranscriptionCompleted {
        QUuid recordingId;
        std::optional<QUuid> patientId; // absent when the recording belongs to no patient
    };

    // `window` is the window whose screen picked the visit: only that window opens it. Without
    // one (a request from no window) every main window does.
    static AppEvent visitSelected(Visit visit, QObject *window = nullptr);
    static AppEvent visitCreated(Visit visit);
    static AppEvent visitUpdated(Visit visit);
    static AppEvent visitDeleted(const QUuid &visitId);
    static AppEvent patientCreated(Patient patient);
    static AppEvent patientUpdated(Patient patient);
    static AppEvent patientDeleted(const QUuid &patientId);
    static AppEvent error(AppError error);
    static AppEvent transcriptionCompleted(const QUuid &recordingId, std::optional<QUuid> patientId);
    static AppEvent recordingAttributed(const QUuid &patientId);
    static AppEvent dataReloadRequested();
    static AppEvent requestCreateNewPatient();
    static AppEvent requestPatientSchedule();

    Kind kind() const { return m_kind; }

    // The payload of the case that carries it; null or empty for every other case.
    const Visit *visit() const { return std::get_if<Visit>(&m_payload); }
    const Patient *patient() const { return std::get_if<Patient>(&m_payload); }
    const AppError *appError() const { return std::get_if<AppError>(&m_payload); }
    const TranscriptionCompleted *transcription() const { return std::get_if<TranscriptionCompleted>(&m_payload); }
    // The id of visitDeleted and patientDeleted, the patient of recordingAttributed.
    std::optional<QUuid> id() const;
    // The window a request is meant for; null for every window (and for every other case).
    QObject *window() const { return m_window; }

private:
    using Payload = std::variant<std::monostate, Visit, Patient, QUuid, AppError, TranscriptionCompleted>;
    AppEvent(Kind kind, Payload payload);

    Kind m_kind;
    Payload m_payload;
    QPointer<QObject> m_window;
};

} // namespace mivra
