#pragma once

#include <QDateTime>
#include <QObject>
#include <QVector>

#include <optional>

namespace mivra {

// Where the capture service's audio comes from: the microphone, or a file played as if it were
// one. Made by the service on its own thread for each session and used only there; delivers the
// first channel as float samples through `buffer`.
class AudioInputSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts delivering. Throws AudioRecordingError (unsupportedInputFormat) or the device's error.
    virtual void open() = 0;
    virtual void close() = 0;
    virtual void suspend() = 0;
    // Throws when the device cannot start again.
    virtual void resume() = 0;
    // Frames per second of what `buffer` delivers; known once open.
    virtual int sampleRate() const = 0;
    // When the audio at `frame` (counted from the session's first) was heard; nothing for "now".
    virtual std::optional<QDateTime> momentOf(qint64 frame) const
    {
        Q_UNUSED(frame);
        return std::nullopt;
    }

Q_SIGNALS:
    void buffer(const QVector<float> &samples);
    // The input device changed under the capture (or went away).
    void routeChanged();
};

} // namespace mivra
