#pragma once

// The controller header returns its engine inline: the engine must be a complete type here.
#include "Recording/AmbientRecordingEngine.h"
#include "Recording/PatientRecordingController.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace mivra {

// The record button of a window's toolbar for the focused patient: what its indicator and tooltip
// show and what a click does, all read from the application's recording controller. GUI thread.
class PatientRecordingToolbarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the recording screens")

    Q_PROPERTY(QString helpText READ helpText NOTIFY stateChanged)
    // "recording" (the red pulsing mark), "microphone" (orange) or "idle" (secondary).
    Q_PROPERTY(QString indicator READ indicator NOTIFY stateChanged)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString patientId READ patientIdText NOTIFY stateChanged)

public:
    using Phase = PatientRecordingController::Phase;
    // Opens the desktop's sound input settings; whether something opened.
    using SettingsOpener = std::function<bool()>;

    PatientRecordingToolbarModel(PatientRecordingController *controller, const QUuid &presentation,
                                 SettingsOpener openSoundSettings = desktopSoundSettings(), QObject *parent = nullptr);

    void setPatientId(const QUuid &patientId);
    QString patientIdText() const { return m_patientId.toString(QUuid::WithoutBraces); }

    Phase phase() const { return m_phase; }
    bool micPermissionNeeded() const { return m_micPermissionNeeded; }
    // The controller's state; the controller's signals call it.
    void setState(Phase phase, bool micPermissionNeeded);

    QString helpText() const;
    QString indicator() const;
    bool isEnabled() const { return m_phase != Phase::starting && m_phase != Phase::finishing; }
    // Whether a click opens the sound settings rather than recording.
    bool clickOpensSettings() const;

    Q_INVOKABLE void handleTap();

    // GNOME's or KDE's sound settings, or PulseAudio's mixer, whichever is installed.
    static SettingsOpener desktopSoundSettings();

Q_SIGNALS:
    void stateChanged();

private:
    void refresh();

    QPointer<PatientRecordingController> m_controller;
    QUuid m_presentation;
    QUuid m_patientId;
    SettingsOpener m_openSoundSettings;
    Phase m_phase = Phase::idle;
    bool m_micPermissionNeeded = false;
};

} // namespace mivra
