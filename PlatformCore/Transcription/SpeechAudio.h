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
};

// Decodes any audio file FFmpeg reads, mixes it down and resamples it. Throws
// FileTranscriptionError unreadableAudio (FFmpeg missing, no audio stream, a decoding error) or
// cancelled when `stop` is requested on the way.
Samples decode(const QString &path, std::stop_token stop = {});

} // namespace SpeechAudio

} // namespace mivra
