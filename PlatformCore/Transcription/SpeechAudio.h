#pragma once

#include <QString>

#include <stop_token>
#include <vector>

namespace mivra {

// Audio as the speech model hears it: one channel of 32-bit float samples at 16 kHz.
namespace SpeechAudio {

inline constexpr int sampleRate = 16000;

struct Samples {
    std::vector<float> pcm;
    // The input's own length in seconds (frames over its own rate).
    double duration = 0;
    // The input ended in a damaged packet (a capture cut off while it was written): the samples
    // are the audio up to it.
    bool endsDamaged = false;
};

// Decodes any audio file FFmpeg reads, mixes it down and resamples it, up to the first packet that
// cannot be read or decoded. Throws FileTranscriptionError unreadableAudio (FFmpeg missing, no
// audio stream, nothing decodable) or cancelled when `stop` is requested on the way.
Samples decode(const QString &path, std::stop_token stop = {});

} // namespace SpeechAudio

} // namespace mivra
