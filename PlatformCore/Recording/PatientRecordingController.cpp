/*
 * Turns record button presses and changes in what a window shows into starts, resumes and ends of
 * the engine's session. A start is held as a pending record with a fresh token while the engine
 * works on it, and clearing that record withdraws the start. Once the session runs, the pressing
 * window becomes its owner, and letGo() ends the session when that window moves on. After engine
 * calls the code checks token, owner and engine again, since any of them may have changed
 * meanwhile.
 */
#include "Recording/PatientRecordingController.h"

#include "Infrastructure/SafeErrorDescription.h"
#include "Recording/AmbientRecordingEngine.h"
#include "Recording/RecordingLog.h"
#include "Recording/RecordingSessionError.h"

namespace mivra {

PatientRecordingController::PatientRecordingController(AmbientRecordingEngine *engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{
    connect(engine, &AmbientRecordingEngine::stateChanged, this, &PatientRecordingController::phasesChanged);
    connect(engine, &AmbientRecordingEngine::activePatientIdChanged, this, &PatientRecordingController::phasesChanged);
    connect(engine, &AmbientRecordingEngine::elapsedChanged, this, &PatientRecordingController::elapsedChanged);
    connect(engine, &AmbientRecordingEngine::audioLevelChanged, this, &PatientRecordingController::audioLevelChanged);
}

PatientRecordingController::~PatientRecordingController() = default;

void PatientRecordingController::setMicPermissionNeeded(bool needed)
{
    if (m_micPermissionNeeded == needed)
        return;
    m_micPermissionNeeded = needed;
    Q_EMIT micPermissionNeededChanged();
}

void PatientRecordingController::setMicrophoneStartFailed(bool failed)
{
    if (m_microphoneStartFailed == failed)
        return;
    m_microphoneStartFailed = failed;
    Q_EMIT microphoneStartFailedChanged();
}

std::optional<QUuid> PatientRecordingController::recordingPatientId() const
{
    // While one session is being replaced by another, the patient still held by the engine is
    // reported before the pending one.
    if (m_engine && m_engine->activePatientId())
        return m_engine->activePatientId();
    if (m_pendingStart)
        return m_pendingStart->patientId;
    return std::nullopt;
}

double PatientRecordingController::elapsed() const
{
    return m_engine ? m_engine->elapsed() : 0.0;
}

float PatientRecordingController::audioLevel() const
{
    return m_engine ? m_engine->audioLevel() : -160.0f;
}

PatientRecordingController::Phase PatientRecordingController::phase(const QUuid &patientId) const
{
    // The pending start is checked before the engine, so a patient whose start is replacing a
    // running session already shows as starting and the old patient as otherPatient.
    if (m_pendingStart)
        return m_pendingStart->patientId == patientId ? Phase::starting : Phase::otherPatient;
    if (!m_engine || m_engine->state().isIdle())
        return Phase::idle;
    if (m_engine->activePatientId() != patientId)
        return Phase::otherPatient;
    switch (m_engine->state().kind) {
    case RecordingSessionState::Kind::recording:
        return Phase::recording;
    case RecordingSessionState::Kind::paused:
        return Phase::paused;
    case RecordingSessionState::Kind::finishing:
        return Phase::finishing;
    case RecordingSessionState::Kind::idle:
        break;
    }
    return Phase::idle;
}

void PatientRecordingController::toggleRecording(const QUuid &patientId, const QUuid &presentation)
{
    switch (phase(patientId)) {
    case Phase::starting:
    case Phase::finishing:
        return;
    case Phase::recording:
        stop();
        return;
    case Phase::paused:
        resume(patientId, presentation);
        return;
    case Phase::idle:
    // For another patient's running session this ends that session and starts a new one; if the
    // other patient only has a pending start, start() ignores the press.
    case Phase::otherPatient:
        start(patientId, presentation);
        return;
    }
}

void PatientRecordingController::start(const QUuid &patientId, const QUuid &presentation)
{
    if (m_pendingStart || !m_engine)
        return;
    // The token tells this start apart from a later one for the same patient and window.
    const QUuid token = QUuid::createUuid();
    setPendingStart(PendingStart{token, patientId, presentation});

    if (!m_engine->state().isIdle()) {
        // Ownership is dropped before the old session ends, so its former window can no longer end
        // the session that follows.
        setOwningPresentation(std::nullopt);
        m_engine->endSession();
        // The new start goes on only if it is still wanted and the engine has really become idle.
        // The pending record is cleared only when it is still this one, so a newer start is left
        // alone.
        if (!pendingCarries(token) || !m_engine || !m_engine->state().isIdle()) {
            if (pendingCarries(token))
                setPendingStart(std::nullopt);
            return;
        }
    }

    QPointer<PatientRecordingController> self(this);
    try {
        // The check turns false once this start is withdrawn or replaced, or the controller is
        // gone.
        m_engine->startSession(patientId, [self, token] { return self && self->pendingCarries(token); });
        setMicPermissionNeeded(false);
        setMicrophoneStartFailed(false);
    } catch (const RecordingSessionError &error) {
        if (error.code() == RecordingSessionError::Code::microphonePermissionDenied) {
            qCWarning(lcAmbientRecordingEngine) << "Recording not started: no microphone was found";
            // Clearing the other flag first keeps both from being true at the same time.
            setMicrophoneStartFailed(false);
            setMicPermissionNeeded(true);
        }
    } catch (const RecordingStartCancelled &) {
        // The doctor moved on before the microphone answered: nothing to tell.
    } catch (const std::exception &error) {
        qCWarning(lcAmbientRecordingEngine).noquote()
            << "Recording not started: the microphone could not be started:" << SafeErrorDescription::describe(error);
        setMicPermissionNeeded(false);
        setMicrophoneStartFailed(true);
    } catch (...) {
        qCWarning(lcAmbientRecordingEngine) << "Recording not started: the microphone could not be started";
        setMicPermissionNeeded(false);
        setMicrophoneStartFailed(true);
    }

    if (pendingCarries(token)) {
        setPendingStart(std::nullopt);
        // The window becomes owner only if the engine really records this patient; after a failed
        // start there is nothing to own.
        if (m_engine && m_engine->activePatientId() == patientId)
            setOwningPresentation(presentation);
    } else if (m_engine && m_engine->activePatientId() == patientId && !m_owningPresentation) {
        // The start was withdrawn, yet the engine came up for this patient and no window owns the
        // session, so nothing would end it when a window closes.
        m_engine->endSession();
    }
}

void PatientRecordingController::stop()
{
    setOwningPresentation(std::nullopt);
    setPendingStart(std::nullopt);
    if (m_engine)
        m_engine->endSession();
}

void PatientRecordingController::resume(const QUuid &patientId, const QUuid &presentation)
{
    if (!m_engine)
        return;
    // The window that resumes takes over the session: if window A started it and window B resumes
    // it, closing A no longer ends it.
    setOwningPresentation(presentation);
    try {
        m_engine->resume();
    } catch (...) {
        // The session stays paused; the button keeps offering to resume.
    }
    // If ownership changed while the engine was resuming, this window has let go and the session
    // must not run on for it.
    if (m_owningPresentation != presentation && m_engine && m_engine->activePatientId() == patientId)
        m_engine->endSession();
}

void PatientRecordingController::letGo(const QUuid &presentation)
{
    // Only what this presentation holds is touched, so a window that neither started nor resumed a
    // session can close without effect.
    if (m_pendingStart && m_pendingStart->presentation == presentation)
        setPendingStart(std::nullopt);
    if (m_owningPresentation == presentation) {
        setOwningPresentation(std::nullopt);
        if (m_engine)
            m_engine->endSession();
    }
}

void PatientRecordingController::focusedPatientChanged(const QUuid &presentation, const QUuid &patientId)
{
    // A null id becomes no patient, which equals the answer when nothing is recorded or pending,
    // and the call then ends early.
    const std::optional<QUuid> shown = patientId.isNull() ? std::nullopt : std::optional<QUuid>(patientId);
    if (shown == recordingPatientId())
        return;
    letGo(presentation);
}

void PatientRecordingController::presentationClosed(const QUuid &presentation)
{
    letGo(presentation);
}

void PatientRecordingController::setPendingStart(std::optional<PendingStart> pending)
{
    m_pendingStart = pending;
    Q_EMIT phasesChanged();
}

void PatientRecordingController::setOwningPresentation(std::optional<QUuid> presentation)
{
    // No signal is needed because phase() does not depend on the owner.
    m_owningPresentation = presentation;
}

} // namespace mivra
