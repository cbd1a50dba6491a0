/*
 * Hashes a claim field key through its text, not its number.
 */
#include "Domain/ClaimFieldKey.h"

#include <QHash>

namespace mivra {

size_t qHash(ClaimFieldKey key, size_t seed) noexcept
{
    return qHash(toText(key), seed);
}

} // namespace mivra
