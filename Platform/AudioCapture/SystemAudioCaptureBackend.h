#pragma once

#include "Recording/AudioCaptureBackend.h"

#include <functional>
#include <memory>

namespace mivra {

class AudioRecordingServiceDefault;

// The recording engine's capture over the capture service: forwards the service's levels while
// the engine listens, turns a route change into a `captureInvalidated` event, and rebuilds the
// capture (stop, then start on the input as it now is) at the next cut after one; other cuts are
// gapless. Never emits `interruption`. Main thread only.
class SystemAudioCaptureBackend : public AudioCaptureBackend
{
    Q_OBJECT

public:
    // `microphoneAvailable` answers requestMicrophoneAccess(); empty: an audio input exists.
    explicit SystemAudioCaptureBackend(std::unique_ptr<AudioRecordingServiceDefault> service,
                                       std::function<bool()> microphoneAvailable = {}, QObject *parent = nullptr);
    ~SystemAudioCaptureBackend() override;

    bool requestMicrophoneAccess() override;
    void start(const QString &fileURL) override;
    QString stop() override;
    void pause() override;
    void resume() override;
    AudioCaptureCutResult cut(const QString &fileURL) override;
    void levelStream() override;
    void resumeLevelUpdates() override;
    void stopLevelUpdates() override;

    AudioRecordingServiceDefault &service() const { return *m_service; }

private:
    void installRouteChangeHandler();

    std::unique_ptr<AudioRecordingServiceDefault> m_service;
    std::function<bool()> m_microphoneAvailable;
    bool m_forwardLevels = false;
    bool m_captureInvalidated = false;
};

} // namespace mivra
