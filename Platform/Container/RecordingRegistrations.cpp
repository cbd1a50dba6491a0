/*
 * Describes three shared, main-thread registrations: the engine that captures recordings, the
 * controller built over it, and the service for recorded audio. The engine is put together in
 * makeAmbientRecordingEngine, which takes its input source and microphone check as functions, so a
 * caller can supply others. What these objects depend on is resolved inside the factories, when
 * one runs, and not when a registration is described.
 */
#include "Container/MivraContainer.h"

#include "AudioCapture/AudioRecordingServiceDefault.h"
#include "AudioCapture/MicrophoneInputSource.h"
#include "AudioCapture/SystemAudioCaptureBackend.h"
#include "Crypto/DeviceIdentity.h"
#include "Infrastructure/EventBus.h"
#include "Recording/AmbientRecordingEngine.h"
#include "Recording/InflightProvenanceStore.h"
#include "Recording/PatientRecordingController.h"
#include "Recording/RecordingAudioLifecycleService.h"
#include "Repositories/RecordingAudioPayloadRepository.h"
#include "Repositories/RecordingRepository.h"
#include "Transcription/TranscriptionQueueService.h"

#include <QSettings>

namespace mivra {

Registration<AmbientRecordingEngine> MivraContainer::ambientRecordingEngine() const
{
    // The factory holds the container by its this pointer, so it must not run after the container
    // is gone.
    return registration<AmbientRecordingEngine>(
        QStringLiteral("ambientRecordingEngine"), Lifetime::shared,
        [this] {
            // Passes a way to make an input, not an input: each call of the function gives a new
            // microphone source.
            return makeAmbientRecordingEngine(
                [] { return std::unique_ptr<AudioInputSource>(std::make_unique<MicrophoneInputSource>()); });
        },
        Isolation::mainThread);
}

std::shared_ptr<AmbientRecordingEngine>
MivraContainer::makeAmbientRecordingEngine(std::function<std::unique_ptr<AudioInputSource>()> openInput,
                                           std::function<bool()> microphoneAvailable) const
{
    auto service = std::make_unique<AudioRecordingServiceDefault>(std::move(openInput));
    AmbientRecordingEngine::Dependencies deps;
    deps.audio = new SystemAudioCaptureBackend(std::move(service), std::move(microphoneAvailable));
    deps.recordingRepository = recordingRepository().resolve();
    deps.fileStorageManager = fileStorageManager().resolve();
    deps.provenance = std::make_shared<InflightProvenanceStore>(std::make_shared<QSettings>());
    // A bare pointer: the shared_ptr from resolve() ends with this statement, so these
    // dependencies do not keep the bus alive and something else must.
    deps.eventBus = eventBus().resolve().get();
    // A function, not a value: each call opens QSettings again, so a language changed during the
    // engine's life is seen at the next call.
    deps.transcriptionLanguage = [] { return TranscriptionQueueService::transcriptionLanguage(QSettings()); };
    deps.inflightDirectory = AmbientRecordingEngine::inflightDirectoryURL();
    deps.audioLifetime = 259200;
    deps.captureRecoveryRetryDelay = 300;
    deps.deviceId = DeviceIdentity::current();
    return std::make_shared<AmbientRecordingEngine>(std::move(deps));
}

Registration<PatientRecordingController> MivraContainer::patientRecordingController() const
{
    // The controller gets the engine as a bare pointer and holds no share in it, so the engine
    // must outlive the controller.
    return registration<PatientRecordingController>(
        QStringLiteral("patientRecordingController"), Lifetime::shared,
        [this] { return std::make_shared<PatientRecordingController>(ambientRecordingEngine().resolve().get()); },
        Isolation::mainThread);
}

Registration<RecordingAudioLifecycleService> MivraContainer::recordingAudioLifecycleService() const
{
    return registration<RecordingAudioLifecycleService>(
        QStringLiteral("recordingAudioLifecycleService"), Lifetime::shared,
        [this] {
            return std::make_shared<RecordingAudioLifecycleService>(
                recordingRepository().resolve(), fileStorageManager().resolve(),
                recordingAudioPayloadRepository().resolve(), DeviceIdentity::current());
        },
        Isolation::mainThread);
}

} // namespace mivra
