/*
 * Hashes a target type by its stored case name.
 */
#include "Domain/TargetType.h"

#include <QHashFunctions>

namespace mivra {

size_t qHash(TargetType type, size_t seed) noexcept
{
    return qHash(toText(type), seed);
}

} // namespace mivra
