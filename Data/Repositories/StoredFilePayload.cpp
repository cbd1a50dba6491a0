#include "Repositories/StoredFilePayload.h"

#include "Repositories/RepositorySupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mivra::StoredFilePayload {

Error::Error(Kind kind, const QString &detail)
    : std::runtime_error(detail.toStdString())
    , m_kind(kind)
{
}

namespace {

bool isInside(const QString &root, const QString &path)
{
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path.startsWith(prefix) && path.size() > prefix.size();
}

} // namespace

std::optional<QString> resolve(const QString &root, const QString &relativePath)
{
    if (relativePath.isEmpty() || relativePath.contains(QChar(u'\0')) || QDir::isAbsolutePath(relativePath))
        return std::nullopt;
    for (const QString &component : relativePath.split(QLatin1Char('/'))) {
        if (component == QLatin1String(".."))
            return std::nullopt;
    }
    const QString cleanRoot = QDir::cleanPath(QDir(root).absolutePath());
    const QString path = QDir::cleanPath(cleanRoot + QLatin1Char('/') + relativePath);
    if (!isInside(cleanRoot, path))
        return std::nullopt;
    // A symbolic link inside the root may still point out of it.
    const QString canonicalRoot = QFileInfo(cleanRoot).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    if (!canonicalRoot.isEmpty() && !canonicalPath.isEmpty() && !isInside(canonicalRoot, canonicalPath))
        return std::nullopt;
    if (!canonicalRoot.isEmpty() && canonicalPath.isEmpty() && QFileInfo(path).isSymLink())
        return std::nullopt; // a dangling link could be pointed anywhere later
    return path;
}

void store(DatabasePool &pool, const char *table, const QUuid &id, const QString &filesRoot)
{
    using namespace RepositorySupport;
    const std::string tableName(table);
    const std::optional<QString> storagePath = pool.read([&](SQLite::Database &db) {
        return fetchOptionalText(db, "SELECT storagePath FROM " + tableName + " WHERE id = ?", {key(id)});
    });
    if (!storagePath)
        return;
    const std::optional<QString> path = resolve(filesRoot, *storagePath);
    if (!path)
        throw Error(Error::Kind::unsafePath, QStringLiteral("The stored path of %1 leaves its folder")
                                                 .arg(QString::fromStdString(tableName)));
    if (!QFileInfo::exists(*path))
        return;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(Error::Kind::unreadable, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(Error::Kind::unreadable, file.errorString());
    pool.write([&](SQLite::Database &db) {
        execute(db, "UPDATE " + tableName + " SET icloudFilePayload = ? WHERE id = ? AND storagePath = ?",
                {bytes, key(id), *storagePath});
    });
}

} // namespace mivra::StoredFilePayload
