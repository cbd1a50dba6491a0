/*
 * Stores the description together with a UTF-8 copy made up front, so what() can return a pointer
 * without converting.
 */
#include "Infrastructure/TracedError.h"

#include <utility>

namespace mivra {

// m_what reads the member, not the moved-from parameter, so m_safeDescription must stay declared
// before it.
TracedError::TracedError(QString safeDescription, std::exception_ptr underlying)
    : m_safeDescription(std::move(safeDescription))
    , m_what(m_safeDescription.toUtf8())
    , m_underlying(std::move(underlying))
{
}

} // namespace mivra
