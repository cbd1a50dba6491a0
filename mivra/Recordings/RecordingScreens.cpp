/*
 * Connects one window's recording screens to the application's recording controller, its
 * transcription queue and the window's editor model. A new patient in the editor arrives through
 * patientFocused(), which closes a browser that no longer fits and then tells the controller.
 * Signals from the controller and the queue are handed on to the open browser, if any, and to the
 * toolbars as a warning text. showBrowser() makes the browser on demand and gives it the current
 * state before browserChanged() is emitted. The controller and the queue are held by guarded
 * pointers, and either can be null.
 */
#include "Recordings/RecordingScreens.h"

#include "Container/MivraContainer.h"
#include "Crypto/DeviceIdentity.h"
#include "PatientDetail/EditorViewModel.h"
#include "Recording/PatientRecordingController.h"
#include "Repositories/RecordingRepository.h"
#include "Transcription/TranscriptionQueueService.h"

#include <QQmlEngine>
#include <QThreadPool>

namespace mivra {

RecordingScreens::Services RecordingScreens::servicesFrom(const MivraContainer &container,
                                                          PatientRecordingController *controller)
{
    Services services;
    services.recordings = container.recordingRepository().resolve();
    services.controller = controller;
    services.queue = container.transcriptionQueueService().resolve().get();
    services.localDeviceId = DeviceIdentity::current();
    services.clock = systemClock();
    // The lambda keeps its own copy of the guarded pointer, so a call after the queue is gone does
    // nothing.
    services.model = SpeechModelChooser::standardServices([queue = services.queue] {
        if (queue)
            queue->startIfIdle();
    });
    return services;
}

// The chooser is built from m_services because the parameter has been moved from by then. This
// relies on m_services being declared before m_modelChooser in the class.
RecordingScreens::RecordingScreens(Services services, EditorViewModel &editor, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_editor(editor)
    , m_modelChooser(m_services.model)
{
    if (m_services.controller)
        connect(m_services.controller, &PatientRecordingController::phasesChanged, this,
                &RecordingScreens::updateRecordingPatient);
    if (m_services.queue) {
        // m_browser is looked up when the signal arrives, so this one connection serves each
        // browser that is opened later.
        connect(m_services.queue, &TranscriptionQueueService::processingRecordingIdChanged, this, [this] {
            if (m_browser)
                m_browser->setProcessingRecordingId(m_services.queue->processingRecordingId());
        });
        // Signal to signal: the text itself is worked out by modelWarning() when it is read.
        connect(m_services.queue, &TranscriptionQueueService::recordingsWaitingForModelChanged, this,
                &RecordingScreens::modelWarningChanged);
    }
    connect(&m_editor, &EditorViewModel::stateChanged, this, &RecordingScreens::patientFocused);
}

RecordingScreens::~RecordingScreens()
{
    if (m_services.controller)
        m_services.controller->presentationClosed(m_presentation);
}

void RecordingScreens::patientFocused()
{
    const std::optional<Patient> patient = m_editor.currentPatient();
    const std::optional<QUuid> id = patient ? std::optional<QUuid>(patient->id) : std::nullopt;
    // stateChanged does not say what changed, so the ids are compared. Repeated signals for the
    // same patient, or for none, stop here and do not reach the controller.
    if (id == m_focusedPatient)
        return;
    m_focusedPatient = id;
    // Another patient in the editor model: that patient's record shows, not this browser.
    if (m_browser && (!id || *id != m_browser->patientId()))
        closeBrowser();
    // A null id stands for a window without a patient.
    if (m_services.controller)
        m_services.controller->focusedPatientChanged(m_presentation, id.value_or(QUuid()));
}

QString RecordingScreens::modelWarning() const
{
    const int waiting = m_services.queue ? m_services.queue->recordingsWaitingForModel() : 0;
    if (waiting == 0)
        return {};
    //: Record button and sidebar: recordings wait untranscribed for a transcription model
    return tr("%n recording(s) waiting for a transcription model. Audio not transcribed within 3 days is deleted.",
              nullptr, waiting);
}

bool RecordingScreens::handlePage(const QString &page)
{
    // The result says whether the page name belongs here, not whether a browser opened: without a
    // patient it is still true.
    if (page != QLatin1String("recordings"))
        return false;
    showBrowser();
    return true;
}

void RecordingScreens::showBrowser()
{
    const std::optional<Patient> patient = m_editor.currentPatient();
    if (!patient)
        return;
    // A browser already open for this patient is kept, and no browserChanged() is emitted.
    if (m_browser && m_browser->patientId() == patient->id)
        return;
    m_modelChooser.refresh();
    // Deletion is deferred because the window may still be bound to the old browser until
    // browserChanged() makes it read the new one.
    if (m_browser)
        m_browser->deleteLater();
    RecordingSessionDetailModel::Services services;
    services.recordings = m_services.recordings;
    services.localDeviceId = m_services.localDeviceId;
    services.clock = m_services.clock;
    // Without a queue the function stays empty, which RecordingSessionDetailModel::retry() checks
    // for.
    if (m_services.queue)
        services.retry = [queue = m_services.queue.data()](const QUuid &id) {
            // The queue reads the database: off the GUI thread.
            QThreadPool::globalInstance()->start([queue, id] { queue->retry(id); });
        };
    m_browser = new RecordingsBrowserModel(std::move(services), patient->id, patient->name, this);
    connect(m_browser, &RecordingsBrowserModel::backRequested, this, &RecordingScreens::closeBrowser);
    // The new browser has missed earlier signals, so the current values are fetched here, before
    // browserChanged() lets the window read it.
    updateRecordingPatient();
    if (m_services.queue)
        m_browser->setProcessingRecordingId(m_services.queue->processingRecordingId());
    Q_EMIT browserChanged();
}

void RecordingScreens::closeBrowser()
{
    if (!m_browser)
        return;
    // This can run from the browser's own backRequested signal, so the object has to outlive the
    // call. The pointer is cleared at once, so that browser() is already null when
    // browserChanged() is emitted.
    m_browser->deleteLater();
    m_browser = nullptr;
    Q_EMIT browserChanged();
}

void RecordingScreens::updateRecordingPatient()
{
    if (m_browser)
        m_browser->setRecordingPatientId(m_services.controller ? m_services.controller->recordingPatientIdValue()
                                                               : QUuid());
}

PatientRecordingToolbarModel *RecordingScreens::makeToolbar(QObject *owner)
{
    auto *toolbar = new PatientRecordingToolbarModel(m_services.controller, m_presentation, owner);
    toolbar->setModelWarning(modelWarning());
    // With the toolbar as context object, the connection ends when the toolbar is destroyed, and
    // the lambda does not run on a deleted one.
    connect(this, &RecordingScreens::modelWarningChanged, toolbar, [this, toolbar] { toolbar->setModelWarning(modelWarning()); });
    const auto follow = [this, toolbar] {
        const std::optional<Patient> patient = m_editor.currentPatient();
        toolbar->setPatientId(patient ? patient->id : QUuid());
    };
    // The signal reports later changes only, so the present patient is set once by hand.
    follow();
    connect(&m_editor, &EditorViewModel::stateChanged, toolbar, follow);
    // The JavaScript engine could otherwise take over a parentless object returned from an
    // invokable method and garbage-collect it.
    QQmlEngine::setObjectOwnership(toolbar, QQmlEngine::CppOwnership);
    return toolbar;
}

} // namespace mivra
