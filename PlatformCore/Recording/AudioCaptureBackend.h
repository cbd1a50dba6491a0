#pragma once

#include "Recording/AudioCapture.h"

#include <QObject>

namespace mivra {

// The recording engine's microphone: starts, pauses, resumes, cuts and stops a capture into files
// the engine names. Level samples arrive through levelSampled() between a session's levelStream()
// and stopLevelUpdates() (and not while paused until resumeLevelUpdates()); capture events through
// captureEvent() for the backend's life. Main thread only; signals are emitted on it.
//
// Throwing operations throw the capture's errors (AudioRecordingError, FileError, ...).
class AudioCaptureBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether the microphone may be used.
    virtual bool requestMicrophoneAccess() = 0;
    virtual void activate() {}
    virtual void deactivate() {}
    virtual void start(const QString &fileURL) = 0;
    // The finished file.
    virtual QString stop() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Never throws; the default stops and starts again.
    virtual AudioCaptureCutResult cut(const QString &fileURL);
    // Opens the session's level stream: samples flow through levelSampled() from now on.
    virtual void levelStream() = 0;
    virtual void resumeLevelUpdates() = 0;
    // Ends the level stream: samples already queued still arrive, then levelStreamEnded().
    virtual void stopLevelUpdates() = 0;

Q_SIGNALS:
    void levelSampled(const mivra::AudioLevelSample &sample);
    void levelStreamEnded();
    void captureEvent(mivra::AudioCaptureEvent event);
};

} // namespace mivra
