/*
 * Holds an error's description, message and cause, with the message as bytes that what() can point
 * into.
 */
#include "Domain/TracedError.h"

#include <utility>

namespace mivra {

// A null message falls back to the description, which must be declared before m_what because
// members initialise in declaration order.
TracedError::TracedError(QString safeDescription, std::exception_ptr underlying, QByteArray message)
    : m_safeDescription(std::move(safeDescription))
    , m_what(message.isNull() ? m_safeDescription.toUtf8() : std::move(message))
    , m_underlying(std::move(underlying))
{
}

const char *TracedError::what() const noexcept
{
    return m_what.constData();
}

} // namespace mivra
