#pragma once

#include "Transcription/SpeechModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace mivra {

// The doctor's choice of the speech model that transcribes recordings: whether one is installed (the
// chosen file is there and loads) and the choice of another file. Nothing is downloaded. Loading a
// model to check it takes a moment, so it runs off the GUI thread. GUI thread.
class SpeechModelChooser : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the recording screens")

    // "checking", "notChosen", "missing", "unreadable" or "installed".
    Q_PROPERTY(QString state READ stateName NOTIFY stateChanged)
    Q_PROPERTY(bool isInstalled READ isInstalled NOTIFY stateChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)

public:
    struct Services {
        std::function<QString()> chosenPath;        // the stored choice
        std::function<void(const QString &)> store; // keeps a new choice
        std::function<SpeechModel::State(const QString &)> inspect = SpeechModel::inspect;
        std::function<void()> modelInstalled; // a model became usable: the queue goes on
    };

    static Services standardServices(std::function<void()> modelInstalled);

    explicit SpeechModelChooser(Services services, QObject *parent = nullptr);

    QString stateName() const;
    bool isInstalled() const { return !m_checking && m_state == SpeechModel::State::installed; }
    QString fileName() const;
    QString message() const;

    // Checks the stored choice (loading the model: only when a screen shows the answer).
    Q_INVOKABLE void refresh();
    // Checks the picked file and keeps it only when it loads.
    Q_INVOKABLE void choose(const QUrl &file);

Q_SIGNALS:
    void stateChanged();

private:
    void check(const QString &path, bool storeWhenInstalled);

    Services m_services;
    QString m_path;
    SpeechModel::State m_state = SpeechModel::State::notChosen;
    bool m_checking = true; // until the first check
    bool m_rejectedPick = false;
    quint64 m_generation = 0;
};

} // namespace mivra
