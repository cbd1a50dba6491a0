#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <functional>

class QIODevice;
struct sqlite3_blob;

namespace SQLite {
class Database;
}

namespace mivra {

// One blob value of one row, read or written a piece at a time (SQLite's incremental blob I/O), so
// that a file kept in a row is never held whole in memory. Writing changes the bytes in place: the
// value's size is set when the row is written (zeroblob(size)). The handle ends when the row is
// written otherwise; open it again after such a write. Every call throws SQLite::Exception.
class BlobHandle
{
public:
    enum class Access { read, write };

    BlobHandle(SQLite::Database &db, const char *schema, const QString &table, const QString &column, qint64 rowId, Access access);
    ~BlobHandle();
    BlobHandle(const BlobHandle &) = delete;
    BlobHandle &operator=(const BlobHandle &) = delete;

    qint64 size() const;
    void read(char *into, qint64 count, qint64 offset);
    void write(const char *from, qint64 count, qint64 offset);

    // Hands the whole value to `use` a piece at a time, in order, with each piece's offset; stops
    // early when `use` answers false. Whether every piece was handed over.
    bool forEachPiece(const std::function<bool(QByteArrayView piece, qint64 offset)> &use);

    // Fills the whole value from `source` a piece at a time; false when `source` ends or fails first.
    bool fillFrom(QIODevice &source);

    // Copies the whole of `from` into `to`, which has its size.
    static void copy(BlobHandle &from, BlobHandle &to);

    // The piece moved at a time.
    static constexpr qint64 pieceSize = 1024 * 1024;

private:
    SQLite::Database &m_db;
    sqlite3_blob *m_blob = nullptr;
};

} // namespace mivra
