#pragma once

#include "Domain/RichText.h"

namespace mivra {

// What one file's transcription produced: the transcript, one run per recognised segment with the
// stretch of audio it was heard in, and the length of the audio in seconds. Where part of the audio
// could not be read, the transcript holds a marked run over that stretch and `unreadableSeconds`
// its length.
struct TranscriptionResult {
    RichText text;
    double duration = 0;
    double unreadableSeconds = 0;
};

} // namespace mivra
