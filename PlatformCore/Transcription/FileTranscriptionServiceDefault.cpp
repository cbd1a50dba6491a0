/*
 * Turns an audio file into timed text runs: the locale and model file are checked first, then the
 * audio is decoded, the model loaded, whisper run, and its segments converted and clamped to the
 * audio's length. Marks for unreadable stretches are added last, among the finished runs. Failures
 * found here leave as FileTranscriptionError, and the stop token is consulted between and during
 * the long steps. The model setting and thread count are fixed at construction and only read
 * afterwards.
 */
#include "Transcription/FileTranscriptionServiceDefault.h"

#include "Infrastructure/LogCategories.h"
#include "Transcription/FileTranscriptionError.h"
#include "Transcription/SpeechAudio.h"
#include "Transcription/WhisperContext.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <whisper.h>

#include <algorithm>
#include <cmath>

namespace mivra {

namespace {

// whisper's segment times are in hundredths of a second.
constexpr qint64 unitsPerTick = AudioTimeRange::timeScale / 100;

// Polled by whisper during the computation; returning true aborts it. The pointer is to
// transcribe's own stop parameter, which stays alive because whisper_full blocks until it is done.
bool stopRequested(void *stop)
{
    return static_cast<std::stop_token *>(stop)->stop_requested();
}

void logProgress(whisper_context *, whisper_state *, int percent, void *)
{
    qCDebug(lcFileTranscription, "Transcribed %d%%", percent);
}

// A run over each stretch of audio that could not be read, among the heard ones by time, so the
// doctor sees where words may be missing.
void markUnreadable(TranscriptionResult &result, const std::vector<SpeechAudio::Gap> &gaps)
{
    if (gaps.empty())
        return;
    // Works on a copy of the runs, from which the text is rebuilt once all marks are in.
    std::vector<RichTextRun> runs = result.text.runs();
    for (const SpeechAudio::Gap &gap : gaps) {
        const qint64 start = qint64(std::llround(gap.at * AudioTimeRange::timeScale));
        // Finds the first timed run starting at or after the gap. With runs at 0 s and 5 s, a gap
        // at 3 s goes between them and one at 8 s goes to the end. The search starts anew for each
        // gap because insert invalidates the iterators.
        const auto before = std::find_if(runs.begin(), runs.end(), [&](const RichTextRun &run) {
            return run.audioTimeRange && run.audioTimeRange->start >= start;
        });
        RichTextRun mark;
        //: In a transcript, where part of the recording's audio could not be read
        const QString text = QCoreApplication::translate("Mivra", "[part of the audio could not be read]");
        // Heard runs after the first begin with a space; the first does not.
        mark.text = before == runs.begin() ? text + (runs.empty() ? QString() : QStringLiteral(" ")) : QStringLiteral(" ") + text;
        mark.audioTimeRange = AudioTimeRange{start, qint64(std::llround(gap.seconds * AudioTimeRange::timeScale))};
        runs.insert(before, mark);
        result.unreadableSeconds += gap.seconds;
    }
    result.text = RichText(std::move(runs));
}

} // namespace

const QStringList &FileTranscriptionServiceDefault::supportedLocales()
{
    static const QStringList locales{QStringLiteral("en-US"), QStringLiteral("es-ES")};
    return locales;
}

int FileTranscriptionServiceDefault::defaultThreadCount()
{
    // Half the logical cores, held between 1 and 2: 8 cores give 4, cut to 2; 2 cores give 1; a
    // single core gives 0, raised to 1.
    return std::clamp(QThread::idealThreadCount() / 2, 1, 2);
}

FileTranscriptionServiceDefault::FileTranscriptionServiceDefault(SpeechModel model, int threads)
    : m_model(std::move(model))
    , m_threads(std::max(1, threads))
{
}

TranscriptionSupport FileTranscriptionServiceDefault::transcriptionSupport(const QString &locale) const
{
    const QString path = m_model.path();
    // The model is checked before the locale, so without a model file even an unsupported locale
    // reports modelUnavailable; transcribe checks in the opposite order. Only the file's presence
    // is tested, not whether it loads.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {TranscriptionSupport::Kind::modelUnavailable, locale, {}};
    if (supportedLocales().contains(locale))
        return {TranscriptionSupport::Kind::supported, locale, {}};
    return {TranscriptionSupport::Kind::languageNotSupported, locale, supportedLocales()};
}

TranscriptionResult FileTranscriptionServiceDefault::transcribe(const QString &filePath, const QString &locale,
                                                                std::stop_token stop)
{
    // The cheap checks come before decoding, so a wrong locale or absent model fails without
    // touching the audio.
    if (!supportedLocales().contains(locale))
        throw FileTranscriptionError(FileTranscriptionError::Code::localeNotSupported);
    const QString modelPath = m_model.path();
    if (modelPath.isEmpty() || !QFileInfo(modelPath).isFile())
        throw FileTranscriptionError(FileTranscriptionError::Code::modelNotInstalled);

    const SpeechAudio::Samples audio = SpeechAudio::decode(filePath, stop);
    qCInfo(lcFileTranscription, "Starting file transcription: %s (%.1fs)", qUtf8Printable(QFileInfo(filePath).fileName()),
           audio.duration);
    if (audio.endsDamaged)
        qCWarning(lcFileTranscription, "The audio ends in a damaged packet; transcribing the %.1fs before it",
                  audio.duration);
    if (!audio.unreadable.empty())
        qCWarning(lcFileTranscription, "%d stretches of the audio (%.1fs) could not be read; transcribing around them",
                  int(audio.unreadable.size()), audio.unreadableSeconds());

    // Loaded only after decoding has succeeded. The unique_ptr releases the model on every way
    // out, including the throws below.
    const std::unique_ptr<WhisperContext> model = WhisperContext::load(modelPath);
    if (!model)
        throw FileTranscriptionError(FileTranscriptionError::Code::modelNotInstalled);
    // Loading takes no stop token, so a stop requested meanwhile is noticed here, before the long
    // run begins.
    if (stop.stop_requested())
        throw FileTranscriptionError(FileTranscriptionError::Code::cancelled);

    // "es-ES" becomes "es", the form whisper expects. The bytes need a named variable because
    // params.language keeps only a pointer, which must stay valid through whisper_full.
    const QByteArray language = locale.left(2).toLatin1();
    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    params.n_threads = m_threads;
    params.language = language.constData();
    // Keeps the text in the spoken language; true would make whisper produce English.
    params.translate = false;
    params.no_context = true;
    params.print_progress = false;
    params.print_realtime = false;
    params.print_timestamps = false;
    params.print_special = false;
    params.progress_callback = logProgress;
    params.abort_callback = stopRequested;
    params.abort_callback_user_data = &stop;

    TranscriptionResult result;
    result.duration = audio.duration;
    // Without samples whisper is skipped and counts as successful, which leads to a transcript
    // with no heard runs, though gap marks may still be added.
    const int status = audio.pcm.empty()
                           ? 0
                           : whisper_full(model->get(), params, audio.pcm.data(), int(audio.pcm.size()));
    // Must precede the status check: an aborted run also returns a nonzero status and would
    // otherwise be reported as transcriptionFailed. A stop that arrives just as the run finishes
    // discards its result too.
    if (stop.stop_requested())
        throw FileTranscriptionError(FileTranscriptionError::Code::cancelled);
    if (status != 0) {
        qCWarning(lcFileTranscription, "Transcription failed with status %d", status);
        throw FileTranscriptionError(FileTranscriptionError::Code::transcriptionFailed);
    }

    // whisper times a window's last segment to the window's end, which can lie past the audio.
    const qint64 audioEnd = qint64(audio.pcm.size()) * AudioTimeRange::timeScale / SpeechAudio::sampleRate;
    const int segments = audio.pcm.empty() ? 0 : whisper_full_n_segments(model->get());
    for (int i = 0; i < segments; ++i) {
        QString text = QString::fromUtf8(whisper_full_get_segment_text(model->get(), i));
        // Blank segments are dropped before the test below, so the first segment with words is the
        // one that loses its leading space.
        if (text.trimmed().isEmpty())
            continue;
        if (result.text.isEmpty()) // whisper starts every segment with a space
            text.remove(0, qsizetype(std::distance(text.cbegin(), std::find_if_not(text.cbegin(), text.cend(),
                                                                                      [](QChar c) { return c.isSpace(); }))));
        const qint64 start = std::clamp(qint64(whisper_full_get_segment_t0(model->get(), i)) * unitsPerTick, qint64(0), audioEnd);
        // Using start as the lower bound keeps the length from going negative. For 10 s of audio,
        // a last segment with ticks 800 to 3000 (8 s to 30 s) is cut to end at 10 s and lasts 2 s.
        const qint64 end = std::clamp(qint64(whisper_full_get_segment_t1(model->get(), i)) * unitsPerTick, start, audioEnd);
        RichTextRun run;
        run.text = text;
        run.audioTimeRange = AudioTimeRange{start, end - start};
        result.text.append(run);
    }
    // Runs after the loop because it places marks by the times of the heard runs; the counts
    // logged below therefore include the marks.
    markUnreadable(result, audio.unreadable);
    // Lengths only: the consultation's words never reach the log.
    qCInfo(lcFileTranscription, "Transcription complete: %d segments, %lld characters", int(result.text.runs().size()),
           qint64(result.text.length()));
    return result;
}

} // namespace mivra
