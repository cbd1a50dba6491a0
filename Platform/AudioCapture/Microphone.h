#pragma once

#include <QString>
#include <QVector>

#include <functional>
#include <memory>

namespace mivra {

// The default audio input through Qt Multimedia (PipeWire or PulseAudio underneath), in a module
// of its own (NativeModule) opened the first time the microphone is asked for: Qt Multimedia and
// the sound libraries it links stay out of every start. MicrophoneInputSource is its face to the
// capture service.
class Microphone
{
public:
    static constexpr char fileName[] = "libmivra_microphone.so";
    static constexpr char entryPoint[] = "mivraMicrophone";

    // One open input, used on the thread that opened it. Deleting it stops the input.
    class Stream
    {
    public:
        virtual ~Stream() = default;
        // Frames per second of what the buffers carry.
        virtual int sampleRate() const = 0;
        // Hands over what the input has captured and not yet delivered.
        virtual void drain() = 0;
        virtual void suspend() = 0;
        // False when the device cannot start again.
        virtual bool resume() = 0;
    };

    struct Callbacks {
        // The first channel as float samples, about 100 ms at a time.
        std::function<void(const QVector<float> &)> buffer;
        // The default input changed, or the input failed.
        std::function<void()> routeChanged;
    };

    // Why an input did not open.
    enum class Failure { none, noInput, unsupportedFormat, cannotStart };
    struct Opening {
        std::unique_ptr<Stream> stream; // null unless `failure` is none
        Failure failure = Failure::none;
    };

    // Whether the computer has an audio input at all.
    virtual bool hasInput() const = 0;
    // Starts the default input in its preferred format.
    virtual Opening open(Callbacks callbacks) const = 0;

    // The module, opened once per process; nullptr with the reason in `error` when it cannot be.
    static const Microphone *opened(QString *error = nullptr);

protected:
    ~Microphone() = default;
};

} // namespace mivra
