#pragma once

#include <QString>

#include <functional>

namespace mivra {

// The speech model the doctor chose for transcription: a multilingual whisper model file in ggml
// form (base or small), kept where the doctor put it. Nothing is ever downloaded. The chosen path is
// kept in the user settings under defaultsKey.
class SpeechModel
{
public:
    enum class State {
        notChosen,  // no file was chosen
        missing,    // the chosen file is not there (any more)
        unreadable, // the file is there but is no model whisper loads, or one for English alone
        installed,  // present and loads
    };

    static constexpr char defaultsKey[] = "transcriptionModelPath";

    // Reads the path at each call, so a new choice applies to the next transcription. Any thread.
    std::function<QString()> path;

    // The user settings' choice.
    static SpeechModel standard();
    static SpeechModel at(const QString &path);

    // Stores the choice in the user settings (an empty path forgets it).
    static void choose(const QString &path);

    // Blocking: loads the whole model to answer, so never on the GUI thread.
    static State inspect(const QString &path);
    State state() const { return inspect(path()); }
};

} // namespace mivra
