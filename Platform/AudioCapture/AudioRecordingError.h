/*
 * Carries one code saying why a capture call failed, readable as a value, as translated text or as
 * a fixed identifier, and offers no recovery suggestion.
 */
#pragma once

#include "Infrastructure/LocalizedError.h"

#include <exception>

namespace mivra {

// A capture that cannot be started, cut or stopped.
class AudioRecordingError : public std::exception, public LocalizedError
{
public:
    enum class Code { noActiveSession, audioRouteChanged, unsupportedInputFormat };

    explicit AudioRecordingError(Code code) : m_code(code) {}

    Code code() const { return m_code; }
    QString errorDescription() const override;
    QString recoverySuggestion() const override { return {}; }
    const char *what() const noexcept override;

private:
    Code m_code;
};

} // namespace mivra
