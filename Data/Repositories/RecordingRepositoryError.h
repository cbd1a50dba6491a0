#pragma once

#include <stdexcept>

namespace mivra {

// A recording change refused by the repository's own rules.
class RecordingRepositoryError : public std::runtime_error
{
public:
    enum class Code {
        notAwaitingTranscription, // the recording does not exist or was discarded
        visitBound,               // the recording belongs to a visit: its patient is the visit's
    };

    explicit RecordingRepositoryError(Code code);
    Code code() const { return m_code; }

    friend bool operator==(const RecordingRepositoryError &a, const RecordingRepositoryError &b)
    {
        return a.m_code == b.m_code;
    }

private:
    Code m_code;
};

} // namespace mivra
