#include "Repositories/StoredFilePayload.h"

#include "Files/StoredPath.h"
#include "Database/DatabaseRecord.h"

#include <QFile>
#include <QFileInfo>

namespace mivra::StoredFilePayload {

Error::Error(Kind kind, const QString &detail)
    : std::runtime_error(detail.toStdString())
    , m_kind(kind)
{
}

void store(DatabasePool &pool, const char *table, const QUuid &id, const QString &filesRoot)
{
    using namespace Sql;
    using namespace DatabaseRecord;
    const std::string tableName(table);
    const std::optional<QString> storagePath = pool.read([&](SQLite::Database &db) {
        return fetchOptionalText(db, "SELECT storagePath FROM " + tableName + " WHERE id = ?", {key(id)});
    });
    if (!storagePath)
        return;
    const std::optional<QString> path = StoredPath::location(filesRoot, *storagePath);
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
