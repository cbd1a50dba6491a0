/*
 * Gives each transcription failure two texts. The constructor passes a fixed code name to
 * std::runtime_error, so what() returns that untranslated name, while the stored code is turned
 * into a translated sentence each time the description is asked for.
 */
#include "Transcription/FileTranscriptionError.h"

#include <QCoreApplication>

namespace mivra {

namespace {

const char *codeName(FileTranscriptionError::Code code)
{
    // There is no default case, so a compiler that checks enum switches can point out a newly
    // added code that has no name here.
    switch (code) {
    case FileTranscriptionError::Code::localeNotSupported:
        return "localeNotSupported";
    case FileTranscriptionError::Code::modelNotInstalled:
        return "modelNotInstalled";
    case FileTranscriptionError::Code::unreadableAudio:
        return "unreadableAudio";
    case FileTranscriptionError::Code::transcriptionFailed:
        return "transcriptionFailed";
    case FileTranscriptionError::Code::cancelled:
        return "cancelled";
    }
    // Reached only by a value outside the listed codes, for example one made by a cast.
    return "unknown";
}

} // namespace

FileTranscriptionError::FileTranscriptionError(Code code)
    : std::runtime_error(codeName(code))
    , m_code(code)
{
}

QString FileTranscriptionError::localizedDescription() const
{
    switch (m_code) {
    case Code::localeNotSupported:
        //: File transcription error
        return QCoreApplication::translate("FileTranscriptionError",
                                           "The selected language is not supported for on-device transcription");
    case Code::modelNotInstalled:
        //: File transcription error
        return QCoreApplication::translate("FileTranscriptionError", "No transcription model is installed");
    case Code::unreadableAudio:
        //: File transcription error
        return QCoreApplication::translate("FileTranscriptionError", "The recording's audio could not be read");
    case Code::transcriptionFailed:
        //: File transcription error
        return QCoreApplication::translate("FileTranscriptionError", "The transcription could not be completed");
    case Code::cancelled:
        //: File transcription error
        return QCoreApplication::translate("FileTranscriptionError", "The transcription was cancelled");
    }
    // A code without a case above gives an empty description, unlike codeName, which still returns
    // a word.
    return {};
}

} // namespace mivra
