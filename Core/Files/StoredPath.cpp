#include "Files/StoredPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace mivra::StoredPath {

namespace {

bool isInside(const QString &path, const QString &root)
{
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// Follows each existing component from the real root on; a link must land inside the root, and a
// link that points nowhere is refused because a write through it would land wherever it points.
bool staysInside(const QString &root, const QStringList &parts)
{
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    if (realRoot.isEmpty())
        return true; // nothing exists below a missing root, so no link can lead out
    QString current = realRoot;
    for (const QString &part : parts) {
        const QString next = current + QLatin1Char('/') + part;
        const QFileInfo info(next);
        if (info.isSymLink()) {
            const QString target = info.canonicalFilePath();
            if (target.isEmpty() || !isInside(target, realRoot))
                return false;
            current = target;
        } else if (info.exists()) {
            current = next;
        } else {
            return true; // the rest does not exist yet and holds no ".."
        }
    }
    return current != realRoot;
}

QStringList components(const QString &relativePath)
{
    QStringList parts;
    for (const QString &part : relativePath.split(QLatin1Char('/'))) {
        if (!part.isEmpty() && part != QLatin1String("."))
            parts.append(part);
    }
    return parts;
}

} // namespace

QString refusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::empty: return QStringLiteral("empty");
    case Refusal::absolute: return QStringLiteral("absolute");
    case Refusal::parentComponent: return QStringLiteral("parentComponent");
    case Refusal::invalidCharacter: return QStringLiteral("invalidCharacter");
    case Refusal::leavesRoot: return QStringLiteral("leavesRoot");
    }
    return QStringLiteral("unknown");
}

std::optional<Refusal> check(const QString &root, const QString &relativePath)
{
    if (relativePath.contains(QChar(0)))
        return Refusal::invalidCharacter;
    if (relativePath.startsWith(QLatin1Char('/')))
        return Refusal::absolute;
    if (relativePath.split(QLatin1Char('/')).contains(QLatin1String("..")))
        return Refusal::parentComponent;
    const QStringList parts = components(relativePath);
    if (parts.isEmpty())
        return Refusal::empty;
    if (!staysInside(root, parts))
        return Refusal::leavesRoot;
    return std::nullopt;
}

std::variant<QString, Refusal> locate(const QString &root, const QString &relativePath)
{
    if (const auto refusal = check(root, relativePath))
        return *refusal;
    return QDir::cleanPath(root) + QLatin1Char('/') + components(relativePath).join(QLatin1Char('/'));
}

std::optional<QString> location(const QString &root, const QString &relativePath)
{
    auto located = locate(root, relativePath);
    if (auto *path = std::get_if<QString>(&located))
        return std::move(*path);
    return std::nullopt;
}

} // namespace mivra::StoredPath
