/*
 * Turns the refusal code into fixed what() text and keeps it for callers to test.
 */
#include "Repositories/RecordingRepositoryError.h"

namespace mivra {

RecordingRepositoryError::RecordingRepositoryError(Code code)
    : std::runtime_error(code == Code::notAwaitingTranscription ? "notAwaitingTranscription" : "visitBound")
    , m_code(code)
{
}

} // namespace mivra
