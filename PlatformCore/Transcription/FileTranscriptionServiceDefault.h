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
    // Two threads (one on a single core): transcription runs in the background beside the doctor's
    // work, and ggml's threads wait by spinning, so more threads on a busy machine made it slower
    // (the transcription bench); two already transcribe a base model several times faster than
    // real time.
    static int defaultThreadCount();

    explicit FileTranscriptionServiceDefault(SpeechModel model = SpeechModel::standard(), int threads = defaultThreadCount());

    TranscriptionResult transcribe(const QString &filePath, const QString &locale, std::stop_token stop) override;
    TranscriptionSupport transcriptionSupport(const QString &locale) const override;

private:
    SpeechModel m_model;
    int m_threads;
};

} // namespace mivra
