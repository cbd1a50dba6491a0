#pragma once

#include <QString>

#include <functional>
#include <stop_token>
#include <vector>

namespace mivra {

// Audio as the speech model hears it: one channel of 32-bit float samples at 16 kHz.
namespace SpeechAudio {

inline constexpr int sampleRate = 16000;

// A stretch of the input that could not be read, with readable audio after it; seconds from the
// start of the decoded audio.
struct Gap {
    double at = 0;
    double seconds = 0;
};

struct Samples {
    // Silence in place of every unreadable stretch, so times stay those of the capture.
    std::vector<float> pcm;
    // The input's own length in seconds (frames over its own rate), the unreadable stretches
    // within it included.
    double duration = 0;
    // The input ended in a damaged packet (a capture cut off while it was written): the samples
    // are the audio up to it.
    bool endsDamaged = false;
    // Damage between readable parts (a fragment or packet that does not read), in order.
    std::vector<Gap> unreadable;

    double unreadableSeconds() const;
};

// Receives the decoded audio piece by piece; answers false to stop decoding there.
using Sink = std::function<bool(const float *samples, size_t count)>;

// Decodes any audio file FFmpeg reads, mixes it down and resamples it. A capture's fragments stand
// alone: a damaged one (a broken box, a zeroed or altered fragment header) is passed over and
// decoding resumes at the next intact one; a packet that does not decode is passed over too. Only
// damage that nothing readable follows ends the audio. Throws FileTranscriptionError
// unreadableAudio (FFmpeg missing, no audio stream, nothing decodable) or cancelled when `stop` is
// requested on the way.
Samples decode(const QString &path, std::stop_token stop = {});

// As decode(), handing the samples to `sink` instead of keeping them; `pcm` stays empty.
Samples decode(const QString &path, const Sink &sink, std::stop_token stop = {});

} // namespace SpeechAudio

} // namespace mivra
