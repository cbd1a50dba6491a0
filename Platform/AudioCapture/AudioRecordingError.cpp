/*
 * Words each error code twice: errorDescription() gives translated text for the user, what() a
 * fixed English identifier that needs no allocation and so suits noexcept. Neither switch has a
 * default, which lets the compiler warn when a new code lacks its text; the returns after them
 * cover values outside the enum.
 */
#include "AudioCapture/AudioRecordingError.h"

#include <QCoreApplication>

namespace mivra {

QString AudioRecordingError::errorDescription() const
{
    switch (m_code) {
    case Code::noActiveSession:
        //: Audio recording error
        return QCoreApplication::translate("Mivra", "No active recording session");
    case Code::audioRouteChanged:
        //: Audio recording error
        return QCoreApplication::translate("Mivra", "Audio device configuration changed during recording");
    case Code::unsupportedInputFormat:
        //: Audio recording error
        return QCoreApplication::translate("Mivra", "The input device's audio format is not supported");
    }
    return {};
}

const char *AudioRecordingError::what() const noexcept
{
    switch (m_code) {
    case Code::noActiveSession:
        return "AudioRecordingError.noActiveSession";
    case Code::audioRouteChanged:
        return "AudioRecordingError.audioRouteChanged";
    case Code::unsupportedInputFormat:
        return "AudioRecordingError.unsupportedInputFormat";
    }
    return "AudioRecordingError";
}

} // namespace mivra
