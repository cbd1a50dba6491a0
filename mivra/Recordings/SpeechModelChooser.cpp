/*
 * Finds out in the background whether a speech model file loads, and keeps a newly picked file
 * only when it does. refresh and choose both go through check, which numbers its runs so that only
 * the latest answer counts. The answer ends up in the state, the path and the rejected flag, from
 * which the state name, the file name and the message for the screen are made. While a check runs,
 * the state name and the message say so instead of giving the last answer.
 */
#include "Recordings/SpeechModelChooser.h"

#include "Async/BackgroundCall.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace mivra {

SpeechModelChooser::Services SpeechModelChooser::standardServices(std::function<void()> modelInstalled)
{
    Services services;
    // Asks for the path at each call, so a refresh after a new choice sees the new file.
    services.chosenPath = [] { return SpeechModel::standard().path(); };
    services.store = [](const QString &path) { SpeechModel::choose(path); };
    services.modelInstalled = std::move(modelInstalled);
    return services;
}

SpeechModelChooser::SpeechModelChooser(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

void SpeechModelChooser::refresh()
{
    m_rejectedPick = false;
    // False because this path is already the stored choice. Without a chosenPath service an empty
    // path is checked, and inspect decides what that means.
    check(m_services.chosenPath ? m_services.chosenPath() : QString(), false);
}

void SpeechModelChooser::choose(const QUrl &file)
{
    // A URL that is not a local file goes on as its full text, and inspect judges it. An empty URL
    // is ignored and leaves the state as it is.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (path.isEmpty())
        return;
    check(path, true);
}

void SpeechModelChooser::check(const QString &path, bool storeWhenInstalled)
{
    const quint64 generation = ++m_generation;
    m_checking = true;
    Q_EMIT stateChanged();
    // The worker gets copies of inspect and the path and uses no member of the chooser.
    runInBackground(
        this, [inspect = m_services.inspect, path] { return inspect(path); },
        [this, generation, path, storeWhenInstalled](QFuture<SpeechModel::State> done) {
            // If file A is picked (run 1) and then file B (run 2), A's answer finds 1 against 2
            // and is dropped. The state stays at checking until B's answer comes.
            if (generation != m_generation)
                return;
            const SpeechModel::State state = done.result();
            m_checking = false;
            if (storeWhenInstalled && state != SpeechModel::State::installed) {
                // The previous choice stays; the doctor is told why this file was not taken.
                m_rejectedPick = true;
                // This is the picked file's state, while m_path keeps the earlier file. A refresh
                // brings back the state of the stored choice.
                m_state = state;
                Q_EMIT stateChanged();
                return;
            }
            m_rejectedPick = false;
            m_path = path;
            m_state = state;
            // Stored before the signal and the callback, so whoever reacts to them already finds
            // the new choice.
            if (storeWhenInstalled && m_services.store)
                m_services.store(path);
            Q_EMIT stateChanged();
            // Called after every check that finds a model, a refresh included, so the callback
            // must bear being called repeatedly.
            if (state == SpeechModel::State::installed && m_services.modelInstalled)
                m_services.modelInstalled();
        });
}

QString SpeechModelChooser::stateName() const
{
    // Comes first because m_state still holds the previous answer, or its initial value before any
    // check has ended.
    if (m_checking)
        return QStringLiteral("checking");
    switch (m_state) {
    case SpeechModel::State::notChosen:
        return QStringLiteral("notChosen");
    case SpeechModel::State::missing:
        return QStringLiteral("missing");
    case SpeechModel::State::unreadable:
        return QStringLiteral("unreadable");
    case SpeechModel::State::installed:
        return QStringLiteral("installed");
    }
    return {};
}

QString SpeechModelChooser::fileName() const
{
    return m_path.isEmpty() ? QString() : QFileInfo(m_path).fileName();
}

QString SpeechModelChooser::message() const
{
    if (m_checking)
        //: Transcription model: a model file is being checked
        return QCoreApplication::translate("SpeechModelChooser", "Checking the transcription model\u2026");
    // Must come before the switch: m_state then describes the picked file, while the texts below
    // speak of the chosen one.
    if (m_rejectedPick)
        //: Transcription model: the picked file was not taken
        return QCoreApplication::translate("SpeechModelChooser",
                                           "That file is not a multilingual Whisper model. Choose a ggml model "
                                           "file such as ggml-base.bin or ggml-small.bin.");
    switch (m_state) {
    case SpeechModel::State::notChosen:
        //: Transcription model: none chosen
        return QCoreApplication::translate("SpeechModelChooser",
                                           "No transcription model is installed. Recordings wait until you choose "
                                           "one; nothing is downloaded.");
    case SpeechModel::State::missing:
        //: Transcription model: the chosen file is gone
        return QCoreApplication::translate("SpeechModelChooser",
                                           "The transcription model file is no longer there. Choose it again.");
    case SpeechModel::State::unreadable:
        //: Transcription model: the chosen file does not load
        return QCoreApplication::translate("SpeechModelChooser",
                                           "The transcription model file could not be loaded. Choose another one.");
    case SpeechModel::State::installed:
        //: Transcription model: installed, with its file name
        return QCoreApplication::translate("SpeechModelChooser", "Transcription model: %1").arg(fileName());
    }
    return {};
}

} // namespace mivra
