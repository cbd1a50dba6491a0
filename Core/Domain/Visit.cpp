/*
 * Hashes a visit by the two fields its equality compares.
 */
#include "Domain/Visit.h"

#include <QHashFunctions>

namespace mivra {

size_t qHash(const Visit &visit, size_t seed)
{
    return qHashMulti(seed, visit.id, visit.updatedAt);
}

} // namespace mivra
