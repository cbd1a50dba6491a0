/*
 * Turns the code held by a refused start into text: translated sentences in the "Mivra" context
 * for the screen, and fixed English names through what() for logs. The object holds nothing but
 * its code, so each text is chosen afresh on each call.
 */
#include "Recording/RecordingSessionError.h"

#include <QCoreApplication>

namespace mivra {

QString RecordingSessionError::errorDescription() const
{
    switch (m_code) {
    case Code::sessionAlreadyActive:
        //: Recording session error
        return QCoreApplication::translate("Mivra", "A recording session is already in progress.");
    case Code::microphonePermissionDenied:
        //: Recording session error
        return QCoreApplication::translate("Mivra", "Microphone access is required to record.");
    case Code::noActiveSession:
        //: Recording session error
        return QCoreApplication::translate("Mivra", "No recording session is in progress.");
    }
    return {};
}

// Only one code has advice to give; the other two get a null QString, so a caller must expect
// empty text.
QString RecordingSessionError::recoverySuggestion() const
{
    if (m_code == Code::microphonePermissionDenied)
        //: Recording session error: what to do when no audio input was found
        return QCoreApplication::translate("Mivra", "No microphone was found. Connect one, then click record again.");
    return {};
}

// Returns string literals, which need no allocation and stay valid after the exception is gone.
const char *RecordingSessionError::what() const noexcept
{
    switch (m_code) {
    case Code::sessionAlreadyActive:
        return "RecordingSessionError.sessionAlreadyActive";
    case Code::microphonePermissionDenied:
        return "RecordingSessionError.microphonePermissionDenied";
    case Code::noActiveSession:
        return "RecordingSessionError.noActiveSession";
    }
    return "RecordingSessionError";
}

} // namespace mivra
