#include "Files/SafePath.h"

#include "Infrastructure/LogCategories.h"

namespace mivra::SafePath {

UnsafePathError::UnsafePathError(Refusal refusal)
    : TracedError(QStringLiteral("UnsafePathError %1").arg(refusalText(refusal)), {})
    , m_refusal(refusal)
{
}

namespace {

// The location, or nothing when the path is refused, which is logged without the path's text: it
// may carry names from outside input.
std::optional<QString> located(const QString &root, const QString &relativePath, std::optional<Refusal> &refusal)
{
    auto result = StoredPath::locate(root, relativePath);
    if (auto *path = std::get_if<QString>(&result))
        return std::move(*path);
    refusal = std::get<Refusal>(result);
    qCWarning(lcFileStorage).noquote() << "Refused a stored path that does not stay in its folder:" << refusalText(*refusal);
    return std::nullopt;
}

} // namespace

std::optional<QString> resolve(const QString &root, const QString &relativePath)
{
    std::optional<Refusal> refusal;
    return located(root, relativePath, refusal);
}

QString resolveOrThrow(const QString &root, const QString &relativePath)
{
    std::optional<Refusal> refusal;
    if (auto location = located(root, relativePath, refusal))
        return std::move(*location);
    throw UnsafePathError(*refusal);
}

} // namespace mivra::SafePath
