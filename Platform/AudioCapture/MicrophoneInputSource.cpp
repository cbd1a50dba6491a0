#include "AudioCapture/MicrophoneInputSource.h"

#include "AudioCapture/AudioRecordingError.h"
#include "AudioCapture/PcmConversion.h"

#include <QAudioSource>
#include <QMediaDevices>

#include <stdexcept>

namespace mivra {

MicrophoneInputSource::MicrophoneInputSource(QObject *parent)
    : AudioInputSource(parent)
{
}

MicrophoneInputSource::~MicrophoneInputSource()
{
    if (m_source)
        m_source->stop();
}

void MicrophoneInputSource::open()
{
    m_device = QMediaDevices::defaultAudioInput();
    if (m_device.isNull())
        throw std::runtime_error("no audio input");
    m_format = m_device.preferredFormat();
    if (!m_format.isValid() || m_format.channelCount() < 1 || m_format.sampleRate() < 8000 ||
        m_format.sampleRate() > 384000 || m_format.sampleFormat() == QAudioFormat::Unknown)
        throw AudioRecordingError(AudioRecordingError::Code::unsupportedInputFormat);
    m_source = new QAudioSource(m_device, m_format, this);
    // About 100 ms a buffer, as the levels are measured.
    m_source->setBufferSize(m_format.bytesForDuration(100000));
    m_io = m_source->start();
    if (!m_io || m_source->error() != QAudio::NoError) {
        delete m_source;
        m_source = nullptr;
        throw std::runtime_error("the audio input cannot be started");
    }
    connect(m_io, &QIODevice::readyRead, this, &MicrophoneInputSource::readAvailable);
    connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && m_source && m_source->error() != QAudio::NoError)
            Q_EMIT routeChanged();
    });
    m_devices = new QMediaDevices(this);
    connect(m_devices, &QMediaDevices::audioInputsChanged, this, [this] {
        if (QMediaDevices::defaultAudioInput().id() != m_device.id())
            Q_EMIT routeChanged();
    });
}

void MicrophoneInputSource::readAvailable()
{
    if (!m_io)
        return;
    const QByteArray bytes = m_io->readAll();
    if (bytes.isEmpty())
        return;
    Q_EMIT buffer(firstChannelAsFloat(bytes.constData(), bytes.size(), m_format.sampleFormat(),
                                      m_format.channelCount()));
}

void MicrophoneInputSource::close()
{
    if (!m_source)
        return;
    readAvailable();
    m_source->stop();
    m_io = nullptr;
    delete m_source;
    m_source = nullptr;
}

void MicrophoneInputSource::suspend()
{
    if (m_source)
        m_source->suspend();
}

void MicrophoneInputSource::resume()
{
    if (!m_source)
        return;
    m_source->resume();
    if (m_source->error() != QAudio::NoError)
        throw std::runtime_error("the audio input cannot be resumed");
}

} // namespace mivra
