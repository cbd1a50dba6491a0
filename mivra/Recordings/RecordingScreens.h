#pragma once

#include "Recordings/PatientRecordingToolbarModel.h"
#include "Recordings/RecordingsBrowserModel.h"
#include "Recordings/SpeechModelChooser.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace mivra {

class EditorViewModel;
class MivraContainer;
class PatientRecordingController;
class RecordingRepository;
class TranscriptionQueueService;

// The recording screens of one main window: the browser of the editor model's patient's
// recordings, shown in place of the record with its day details, the toolbar's record button and
// the choice of the transcription model. GUI thread.
class RecordingScreens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")

    Q_PROPERTY(mivra::RecordingsBrowserModel *browser READ browser NOTIFY browserChanged)
    Q_PROPERTY(mivra::SpeechModelChooser *modelChooser READ modelChooser CONSTANT)
    Q_PROPERTY(bool canRecord READ canRecord CONSTANT)
    // While the last pass of the transcription queue left recordings waiting for a usable model,
    // what the record button and the sidebar say of it; empty otherwise.
    Q_PROPERTY(QString modelWarning READ modelWarning NOTIFY modelWarningChanged)

public:
    struct Services {
        std::shared_ptr<const RecordingRepository> recordings;
        // The application's one controller and queue; either may be missing (tests, no engine).
        QPointer<PatientRecordingController> controller;
        QPointer<TranscriptionQueueService> queue;
        QUuid localDeviceId;
        Clock clock;
        SpeechModelChooser::Services model;
    };

    static Services servicesFrom(const MivraContainer &container, PatientRecordingController *controller);

    RecordingScreens(Services services, EditorViewModel &editor, QObject *parent = nullptr);
    // The window goes: a session it owns ends.
    ~RecordingScreens() override;

    RecordingsBrowserModel *browser() const { return m_browser; }
    SpeechModelChooser *modelChooser() { return &m_modelChooser; }
    bool canRecord() const { return !m_services.controller.isNull(); }
    QString modelWarning() const;

    // "recordings": the browser of the editor model's patient. False for any other page.
    Q_INVOKABLE bool handlePage(const QString &page);
    Q_INVOKABLE void showBrowser();
    Q_INVOKABLE void closeBrowser();
    // The window's record button, following the editor model's patient.
    Q_INVOKABLE mivra::PatientRecordingToolbarModel *makeToolbar(QObject *owner);

Q_SIGNALS:
    void browserChanged();
    void modelWarningChanged();

private:
    void updateRecordingPatient();

    void patientFocused();

    Services m_services;
    EditorViewModel &m_editor;
    // This window, for the controller: a session it started ends when it shows another patient.
    const QUuid m_presentation = QUuid::createUuid();
    std::optional<QUuid> m_focusedPatient;
    SpeechModelChooser m_modelChooser;
    QPointer<RecordingsBrowserModel> m_browser;
};

} // namespace mivra
