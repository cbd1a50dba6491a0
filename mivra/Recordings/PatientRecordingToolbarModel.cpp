#include "Recordings/PatientRecordingToolbarModel.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace mivra {

PatientRecordingToolbarModel::PatientRecordingToolbarModel(PatientRecordingController *controller,
                                                           const QUuid &presentation, SettingsOpener openSoundSettings,
                                                           QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_presentation(presentation)
    , m_openSoundSettings(std::move(openSoundSettings))
{
    if (controller) {
        connect(controller, &PatientRecordingController::phasesChanged, this, &PatientRecordingToolbarModel::refresh);
        connect(controller, &PatientRecordingController::micPermissionNeededChanged, this,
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
    if (m_controller)
        setState(m_controller->phase(m_patientId), m_controller->micPermissionNeeded());
}

void PatientRecordingToolbarModel::setState(Phase phase, bool micPermissionNeeded)
{
    if (phase == m_phase && micPermissionNeeded == m_micPermissionNeeded)
        return;
    m_phase = phase;
    m_micPermissionNeeded = micPermissionNeeded;
    Q_EMIT stateChanged();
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
        // A click resumes whatever the microphone flag says: the tooltip must not promise settings.
        if (m_micPermissionNeeded)
            //: Recording toolbar: paused, click resumes
            return QCoreApplication::translate("RecordingToolbar", "Paused \u2014 click to resume recording");
        break;
    case Phase::idle:
    case Phase::otherPatient:
        break;
    }
    if (m_micPermissionNeeded)
        //: Recording toolbar: microphone permission denied
        return QCoreApplication::translate("RecordingToolbar",
                                           "Microphone access needed \u2014 click to open System Settings");
    //: Recording toolbar: idle, click starts
    return QCoreApplication::translate("RecordingToolbar", "Not recording \u2014 click to record");
}

QString PatientRecordingToolbarModel::indicator() const
{
    if (m_phase == Phase::recording)
        return QStringLiteral("recording");
    return m_micPermissionNeeded ? QStringLiteral("microphone") : QStringLiteral("idle");
}

bool PatientRecordingToolbarModel::clickOpensSettings() const
{
    return m_micPermissionNeeded && (m_phase == Phase::idle || m_phase == Phase::otherPatient);
}

void PatientRecordingToolbarModel::handleTap()
{
    if (!isEnabled())
        return;
    // When no settings program is there, the click records as it would otherwise.
    if (clickOpensSettings() && m_openSoundSettings && m_openSoundSettings())
        return;
    if (m_controller)
        m_controller->toggleRecording(m_patientId, m_presentation);
}

PatientRecordingToolbarModel::SettingsOpener PatientRecordingToolbarModel::desktopSoundSettings()
{
    return [] {
        const struct {
            const char *program;
            QStringList arguments;
        } candidates[] = {
            {"gnome-control-center", {QStringLiteral("sound")}},
            {"systemsettings", {QStringLiteral("kcm_pulseaudio")}},
            {"pavucontrol", {QStringLiteral("--tab=4")}},
        };
        for (const auto &candidate : candidates) {
            const QString path = QStandardPaths::findExecutable(QString::fromLatin1(candidate.program));
            if (!path.isEmpty() && QProcess::startDetached(path, candidate.arguments))
                return true;
        }
        return false;
    };
}

} // namespace mivra
