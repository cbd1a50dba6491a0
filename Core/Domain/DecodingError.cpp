#include "Domain/DecodingError.h"

namespace mivra {

DecodingError::DecodingError(const QString &what)
    : std::runtime_error(what.toStdString())
{
}

} // namespace mivra
