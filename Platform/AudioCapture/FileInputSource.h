#pragma once

#include "AudioCapture/AudioInputSource.h"

#include <QTimer>
#include <QVector>

#include <functional>
#include <optional>

namespace mivra {

// A WAV file played as if it came from the microphone, 100 ms at a time: for tests and benches that
// have no sound card. `speed` 1 plays in real time, higher faster, 0 as fast as the event loop
// goes. A scripted route change is reported once playback passes `routeChangeAt` seconds. Moments
// are those of the audio (the start plus the position), so replays are exact whatever the speed.
// With `handledSeconds` set, playback also waits for its consumer: a fast replay then stays within
// `maxLead` of what has been handled, as live audio would, however slow the machine is.
class FileInputSource : public AudioInputSource
{
    Q_OBJECT

public:
    struct Options {
        double speed = 0;
        std::optional<double> routeChangeAt;
        QDateTime startsAt; // invalid: when opened
        // How much of the delivered audio the consumer has handled; called on the capture thread.
        std::function<double()> handledSeconds;
        double maxLead = 0.2;
    };

    FileInputSource(QString wavFile, Options options, QObject *parent = nullptr);

    // Reads a PCM (8, 16, 32-bit integer) or 32-bit float WAV file's first channel.
    // Throws AudioRecordingError (unsupportedInputFormat) or std::runtime_error.
    static QVector<float> readWav(const QString &path, int *sampleRate);

    void open() override;
    void close() override;
    void suspend() override;
    void resume() override;
    int sampleRate() const override { return m_sampleRate; }
    std::optional<QDateTime> momentOf(qint64 frame) const override;

Q_SIGNALS:
    // Every sample of the file has been delivered.
    void drained();

private:
    void deliver();
    bool consumerLagsBehind() const;
    int nominalInterval() const;

    QString m_file;
    Options m_options;
    QVector<float> m_samples;
    int m_sampleRate = 0;
    qsizetype m_position = 0;
    bool m_routeChangeSent = false;
    QDateTime m_startsAt;
    QTimer m_timer;
};

} // namespace mivra
