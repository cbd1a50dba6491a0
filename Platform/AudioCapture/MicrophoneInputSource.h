#pragma once

#include "AudioCapture/AudioInputSource.h"

#include <QAudioDevice>
#include <QAudioFormat>

class QAudioSource;
class QIODevice;
class QMediaDevices;

namespace mivra {

// The default audio input through Qt Multimedia (PipeWire or PulseAudio underneath), in the
// device's preferred format; a change of the default input, or the input failing, is a route change.
class MicrophoneInputSource : public AudioInputSource
{
    Q_OBJECT

public:
    explicit MicrophoneInputSource(QObject *parent = nullptr);
    ~MicrophoneInputSource() override;

    void open() override;
    void close() override;
    void suspend() override;
    void resume() override;
    int sampleRate() const override { return m_format.sampleRate(); }

private:
    void readAvailable();

    QAudioDevice m_device;
    QAudioFormat m_format;
    QAudioSource *m_source = nullptr;
    QIODevice *m_io = nullptr;
    QMediaDevices *m_devices = nullptr;
};

} // namespace mivra
