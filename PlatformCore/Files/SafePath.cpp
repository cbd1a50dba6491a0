#include "Files/SafePath.h"

#include "Infrastructure/LogCategories.h"

namespace mivra::SafePath {

UnsafePathError::UnsafePathError(Refusal refusal)
    : TracedError(QStringLiteral("UnsafePathError %1").arg(refusalText(refusal)), {})
    , m_refusal(refusal)
{
}

std::optional<QString> resolve(const QString &root, const QString &relativePath)
{
    if (const auto refusal = check(root, relativePath)) {
        // The path text may carry names from outside input: never logged.
        qCWarning(lcFileStorage).noquote() << "Refused a stored path that does not stay in its folder:"
                                           << refusalText(*refusal);
        return std::nullopt;
    }
    return StoredPath::location(root, relativePath);
}

QString resolveOrThrow(const QString &root, const QString &relativePath)
{
    if (const auto refusal = check(root, relativePath)) {
        qCWarning(lcFileStorage).noquote() << "Refused a stored path that does not stay in its folder:"
                                           << refusalText(*refusal);
        throw UnsafePathError(*refusal);
    }
    return *StoredPath::location(root, relativePath);
}

} // namespace mivra::SafePath
