#pragma once

// The controller header returns its engine inline: the engine must be a complete type here.
#include "Recording/AmbientRecordingEngine.h"
#include "Recording/PatientRecordingController.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// The record button of a window's toolbar for the focused patient: what its indicator and tooltip
// show and what a click does, all read from the application's recording controller. GUI thread.
class PatientRecordingToolbarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the recording screens")

    Q_PROPERTY(QString helpText READ helpText NOTIFY stateChanged)
    // "recording" (the red pulsing mark), "microphone" (orange: the last start found no microphone
    // or could not start it) or "idle" (secondary).
    Q_PROPERTY(QString indicator READ indicator NOTIFY stateChanged)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString patientId READ patientIdText NOTIFY stateChanged)
    // Why the last click recorded nothing (no microphone, or one that would not start), shown
    // beside the button until the doctor closes it or clicks again; empty otherwise.
    Q_PROPERTY(QString notice READ notice NOTIFY stateChanged)
    // Recordings wait for a transcription model: said beside what a click does; empty otherwise.
    Q_PROPERTY(QString modelWarning READ modelWarning NOTIFY modelWarningChanged)

public:
    using Phase = PatientRecordingController::Phase;
    // What became of the last start's microphone.
    enum class Microphone { ready, notFound, notStarted };

    PatientRecordingToolbarModel(PatientRecordingController *controller, const QUuid &presentation,
                                 QObject *parent = nullptr);

    void setPatientId(const QUuid &patientId);
    QString patientIdText() const { return m_patientId.toString(QUuid::WithoutBraces); }

    Phase phase() const { return m_phase; }
    Microphone microphone() const { return m_microphone; }
    // The controller's state; the controller's signals call it.
    void setState(Phase phase, Microphone microphone);

    QString helpText() const;
    const QString &modelWarning() const { return m_modelWarning; }
    void setModelWarning(const QString &warning);
    QString indicator() const;
    QString notice() const;
    Q_INVOKABLE void dismissNotice();
    bool isEnabled() const { return m_phase != Phase::starting && m_phase != Phase::finishing; }

    // Records, stops or resumes; after a microphone problem a click tries again, so a microphone
    // plugged in meanwhile is found.
    Q_INVOKABLE void handleTap();

Q_SIGNALS:
    void stateChanged();
    void modelWarningChanged();

private:
    void refresh();

    QPointer<PatientRecordingController> m_controller;
    QUuid m_presentation;
    QUuid m_patientId;
    Phase m_phase = Phase::idle;
    Microphone m_microphone = Microphone::ready;
    bool m_noticeDismissed = false;
    QString m_modelWarning;
};

} // namespace mivra
