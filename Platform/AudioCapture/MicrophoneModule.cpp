// The microphone module: Qt Multimedia behind Microphone, built as a module of its own so that
// Qt Multimedia (and PulseAudio and the codecs it links) loads only when the microphone is first
// asked for.
#include "AudioCapture/Microphone.h"

#include "AudioCapture/PcmConversion.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>
#include <QObject>

namespace mivra {

namespace {

class QtMicrophoneStream final : public Microphone::Stream
{
public:
    QtMicrophoneStream(const QAudioDevice &device, const QAudioFormat &format, Microphone::Callbacks callbacks)
        : m_device(device)
        , m_format(format)
        , m_callbacks(std::move(callbacks))
        , m_source(m_device, m_format)
    {
    }

    ~QtMicrophoneStream() override
    {
        m_context.reset(); // nothing reports from an input being stopped on purpose
        m_source.stop();
    }

    // False when the input did not start.
    bool start()
    {
        // About 100 ms a buffer, as the levels are measured.
        m_source.setBufferSize(m_format.bytesForDuration(100000));
        m_io = m_source.start();
        if (!m_io || m_source.error() != QAudio::NoError)
            return false;
        QObject::connect(m_io, &QIODevice::readyRead, m_context.get(), [this] { drain(); });
        QObject::connect(&m_source, &QAudioSource::stateChanged, m_context.get(), [this](QAudio::State state) {
            if (state == QAudio::StoppedState && m_source.error() != QAudio::NoError)
                m_callbacks.routeChanged();
        });
        QObject::connect(&m_devices, &QMediaDevices::audioInputsChanged, m_context.get(), [this] {
            if (QMediaDevices::defaultAudioInput().id() != m_device.id())
                m_callbacks.routeChanged();
        });
        return true;
    }

    int sampleRate() const override { return m_format.sampleRate(); }

    void drain() override
    {
        if (!m_io)
            return;
        const QByteArray bytes = m_io->readAll();
        if (bytes.isEmpty())
            return;
        m_callbacks.buffer(firstChannelAsFloat(bytes.constData(), bytes.size(), m_format.sampleFormat(),
                                               m_format.channelCount()));
    }

    void suspend() override { m_source.suspend(); }

    bool resume() override
    {
        m_source.resume();
        return m_source.error() == QAudio::NoError;
    }

private:
    QAudioDevice m_device;
    QAudioFormat m_format;
    Microphone::Callbacks m_callbacks;
    QAudioSource m_source;
    QIODevice *m_io = nullptr;
    QMediaDevices m_devices;
    // The receiver of the connections above: they end with the stream.
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};

class QtMicrophone final : public Microphone
{
public:
    bool hasInput() const override { return !QMediaDevices::audioInputs().isEmpty(); }

    Opening open(Callbacks callbacks) const override
    {
        Opening opening;
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) {
            opening.failure = Failure::noInput;
            return opening;
        }
        const QAudioFormat format = device.preferredFormat();
        if (!format.isValid() || format.channelCount() < 1 || format.sampleRate() < 8000 ||
            format.sampleRate() > 384000 || format.sampleFormat() == QAudioFormat::Unknown) {
            opening.failure = Failure::unsupportedFormat;
            return opening;
        }
        auto stream = std::make_unique<QtMicrophoneStream>(device, format, std::move(callbacks));
        if (!stream->start()) {
            opening.failure = Failure::cannotStart;
            return opening;
        }
        opening.stream = std::move(stream);
        return opening;
    }
};

} // namespace

} // namespace mivra

extern "C" __attribute__((visibility("default"))) const void *mivraMicrophone()
{
    static const mivra::QtMicrophone microphone;
    return static_cast<const mivra::Microphone *>(&microphone);
}
