#pragma once

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <optional>

namespace mivra {

class AmbientRecordingEngine;

// The screens' front of the one ambient recording engine: what a patient's record button shows,
// what a press does, and which window (presentation) owns the running session, so the session ends
// when that window shows another patient or closes. A presentation is a UUID each main window keeps
// for its life.
//
// Main thread only. The actions return at once and never fail; what they change arrives through
// the signals. `phasesChanged` is emitted whenever the answer of phase() may have changed (a start
// asked for or finished, the engine's state or recorded patient changed).
class PatientRecordingController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool micPermissionNeeded READ micPermissionNeeded WRITE setMicPermissionNeeded NOTIFY
                   micPermissionNeededChanged)
    Q_PROPERTY(bool microphoneStartFailed READ microphoneStartFailed NOTIFY microphoneStartFailedChanged)
    // The patient being recorded, or whose start is pending; null when none.
    Q_PROPERTY(QUuid recordingPatientId READ recordingPatientIdValue NOTIFY phasesChanged)
    // Recorded seconds of the running session, pauses excluded; 0 when idle.
    Q_PROPERTY(double elapsed READ elapsed NOTIFY elapsedChanged)
    // The latest level in dBFS while recording; -160 when idle or paused.
    Q_PROPERTY(float audioLevel READ audioLevel NOTIFY audioLevelChanged)

public:
    // What one patient's record button shows.
    enum class Phase {
        idle,         // nothing recorded, no start pending
        starting,     // a start for this patient is pending
        recording,    // this patient's session captures
        paused,       // this patient's session is paused (by the engine)
        finishing,    // this patient's session is being ended
        otherPatient, // a session or pending start belongs to another patient
    };
    Q_ENUM(Phase)

    explicit PatientRecordingController(AmbientRecordingEngine *engine, QObject *parent = nullptr);
    ~PatientRecordingController() override;

    AmbientRecordingEngine *engine() const { return m_engine; }

    // True after a start failed because no microphone was found; false again once a start
    // succeeds or fails otherwise. Linux asks no permission: a missing input is what refuses.
    bool micPermissionNeeded() const { return m_micPermissionNeeded; }
    void setMicPermissionNeeded(bool needed);
    // True after a start failed because the microphone could not be opened or started; false again
    // once a start succeeds or finds no microphone.
    bool microphoneStartFailed() const { return m_microphoneStartFailed; }

    std::optional<QUuid> recordingPatientId() const;
    QUuid recordingPatientIdValue() const { return recordingPatientId().value_or(QUuid()); }
    double elapsed() const;
    float audioLevel() const;

    Q_INVOKABLE mivra::PatientRecordingController::Phase phase(const QUuid &patientId) const;

    // The record button: stop, resume or start after the patient's phase.
    Q_INVOKABLE void toggleRecording(const QUuid &patientId, const QUuid &presentation);
    // A window now shows another patient (null: none). Ends the session it owns unless the new
    // patient is the one being recorded.
    Q_INVOKABLE void focusedPatientChanged(const QUuid &presentation, const QUuid &patientId);
    // A window went away: its pending start is withdrawn and the session it owns ends.
    Q_INVOKABLE void presentationClosed(const QUuid &presentation);

Q_SIGNALS:
    void micPermissionNeededChanged();
    void microphoneStartFailedChanged();
    void phasesChanged();
    void elapsedChanged();
    void audioLevelChanged();

private:
    struct PendingStart {
        QUuid token;
        QUuid patientId;
        QUuid presentation;
    };

    void start(const QUuid &patientId, const QUuid &presentation);
    void stop();
    void resume(const QUuid &patientId, const QUuid &presentation);
    void letGo(const QUuid &presentation);
    void setMicrophoneStartFailed(bool failed);
    void setPendingStart(std::optional<PendingStart> pending);
    void setOwningPresentation(std::optional<QUuid> presentation);
    bool pendingCarries(const QUuid &token) const { return m_pendingStart && m_pendingStart->token == token; }

    QPointer<AmbientRecordingEngine> m_engine;
    bool m_micPermissionNeeded = false;
    bool m_microphoneStartFailed = false;
    std::optional<QUuid> m_owningPresentation;
    std::optional<PendingStart> m_pendingStart;
};

using PatientRecordingPhase = PatientRecordingController::Phase;

} // namespace mivra
