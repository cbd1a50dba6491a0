#pragma once

#include "Transcription/TranscriptionResult.h"
#include "Transcription/TranscriptionSupport.h"

#include <QString>

#include <stop_token>

namespace mivra {

// Turns one plain audio file into a timed transcript on this machine. Calls block, may be made
// from any thread and share nothing, so calls are independent.
class FileTranscriptionService
{
public:
    virtual ~FileTranscriptionService() = default;

    // `locale` is matched exactly ("es-ES", never "es"). Throws FileTranscriptionError; a stop
    // requested through `stop` ends the work soon with FileTranscriptionError::cancelled.
    virtual TranscriptionResult transcribe(const QString &filePath, const QString &locale, std::stop_token stop) = 0;
    // Downloads and loads nothing.
    virtual TranscriptionSupport transcriptionSupport(const QString &locale) const = 0;
};

} // namespace mivra
