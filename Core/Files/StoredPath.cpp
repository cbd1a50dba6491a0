#include "Files/StoredPath.h"

#include "Domain/Uuid.h"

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

// The components with every identifier folded into `spelling` (Uuid::toUpperText or its lower
// form); the others as they are.
QStringList spelled(const QStringList &parts, QString (*spelling)(const QUuid &))
{
    QStringList result = parts;
    for (QString &part : result) {
        if (const std::optional<QUuid> id = Uuid::fromText(part))
            part = spelling(*id);
    }
    return result;
}

QString joined(const QString &root, const QStringList &parts)
{
    return QDir::cleanPath(root) + QLatin1Char('/') + parts.join(QLatin1Char('/'));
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

QString canonical(const QString &relativePath)
{
    return spelled(components(relativePath), &Uuid::toUpperText).join(QLatin1Char('/'));
}

std::variant<QString, Refusal> locate(const QString &root, const QString &relativePath)
{
    if (const auto refusal = check(root, relativePath))
        return *refusal;
    const QStringList written = components(relativePath);
    const QStringList upper = spelled(written, &Uuid::toUpperText);
    const QStringList lower = spelled(written, &Uuid::toDatabaseText);
    if (upper == lower)
        return joined(root, written); // no identifier in it
    // What lies on disk in one of the spellings is found there (rows written elsewhere, and
    // folders made before, may spell an identifier in lower case); anything new goes under the
    // upper-case one, so a visit's files share one folder.
    for (const QStringList *parts : {&upper, &written, &lower}) {
        const QString path = joined(root, *parts);
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        if (parts != &written && !staysInside(root, *parts))
            return Refusal::leavesRoot;
        return path;
    }
    if (!staysInside(root, upper))
        return Refusal::leavesRoot;
    return joined(root, upper);
}

std::optional<QString> location(const QString &root, const QString &relativePath)
{
    auto located = locate(root, relativePath);
    if (auto *path = std::get_if<QString>(&located))
        return std::move(*path);
    return std::nullopt;
}

} // namespace mivra::StoredPath
