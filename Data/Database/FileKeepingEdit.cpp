/*
 * Moves the column values of chosen rows out of the way of an edit and puts them back after it.
 * runWhere and runById both go through keepAside, which lists the values, copies large files into
 * one aside file, sets the column to NULL, runs the edit and refills the rows that are still
 * empty. The lock taken in openAsideFile is what removeLeftovers tests before it deletes a file.
 */
#include "Database/FileKeepingEdit.h"

#include "Database/BlobHandle.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace mivra::FileKeepingEdit {

namespace {

// Doubles inner quotes so that the name stays one SQL identifier: `a"b` becomes `"a""b"`.
QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// "<database file name>-aside-" and QTemporaryFile's six letters.
QString asidePrefix(const QFileInfo &database)
{
    return database.fileName() + QStringLiteral("-aside-");
}

// Beside the database, on its disk: the system's temporary folder may be memory.
QString asideTemplate(SQLite::Database &db)
{
    const QString path = QString::fromStdString(db.getFilename());
    if (path.isEmpty())
        return QDir(QDir::tempPath()).filePath(QStringLiteral("mivra-files-aside-XXXXXX"));
    const QFileInfo info(path);
    return info.dir().filePath(asidePrefix(info) + QStringLiteral("XXXXXX"));
}

// One row's value set aside: a file lies in the aside file at `offset`; any other value is held.
struct SetAside {
    // Rows are found again by this after the edit, so the edit must leave rowids unchanged.
    qint64 rowId = 0;
    // Empty means that the bytes are in the aside file, `size` of them from `offset`.
    std::optional<DatabaseValue> value;
    qint64 offset = 0;
    qint64 size = 0;
};

[[noreturn]] void failAside(const QTemporaryFile &aside, const char *what)
{
    throw std::runtime_error(std::string(what) + ": " + aside.errorString().toStdString());
}

} // namespace

namespace {

// Sets aside the values of `column` in the rows `where` selects: files larger than `inMemoryUpTo`
// into the aside file, other values (other kinds, smaller files) held in memory; with
// `onlyFilesAbove`, only files larger than that, the rest left in their rows.
void keepAside(SQLite::Database &db, const QString &table, const QString &column, const std::string &where,
               const Sql::Arguments &arguments, const std::function<void()> &edit, std::optional<qint64> onlyFilesAbove)
{
    const QString from = quotedName(table);
    const QString to = quotedName(column);
    const qint64 inMemoryUpTo = BlobHandle::pieceSize;
    std::vector<SetAside> kept;
    {
        const QString which = onlyFilesAbove ? QStringLiteral("typeof(%1) = 'blob' AND length(%1) > %2").arg(to).arg(*onlyFilesAbove)
                                             : QStringLiteral("%1 IS NOT NULL").arg(to);
        // Column 3 is NULL for a file above the limit, so the listing does not hand over its
        // bytes. `from`, `which` and `where` go in with one arg() call, so a percent sign and
        // digit inside `where` is not taken for a placeholder. The brackets keep an OR in `where`
        // from getting past `which`.
        SQLite::Statement query(db, QStringLiteral("SELECT rowid, typeof(%1) = 'blob' AND length(%1) > %2, length(%1),"
                                                   " CASE WHEN typeof(%1) <> 'blob' OR length(%1) <= %2 THEN %1 END"
                                                   " FROM %3 WHERE %4 AND (%5)")
                                            .arg(to)
                                            .arg(inMemoryUpTo)
                                            .arg(from, which, QString::fromStdString(where))
                                            .toStdString());
        Sql::bindAll(query, arguments);
        while (query.executeStep()) {
            SetAside row;
            row.rowId = query.getColumn(0).getInt64();
            const SQLite::Column value = query.getColumn(3);
            // The flag is tested first because a large file's column 3 is NULL. Both forms of
            // `which` leave out NULL values, so what reaches the last branch is text.
            if (query.getColumn(1).getInt() != 0)
                row.size = query.getColumn(2).getInt64();
            else if (value.isBlob())
                row.value = QByteArray(static_cast<const char *>(value.getBlob()), value.getBytes());
            else if (value.isInteger())
                row.value = qint64(value.getInt64());
            else if (value.isFloat())
                row.value = value.getDouble();
            else
                row.value = QString::fromStdString(value.getString());
            kept.push_back(std::move(row));
        }
    }
    if (kept.empty()) {
        edit();
        return;
    }

    std::unique_ptr<QTemporaryFile> asideFile;
    qint64 end = 0;
    for (SetAside &row : kept) {
        if (row.value)
            continue;
        if (!asideFile)
            asideFile = openAsideFile(db);
        QTemporaryFile &aside = *asideFile;
        BlobHandle blob(db, "main", table, column, row.rowId, BlobHandle::Access::read);
        // Files lie end to end: sizes of 5,000,000 and 6,000,000 bytes get offsets 0 and
        // 5,000,000.
        row.offset = end;
        const bool written = blob.forEachPiece([&aside](QByteArrayView piece, qint64) {
            return aside.write(piece.data(), piece.size()) == piece.size();
        });
        if (!written)
            failAside(aside, "the file of a row could not be set aside");
        end += row.size;
    }
    // Buffered bytes go out now, so a failed write shows before a column is emptied.
    if (asideFile && !asideFile->flush())
        failAside(*asideFile, "the file of a row could not be set aside");
    const std::string emptying = QStringLiteral("UPDATE %1 SET %2 = NULL WHERE rowid = ?").arg(from, to).toStdString();
    for (const SetAside &row : kept)
        Sql::execute(db, emptying, {row.rowId});

    // If this throws, the columns stay NULL and the aside file is dropped, so only the caller's
    // rollback brings the values back.
    edit();

    SQLite::Statement stillEmpty(db, QStringLiteral("SELECT %1 IS NULL FROM %2 WHERE rowid = ?").arg(to, from).toStdString());
    const std::string put = QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(from, to).toStdString();
    const std::string room = QStringLiteral("UPDATE %1 SET %2 = zeroblob(?) WHERE rowid = ?").arg(from, to).toStdString();
    for (const SetAside &row : kept) {
        stillEmpty.bind(1, static_cast<int64_t>(row.rowId));
        // A deleted row gives no step and a filled column gives 0; both count as not empty.
        const bool empty = stillEmpty.executeStep() && stillEmpty.getColumn(0).getInt() != 0;
        // SQLite refuses to bind a statement that has been stepped and not reset.
        stillEmpty.reset();
        if (!empty)
            continue; // deleted, or given a value of its own
        if (row.value) {
            Sql::execute(db, put, {*row.value, row.rowId});
            continue;
        }
        // SQLite's incremental writes cannot change a blob's length, so the room gets the file's
        // full size first.
        Sql::execute(db, room, {row.size, row.rowId});
        BlobHandle blob(db, "main", table, column, row.rowId, BlobHandle::Access::write);
        if (!asideFile->seek(row.offset) || !blob.fillFrom(*asideFile))
            failAside(*asideFile, "the file of a row could not be put back");
    }
}

} // namespace

std::unique_ptr<QTemporaryFile> openAsideFile(SQLite::Database &db)
{
    auto aside = std::make_unique<QTemporaryFile>(asideTemplate(db));
    // Locked while in use: a leftover is known by nobody holding its lock.
    if (!aside->open() || ::flock(aside->handle(), LOCK_EX | LOCK_NB) != 0)
        failAside(*aside, "a file beside the database could not be made");
    return aside;
}

int removeLeftovers(const QString &databasePath)
{
    const QFileInfo database(databasePath);
    const QDir folder = database.dir();
    const QString prefix = asidePrefix(database);
    int removed = 0;
    for (const QString &name : folder.entryList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = folder.filePath(name);
        // A symbolic link fails to open under O_NOFOLLOW and is skipped. An flock() lock belongs
        // to one opening of a file, so this separate opening is refused the lock even when the
        // holder is this same process.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // An edit under way (of this process or another) holds its file's lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && QFile::remove(path))
            ++removed;
        ::close(fd);
    }
    return removed;
}

void runWhere(SQLite::Database &db, const QString &table, const QString &column, const std::string &where,
              const Sql::Arguments &arguments, const std::function<void()> &edit)
{
    // The limit itself stays in place: a blob of 4,194,304 bytes is left in its row, one of
    // 4,194,305 is set aside.
    keepAside(db, table, column, where, arguments, edit, keptInPlaceUpTo);
}

void runById(SQLite::Database &db, const QString &table, const QString &column, const QString &id, const std::function<void()> &edit)
{
    // No limit is passed, so small files, text and numbers are kept too; the edit may write NULL
    // over them.
    keepAside(db, table, column, "\"id\" = ?", {id}, edit, std::nullopt);
}

} // namespace mivra::FileKeepingEdit
