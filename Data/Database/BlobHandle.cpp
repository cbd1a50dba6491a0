/*
 * Wraps one open SQLite blob: the constructor opens it, reads and writes go straight to SQLite's
 * incremental blob calls, and the destructor closes it. The whole-value loops take their end from
 * size() and move the bytes through one buffer of at most pieceSize. copy joins one handle's loop
 * to the other's write. The connection must outlive the handle, because errors are read from it.
 */
#include "Database/BlobHandle.h"

#include <QByteArray>
#include <QIODevice>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <algorithm>

namespace mivra {

BlobHandle::BlobHandle(SQLite::Database &db, const char *schema, const QString &table, const QString &column, qint64 rowId,
                       Access access)
    : m_db(db)
{
    const QByteArray tableName = table.toUtf8();
    const QByteArray columnName = column.toUtf8();
    const int opened = sqlite3_blob_open(db.getHandle(), schema, tableName.constData(), columnName.constData(), rowId,
                                         access == Access::write ? 1 : 0, &m_blob);
    // A constructor that throws gets no destructor call, so the handle has to be closed here.
    if (opened != SQLITE_OK) {
        sqlite3_blob_close(m_blob); // frees what a failed open left
        m_blob = nullptr;
        throw SQLite::Exception(db.getHandle(), opened);
    }
}

BlobHandle::~BlobHandle()
{
    sqlite3_blob_close(m_blob);
}

qint64 BlobHandle::size() const
{
    return sqlite3_blob_bytes(m_blob);
}

void BlobHandle::read(char *into, qint64 count, qint64 offset)
{
    const int result = sqlite3_blob_read(m_blob, into, int(count), int(offset));
    if (result != SQLITE_OK)
        throw SQLite::Exception(m_db.getHandle(), result);
}

void BlobHandle::write(const char *from, qint64 count, qint64 offset)
{
    const int result = sqlite3_blob_write(m_blob, from, int(count), int(offset));
    if (result != SQLITE_OK)
        throw SQLite::Exception(m_db.getHandle(), result);
}

bool BlobHandle::forEachPiece(const std::function<bool(QByteArrayView piece, qint64 offset)> &use)
{
    const qint64 total = size();
    QByteArray piece(qsizetype(std::min(pieceSize, total)), Qt::Uninitialized);
    // A value of 2.5 MiB comes as 1, 1 and 0.5 MiB at offsets 0, 1 and 2 MiB. An empty value never
    // enters the loop and counts as handed over.
    for (qint64 offset = 0; offset < total; offset += piece.size()) {
        const qint64 count = std::min<qint64>(piece.size(), total - offset);
        read(piece.data(), count, offset);
        // The view points into the buffer that the next round overwrites, so `use` must copy what
        // it keeps.
        if (!use(QByteArrayView(piece.constData(), count), offset))
            return false;
    }
    return true;
}

bool BlobHandle::fillFrom(QIODevice &source)
{
    const qint64 total = size();
    QByteArray piece(qsizetype(std::min(pieceSize, total)), Qt::Uninitialized);
    for (qint64 offset = 0; offset < total;) {
        const qint64 count = source.read(piece.data(), std::min<qint64>(piece.size(), total - offset));
        // A device may deliver less than asked, so the offset advances by what came. Pieces
        // written before a failure stay in the value.
        if (count <= 0)
            return false;
        write(piece.constData(), count, offset);
        offset += count;
    }
    return true;
}

void BlobHandle::copy(BlobHandle &from, BlobHandle &to)
{
    from.forEachPiece([&to](QByteArrayView piece, qint64 offset) {
        to.write(piece.data(), piece.size(), offset);
        return true;
    });
}

} // namespace mivra
