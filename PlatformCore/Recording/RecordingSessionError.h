#pragma once

#include "Infrastructure/LocalizedError.h"

#include <exception>
#include <stdexcept>

namespace mivra {

// Why the recording engine refused a start.
class RecordingSessionError : public std::exception, public LocalizedError
{
public:
    enum class Code { sessionAlreadyActive, microphonePermissionDenied, noActiveSession };

    explicit RecordingSessionError(Code code) : m_code(code) {}

    Code code() const { return m_code; }
    QString errorDescription() const override;
    QString recoverySuggestion() const override;
    const char *what() const noexcept override;

    bool operator==(const RecordingSessionError &other) const { return m_code == other.m_code; }

private:
    Code m_code;
};

// A start the caller no longer wanted was abandoned.
class RecordingStartCancelled : public std::runtime_error
{
public:
    RecordingStartCancelled() : std::runtime_error("recording start cancelled") {}
};

} // namespace mivra
