/*
 * Words an errno value as the safe description that the base class stores.
 */
#include "Infrastructure/PosixError.h"

#include <system_error>
#include <utility>

namespace mivra {

namespace {

QString describePosixError(int code)
{
    // generic_category's message is strerror's text, obtained thread-safely.
    const std::string message = std::generic_category().message(code);
    // The message goes in last, so a percent sign in it is not taken for a placeholder.
    return QStringLiteral("POSIXError %1 (%2)").arg(code).arg(QString::fromStdString(message));
}

} // namespace

PosixError::PosixError(int code, std::exception_ptr underlying)
    : TracedError(describePosixError(code), std::move(underlying))
    , m_code(code)
{
}

} // namespace mivra
