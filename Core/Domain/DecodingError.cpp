/*
 * Builds the error from its name and the UTF-8 message.
 */
#include "Domain/DecodingError.h"

namespace mivra {

DecodingError::DecodingError(const QString &what)
    : TracedError(QStringLiteral("DecodingError"), {}, what.toUtf8())
{
}

} // namespace mivra
