#pragma once

#include <QHashFunctions>

#include <optional>

namespace mivra {

// Hash of an optional field for the records' qHash: absent and present values hash apart.
template <typename T>
size_t qHashOptional(const std::optional<T> &value, size_t seed = 0)
{
    if (!value)
        return qHashMulti(seed, false);
    return qHashMulti(seed, true, *value);
}

} // namespace mivra
