#pragma once

#include "Domain/RichText.h"

namespace mivra {

// What one file's transcription produced: the transcript, one run per recognised segment with the
// stretch of audio it was heard in, and the length of the audio in seconds.
struct TranscriptionResult {
    RichText text;
    double duration = 0;
};

} // namespace mivra
