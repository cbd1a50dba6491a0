#pragma once

#include "AudioCapture/AudioInputSource.h"
#include "AudioCapture/Microphone.h"

#include <memory>

namespace mivra {

// The default audio input (Microphone, opened at the first recording), in the device's preferred
// format; a change of the default input, or the input failing, is a route change.
class MicrophoneInputSource : public AudioInputSource
{
    Q_OBJECT

public:
    explicit MicrophoneInputSource(QObject *parent = nullptr);
    ~MicrophoneInputSource() override;

    // Throws LibraryUnavailable when the microphone's module cannot be opened.
    void open() override;
    void close() override;
    void suspend() override;
    void resume() override;
    int sampleRate() const override { return m_stream ? m_stream->sampleRate() : 0; }

    // Whether the computer has an audio input; false (logged) when the module cannot be opened.
    static bool hasInput();

private:
    std::unique_ptr<Microphone::Stream> m_stream;
};

} // namespace mivra
