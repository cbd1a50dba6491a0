#pragma once

#include "Transcription/FileTranscriptionService.h"
#include "Transcription/SpeechModel.h"

namespace mivra {

// Transcription with whisper.cpp on the CPU: the file is decoded and resampled to 16 kHz with
// FFmpeg, the doctor's model is loaded for the call and freed after it. Each whisper segment
// becomes one run of the transcript, carrying the stretch of audio it covers.
class FileTranscriptionServiceDefault : public FileTranscriptionService
{
public:
    // The locales transcribed, each matched exactly: the practice speaks Spanish and English.
    static const QStringList &supportedLocales();
    // Half the machine's cores, at most 4: transcription runs beside the doctor's work.
    static int defaultThreadCount();

    explicit FileTranscriptionServiceDefault(SpeechModel model = SpeechModel::standard(), int threads = defaultThreadCount());

    TranscriptionResult transcribe(const QString &filePath, const QString &locale, std::stop_token stop) override;
    TranscriptionSupport transcriptionSupport(const QString &locale) const override;

private:
    SpeechModel m_model;
    int m_threads;
};

} // namespace mivra
