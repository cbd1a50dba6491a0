/*
 * Drives the recording service for the engine and decides at each cut whether to continue
 * gaplessly or to rebuild the capture. Two flags carry the state: m_forwardLevels gates the level
 * samples, and m_captureInvalidated remembers a route change until the next cut() or start().
 * Service callbacks are queued to this object's thread, so both flags are touched only there.
 */
#include "AudioCapture/SystemAudioCaptureBackend.h"

#include "AudioCapture/AudioRecordingServiceDefault.h"
#include "AudioCapture/MicrophoneInputSource.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Recording/RecordingLog.h"

#include <QPointer>

namespace mivra {

SystemAudioCaptureBackend::SystemAudioCaptureBackend(std::unique_ptr<AudioRecordingServiceDefault> service,
                                                     std::function<bool()> microphoneAvailable, QObject *parent)
    : AudioCaptureBackend(parent)
    , m_service(std::move(service))
    , m_microphoneAvailable(std::move(microphoneAvailable))
{
    // The flag is read when the queued sample arrives, not when it was measured, so samples still
    // waiting when levels are turned off are dropped.
    connect(m_service.get(), &AudioRecordingServiceDefault::levelSampled, this,
            [this](const AudioLevelSample &sample) {
                if (m_forwardLevels)
                    Q_EMIT levelSampled(sample);
            },
            Qt::QueuedConnection);
}

SystemAudioCaptureBackend::~SystemAudioCaptureBackend() = default;

bool SystemAudioCaptureBackend::requestMicrophoneAccess()
{
    // Linux asks no permission of its own: the microphone may be used when there is one.
    if (m_microphoneAvailable)
        return m_microphoneAvailable();
    return MicrophoneInputSource::hasInput();
}

void SystemAudioCaptureBackend::installRouteChangeHandler()
{
    QPointer<SystemAudioCaptureBackend> self(this);
    m_service->setRouteChangeHandler([self] {
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (!self)
                    return;
                // Set before the event goes out, so a cut() made directly from a connected slot
                // already takes the rebuild path.
                self->m_captureInvalidated = true;
                Q_EMIT self->captureEvent(AudioCaptureEvent::captureInvalidated);
            },
            Qt::QueuedConnection);
    });
}

void SystemAudioCaptureBackend::start(const QString &fileURL)
{
    // A flag left over from an earlier recording would make the first cut rebuild a working
    // capture.
    m_captureInvalidated = false;
    m_service->startRecording(fileURL);
    installRouteChangeHandler();
}

QString SystemAudioCaptureBackend::stop()
{
    m_forwardLevels = false;
    return m_service->stopRecording();
}

void SystemAudioCaptureBackend::pause()
{
    m_forwardLevels = false;
    m_service->pauseRecording();
}

void SystemAudioCaptureBackend::resume()
{
    // Levels stay off after a pause until resumeLevelUpdates() or levelStream() turns them on.
    m_service->resumeRecording();
}

AudioCaptureCutResult SystemAudioCaptureBackend::cut(const QString &fileURL)
{
    AudioCaptureCutResult result;
    if (m_captureInvalidated) {
        // Cleared whether or not the rebuild succeeds, so the next cut is gapless unless another
        // route change arrives.
        m_captureInvalidated = false;
        // A failed stop does not prevent the restart, so the result can report a restart without a
        // finished file; callers must look at both fields.
        try {
            result.finishedFileURL = m_service->stopRecording();
        } catch (const std::exception &) {
            // No finished file.
        }
        try {
            m_service->startRecording(fileURL);
            installRouteChangeHandler();
            m_forwardLevels = true;
            result.restarted = true;
        } catch (const std::exception &error) {
            qCCritical(lcAudioCaptureBackend).noquote()
                << "Failed to rebuild capture after invalidation:" << SafeErrorDescription::describe(error);
        }
        return result;
    }
    try {
        result.finishedFileURL = m_service->cutToNewFile(fileURL);
        result.restarted = true;
    } catch (const std::exception &error) {
        qCCritical(lcAudioCaptureBackend).noquote() << "Gapless cut failed:" << SafeErrorDescription::describe(error);
    }
    return result;
}

void SystemAudioCaptureBackend::levelStream()
{
    m_forwardLevels = true;
}

void SystemAudioCaptureBackend::resumeLevelUpdates()
{
    m_forwardLevels = true;
}

void SystemAudioCaptureBackend::stopLevelUpdates()
{
    // Unlike stop() and pause(), which silence the levels without a signal, this also tells
    // listeners that the stream has ended.
    m_forwardLevels = false;
    Q_EMIT levelStreamEnded();
}

} // namespace mivra
