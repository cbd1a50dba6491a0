#include "Recordings/PatientRecordingToolbarModel.h"

#include "Recording/RecordingSessionError.h"

#include <QCoreApplication>

namespace mivra {

PatientRecordingToolbarModel::PatientRecordingToolbarModel(PatientRecordingController *controller,
                                                           const QUuid &presentation, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_presentation(presentation)
{
    if (controller) {
        connect(controller, &PatientRecordingController::phasesChanged, this, &PatientRecordingToolbarModel::refresh);
        connect(controller, &PatientRecordingController::micPermissionNeededChanged, this,
                &PatientRecordingToolbarModel::refresh);
        connect(controller, &PatientRecordingController::microphoneStartFailedChanged, this,
                &PatientRecordingToolbarModel::refresh);
    }
}

void PatientRecordingToolbarModel::setPatientId(const QUuid &patientId)
{
    m_patientId = patientId;
    refresh();
    Q_EMIT stateChanged();
}

void PatientRecordingToolbarModel::refresh()
{
    if (!m_controller)
        return;
    const Microphone microphone = m_controller->micPermissionNeeded()     ? Microphone::notFound
                                  : m_controller->microphoneStartFailed() ? Microphone::notStarted
                                                                          : Microphone::ready;
    setState(m_controller->phase(m_patientId), microphone);
}

void PatientRecordingToolbarModel::setState(Phase phase, Microphone microphone)
{
    if (phase == m_phase && microphone == m_microphone)
        return;
    // A new trouble with the microphone is told again, even after the last one was closed.
    if (microphone != m_microphone)
        m_noticeDismissed = false;
    m_phase = phase;
    m_microphone = microphone;
    Q_EMIT stateChanged();
}

void PatientRecordingToolbarModel::setModelWarning(const QString &warning)
{
    if (m_modelWarning == warning)
        return;
    m_modelWarning = warning;
    Q_EMIT modelWarningChanged();
}

QString PatientRecordingToolbarModel::helpText() const
{
    switch (m_phase) {
    case Phase::recording:
        //: Recording toolbar: recording, click stops
        return QCoreApplication::translate("RecordingToolbar", "Recording \u2014 click to stop");
    case Phase::starting:
    case Phase::finishing:
        //: Visit recording state: capturing
        return QCoreApplication::translate("RecordingToolbar", "Recording");
    case Phase::paused:
        // A click resumes whatever the microphone flag says: the tooltip must not speak of it.
        if (m_microphone != Microphone::ready)
            //: Recording toolbar: paused, click resumes
            return QCoreApplication::translate("RecordingToolbar", "Paused \u2014 click to resume recording");
        break;
    case Phase::idle:
    case Phase::otherPatient:
        break;
    }
    switch (m_microphone) {
    case Microphone::notFound:
        //: Recording toolbar: the last start found no audio input; a click tries again
        return QCoreApplication::translate("RecordingToolbar", "No microphone was found");
    case Microphone::notStarted:
        //: Recording toolbar: the audio input is there but could not be opened; a click tries again
        return QCoreApplication::translate("RecordingToolbar", "The microphone could not be started");
    case Microphone::ready:
        break;
    }
    //: Recording toolbar: idle, click starts
    return QCoreApplication::translate("RecordingToolbar", "Not recording \u2014 click to record");
}

QString PatientRecordingToolbarModel::indicator() const
{
    if (m_phase == Phase::recording)
        return QStringLiteral("recording");
    return m_microphone != Microphone::ready ? QStringLiteral("microphone") : QStringLiteral("idle");
}

QString PatientRecordingToolbarModel::notice() const
{
    // Paused, a click resumes; starting or recording, nothing went wrong.
    if (m_noticeDismissed || (m_phase != Phase::idle && m_phase != Phase::otherPatient))
        return {};
    switch (m_microphone) {
    case Microphone::notFound: {
        const RecordingSessionError refused(RecordingSessionError::Code::microphonePermissionDenied);
        return refused.errorDescription() + QLatin1Char(' ') + refused.recoverySuggestion();
    }
    case Microphone::notStarted:
        //: Shown beside the record button: the audio input is there but could not be opened
        return QCoreApplication::translate("RecordingToolbar", "The microphone could not be started. Check that no other program is using it, then click record again.");
    case Microphone::ready:
        break;
    }
    return {};
}

void PatientRecordingToolbarModel::dismissNotice()
{
    if (m_noticeDismissed)
        return;
    m_noticeDismissed = true;
    Q_EMIT stateChanged();
}

void PatientRecordingToolbarModel::handleTap()
{
    if (!isEnabled() || !m_controller)
        return;
    // A click that meets the same trouble tells it again.
    if (m_noticeDismissed) {
        m_noticeDismissed = false;
        Q_EMIT stateChanged();
    }
    m_controller->toggleRecording(m_patientId, m_presentation);
}

} // namespace mivra
