#pragma once

#include "Recording/AudioCapture.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

namespace mivra {

class AudioInputSource;

// Owns the input while a consultation is recorded: takes the first channel of the input as float,
// writes it as AAC to the file its caller names (CaptureFileWriter), measures the level of every
// 100 ms of audio, and pauses, resumes, moves to a new file without losing a sample ("cut") and
// stops. A route change more than a second into a running session is passed to the handler.
//
// All work runs on the service's own thread, in order: every buffer that arrived before a stop or
// a cut is written to the file that stop or cut returns, every later one to the next file. The
// public calls may come from any one thread; they block until the service has done them.
// Throwing calls throw AudioRecordingError, the writer's and the device's errors.
class AudioRecordingServiceDefault : public QObject
{
    Q_OBJECT

public:
    // Makes the input of a new session (on the service's thread).
    using SourceFactory = std::function<std::unique_ptr<AudioInputSource>()>;

    explicit AudioRecordingServiceDefault(SourceFactory makeSource, QObject *parent = nullptr);
    ~AudioRecordingServiceDefault() override; // stops an open session, keeping its file

    // Stops an open session first (its file stays).
    void startRecording(const QString &file);
    // The finished file, complete and closed.
    QString stopRecording();
    // The file just finished; the session goes on into `file`. A failure leaves it in the old file.
    QString cutToNewFile(const QString &file);
    void pauseRecording();
    void resumeRecording();
    bool isRecording() const;
    // Called on the service's thread; must return promptly.
    void setRouteChangeHandler(std::function<void()> handler);

Q_SIGNALS:
    // Emitted on the service's thread, one per 100 ms of audio, in order.
    void levelSampled(const mivra::AudioLevelSample &sample);

private:
    class Session;
    void onServiceThread(const std::function<void()> &work) const;

    QThread m_thread;
    Session *m_session = nullptr; // lives on m_thread
};

} // namespace mivra
