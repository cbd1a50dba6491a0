/*
 * Adapts the separately loaded microphone module to the input source interface. open() gets the
 * module, hands it callbacks that re-emit its buffers and route changes as this object's signals,
 * and keeps the returned stream; the other calls act on that stream and do nothing without one.
 * Failures the module reports as values become exceptions here.
 */
#include "AudioCapture/MicrophoneInputSource.h"

#include "AudioCapture/AudioRecordingError.h"
#include "Native/NativeLibrary.h"
#include "Native/NativeModule.h"
#include "Recording/RecordingLog.h"

#include <stdexcept>

namespace mivra {

const Microphone *Microphone::opened(QString *error)
{
    // The result is kept for the life of the process, a failure included, so a module that did not
    // load is not tried again.
    static const auto module = NativeModule::open<Microphone>(QString::fromLatin1(fileName), entryPoint);
    if (error)
        *error = module.error;
    return module.interface;
}

MicrophoneInputSource::MicrophoneInputSource(QObject *parent)
    : AudioInputSource(parent)
{
}

MicrophoneInputSource::~MicrophoneInputSource() = default;

bool MicrophoneInputSource::hasInput()
{
    QString error;
    if (const Microphone *microphone = Microphone::opened(&error))
        return microphone->hasInput();
    qCWarning(lcAudioCaptureBackend).noquote() << "No microphone:" << error;
    return false;
}

void MicrophoneInputSource::open()
{
    QString error;
    const Microphone *microphone = Microphone::opened(&error);
    if (!microphone)
        throw LibraryUnavailable(QString::fromLatin1(Microphone::fileName), error);
    Microphone::Callbacks callbacks;
    callbacks.buffer = [this](const QVector<float> &samples) { Q_EMIT buffer(samples); };
    callbacks.routeChanged = [this] { Q_EMIT routeChanged(); };
    Microphone::Opening opening = microphone->open(std::move(callbacks));
    switch (opening.failure) {
    case Microphone::Failure::none:
        // The stream is stored only on success; each failure below throws and leaves m_stream as
        // it was.
        m_stream = std::move(opening.stream);
        return;
    case Microphone::Failure::noInput:
        throw std::runtime_error("no audio input");
    case Microphone::Failure::unsupportedFormat:
        throw AudioRecordingError(AudioRecordingError::Code::unsupportedInputFormat);
    case Microphone::Failure::cannotStart:
        throw std::runtime_error("the audio input cannot be started");
    }
}

void MicrophoneInputSource::close()
{
    if (!m_stream)
        return;
    // Draining first sends the last captured samples through buffer(), so listeners must still be
    // connected here; deleting the stream straight away would lose them.
    m_stream->drain();
    m_stream.reset();
}

void MicrophoneInputSource::suspend()
{
    if (m_stream)
        m_stream->suspend();
}

void MicrophoneInputSource::resume()
{
    if (m_stream && !m_stream->resume())
        throw std::runtime_error("the audio input cannot be resumed");
}

} // namespace mivra
