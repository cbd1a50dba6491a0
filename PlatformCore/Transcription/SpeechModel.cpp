#include "Transcription/SpeechModel.h"

#include "Transcription/WhisperContext.h"

#include <QFileInfo>
#include <QSettings>

namespace mivra {

SpeechModel SpeechModel::standard()
{
    return SpeechModel{[] { return QSettings().value(QLatin1String(defaultsKey)).toString(); }};
}

SpeechModel SpeechModel::at(const QString &path)
{
    return SpeechModel{[path] { return path; }};
}

void SpeechModel::choose(const QString &path)
{
    QSettings settings;
    if (path.isEmpty())
        settings.remove(QLatin1String(defaultsKey));
    else
        settings.setValue(QLatin1String(defaultsKey), path);
}

SpeechModel::State SpeechModel::inspect(const QString &path)
{
    if (path.isEmpty())
        return State::notChosen;
    if (!QFileInfo(path).isFile())
        return State::missing;
    // The recordings are Spanish and English: a model for English alone would write Spanish
    // consultations as English nonsense.
    const std::unique_ptr<WhisperContext> model = WhisperContext::load(path);
    return model && model->isMultilingual() ? State::installed : State::unreadable;
}

} // namespace mivra
