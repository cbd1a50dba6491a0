#include "Repositories/StoredFilePayload.h"

#include "Files/StoredPath.h"
#include "Database/BlobHandle.h"
#include "Database/DatabasePool.h"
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
    const qint64 size = file.size();
    // Room of the file's size first (SQLite writes zeros at a row's end without building them),
    // then the file a piece at a time: a file of any size is never held whole.
    pool.write([&](SQLite::Database &db) {
        if (execute(db, "UPDATE " + tableName + " SET icloudFilePayload = zeroblob(?) WHERE id = ? AND storagePath = ?",
                    {size, key(id), *storagePath})
            == 0)
            return;
        const qint64 rowId = fetchInteger(db, "SELECT rowid FROM " + tableName + " WHERE id = ?", {key(id)});
        BlobHandle blob(db, "main", QString::fromStdString(tableName), QStringLiteral("icloudFilePayload"), rowId,
                        BlobHandle::Access::write);
        if (!blob.fillFrom(file) || file.error() != QFileDevice::NoError)
            throw Error(Error::Kind::unreadable, file.error() != QFileDevice::NoError ? file.errorString()
                                                                                     : QStringLiteral("The file ended early"));
    });
}

} // namespace mivra::StoredFilePayload
