#pragma once

#include "Domain/EnumText.h"

#include <QList>
#include <QString>

#include <optional>

namespace mivra {

// The kind of record an action item or a recording points at. Stored as the case name.
enum class TargetType {
    visit,
};

template <>
struct StoredCases<TargetType> {
    static constexpr StoredCase<TargetType> cases[] = {
        {TargetType::visit, u"visit"},
    };
};
size_t qHash(TargetType type, size_t seed = 0) noexcept;

} // namespace mivra
