#pragma once

#include <QString>

#include <stdexcept>

namespace mivra {

// Why a file could not be transcribed. The localized description is what a failed recording
// keeps as its reason, so it never carries the consultation's words.
class FileTranscriptionError : public std::runtime_error
{
public:
    enum class Code {
        localeNotSupported, // the locale is not one the speech model is used for
        modelNotInstalled,  // no speech model is chosen, or the chosen file is gone or does not load
        unreadableAudio,    // the audio file cannot be opened or decoded
        transcriptionFailed,
        cancelled,
    };

    explicit FileTranscriptionError(Code code);
    Code code() const { return m_code; }
    QString localizedDescription() const;

    friend bool operator==(const FileTranscriptionError &a, const FileTranscriptionError &b)
    {
        return a.m_code == b.m_code;
    }

private:
    Code m_code;
};

} // namespace mivra
