#include "Domain/TargetType.h"

#include <QHashFunctions>

namespace mivra {

QString toText(TargetType type)
{
    switch (type) {
    case TargetType::visit:
        return QStringLiteral("visit");
    }
    Q_UNREACHABLE();
}

template <>
std::optional<TargetType> fromText<TargetType>(const QString &text)
{
    if (text == toText(TargetType::visit))
        return TargetType::visit;
    return std::nullopt;
}

template <>
const QList<TargetType> &allCases<TargetType>()
{
    static const QList<TargetType> cases{TargetType::visit};
    return cases;
}

size_t qHash(TargetType type, size_t seed) noexcept
{
    return qHash(toText(type), seed);
}

} // namespace mivra
