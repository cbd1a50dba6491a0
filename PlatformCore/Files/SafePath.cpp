#include "Files/SafePath.h"

#include "Infrastructure/LogCategories.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace mivra::SafePath {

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

} // namespace

UnsafePathError::UnsafePathError(Refusal refusal)
    : TracedError(QStringLiteral("UnsafePathError %1").arg(refusalText(refusal)), {})
    , m_refusal(refusal)
{
}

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
    QStringList parts;
    for (const QString &part : relativePath.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return Refusal::parentComponent;
        if (!part.isEmpty() && part != QLatin1String("."))
            parts.append(part);
    }
    if (parts.isEmpty())
        return Refusal::empty;
    if (!staysInside(root, parts))
        return Refusal::leavesRoot;
    return std::nullopt;
}

std::optional<QString> resolve(const QString &root, const QString &relativePath)
{
    if (const auto refusal = check(root, relativePath)) {
        // The path text may carry names from outside input: never logged.
        qCWarning(lcFileStorage).noquote() << "Refused a stored path that does not stay in its folder:"
                                           << refusalText(*refusal);
        return std::nullopt;
    }
    QStringList parts;
    for (const QString &part : relativePath.split(QLatin1Char('/'))) {
        if (!part.isEmpty() && part != QLatin1String("."))
            parts.append(part);
    }
    return QDir::cleanPath(root) + QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

QString resolveOrThrow(const QString &root, const QString &relativePath)
{
    if (const auto refusal = check(root, relativePath)) {
        qCWarning(lcFileStorage).noquote() << "Refused a stored path that does not stay in its folder:"
                                           << refusalText(*refusal);
        throw UnsafePathError(*refusal);
    }
    return *resolve(root, relativePath);
}

} // namespace mivra::SafePath
