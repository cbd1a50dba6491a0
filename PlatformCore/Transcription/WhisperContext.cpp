/*
 * Loads a whisper speech model from a file into an object that owns it, and routes the library's
 * log lines into the application's own log category. The log hook is set before a model is loaded,
 * so loading already reports through it.
 */
#include "Transcription/WhisperContext.h"

#include "Infrastructure/LogCategories.h"

#include <QFile>

#include <whisper.h>

#include <mutex>

namespace mivra {

namespace {

void logFromWhisper(ggml_log_level level, const char *text, void *)
{
    if (level == GGML_LOG_LEVEL_ERROR)
        qCWarning(lcFileTranscription, "whisper: %s", QByteArray(text).trimmed().constData());
    else if (level == GGML_LOG_LEVEL_WARN)
        qCDebug(lcFileTranscription, "whisper: %s", QByteArray(text).trimmed().constData());
}

} // namespace

std::unique_ptr<WhisperContext> WhisperContext::load(const QString &path)
{
    static std::once_flag quiet;
    // The hook is global to the library, so one installation serves every later load, even when
    // threads race here.
    std::call_once(quiet, [] { whisper_log_set(logFromWhisper, nullptr); });

    if (path.isEmpty() || !QFile::exists(path))
        return nullptr;
    whisper_context_params params = whisper_context_default_params();
    // The model runs on the CPU.
    params.use_gpu = false;
    whisper_context *context = whisper_init_from_file_with_params(QFile::encodeName(path).constData(), params);
    if (!context)
        return nullptr;
    return std::unique_ptr<WhisperContext>(new WhisperContext(context));
}

WhisperContext::~WhisperContext()
{
    whisper_free(m_context);
}

bool WhisperContext::isMultilingual() const
{
    return whisper_is_multilingual(m_context) != 0;
}

} // namespace mivra
