/*
 * Copies the file a row names into that row's payload column. The stored path is read first, then
 * resolved under the files' root and opened, and only after that is the blob sized and filled.
 * store() runs the read and the write as separate pool operations, while storeWithin() does
 * everything on the caller's open transaction.
 */
#include "Repositories/StoredFilePayload.h"

#include "Files/StoredPath.h"
#include "Database/BlobHandle.h"
#include "Database/DatabasePool.h"
#include "Database/DatabaseRecord.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace mivra::StoredFilePayload {

Error::Error(Kind kind, const QString &detail)
    : std::runtime_error(detail.toStdString())
    , m_kind(kind)
{
}

namespace {

// The file a row's stored path names under `filesRoot`, opened; nothing when it does not exist.
std::unique_ptr<QFile> openPayloadSource(const std::string &tableName, const QString &filesRoot, const QString &storagePath)
{
    // An empty result means the path does not stay within the root, which is an error; a file that
    // is merely absent is answered with null below.
    const std::optional<QString> path = StoredPath::location(filesRoot, storagePath);
    if (!path)
        throw Error(Error::Kind::unsafePath, QStringLiteral("The stored path of %1 leaves its folder")
                                                 .arg(QString::fromStdString(tableName)));
    if (!QFileInfo::exists(*path))
        return nullptr;
    auto file = std::make_unique<QFile>(*path);
    if (!file->open(QIODevice::ReadOnly))
        throw Error(Error::Kind::unreadable, file->errorString());
    return file;
}

std::optional<QString> storedPathOfRow(SQLite::Database &db, const std::string &tableName, const QUuid &id)
{
    return Sql::fetchOptionalText(db, "SELECT storagePath FROM " + tableName + " WHERE id = ?", {Sql::key(id)});
}

// Room of the file's size first (SQLite writes zeros at a row's end without building them), then
// the file a piece at a time: a file of any size is never held whole.
void copyPayloadInto(SQLite::Database &db, const std::string &tableName, const QUuid &id, const QString &storagePath,
                     QFile &file)
{
    using namespace Sql;
    // The path is tested again because the row may have changed since it was read: if it now names
    // another file, no row matches and the copy is skipped. A file of 5000 bytes gets
    // zeroblob(5000), since SQLite's incremental blob writes cannot change a blob's size.
    if (execute(db, "UPDATE " + tableName + " SET icloudFilePayload = zeroblob(?) WHERE id = ? AND storagePath = ?",
                {file.size(), key(id), storagePath})
        == 0)
        return;
    // Blob handles address a row by its rowid, not by the id column.
    const qint64 rowId = fetchInteger(db, "SELECT rowid FROM " + tableName + " WHERE id = ?", {key(id)});
    BlobHandle blob(db, "main", QString::fromStdString(tableName), QStringLiteral("icloudFilePayload"), rowId,
                    BlobHandle::Access::write);
    if (!blob.fillFrom(file) || file.error() != QFileDevice::NoError)
        throw Error(Error::Kind::unreadable, file.error() != QFileDevice::NoError ? file.errorString()
                                                                                 : QStringLiteral("The file ended early"));
}

} // namespace

void store(DatabasePool &pool, const char *table, const QUuid &id, const QString &filesRoot)
{
    const std::string tableName(table);
    const std::optional<QString> storagePath = pool.read([&](SQLite::Database &db) { return storedPathOfRow(db, tableName, id); });
    if (!storagePath)
        return;
    // Opening the file before the write means a bad path or an unreadable file throws without a
    // write transaction having begun.
    const auto file = openPayloadSource(tableName, filesRoot, *storagePath);
    if (!file)
        return;
    pool.write([&](SQLite::Database &db) { copyPayloadInto(db, tableName, id, *storagePath, *file); });
}

// If the copy fails after the room was made, the new blob is already part of the caller's
// transaction, so the caller must let the Error roll that transaction back.
void storeWithin(SQLite::Database &db, const char *table, const QUuid &id, const QString &filesRoot)
{
    const std::string tableName(table);
    const std::optional<QString> storagePath = storedPathOfRow(db, tableName, id);
    if (!storagePath)
        return;
    if (const auto file = openPayloadSource(tableName, filesRoot, *storagePath))
        copyPayloadInto(db, tableName, id, *storagePath, *file);
}

} // namespace mivra::StoredFilePayload
