#pragma once

#include "Database/Sql.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <string>

class QTemporaryFile;

namespace SQLite {
class Database;
}

namespace mivra::FileKeepingEdit {

// SQLite builds every row it updates whole in memory, the values an UPDATE keeps included: one
// changed field of a row that holds a large file would hold the file twice over. These run an edit
// with the files of the rows it writes set aside meanwhile, a piece at a time, into one file beside
// the database; the column is NULL while the edit runs; then each file comes back a piece at a
// time into room made for it (zeroblob: SQLite writes a run of zeros at a row's end without
// building it, which is why the file column is its rows' last). Both run inside the caller's
// transaction and throw SQLite::Exception, or std::runtime_error when a file cannot be set aside or
// put back; the caller's transaction must then roll back.

// Files up to this size stay in their rows through runWhere(): an edit holds one such file twice,
// briefly, where setting it aside would write it to disk twice.
constexpr qint64 keptInPlaceUpTo = 4 * 1024 * 1024;

// Runs `edit`, a write of rows of `table` that leaves their file column `column` alone, with the
// files larger than keptInPlaceUpTo of the rows that `where` (an SQL condition on `table`, with
// `arguments`) selects set aside meanwhile. A row that `edit` deleted, or whose column it
// filled, keeps what `edit` left.
void runWhere(SQLite::Database &db, const QString &table, const QString &column, const std::string &where,
              const Sql::Arguments &arguments, const std::function<void()> &edit);

// Runs `edit`, a write of the row whose "id" is `id` that may write its column `column` as NULL
// (a whole-row update of a record that carries no file), with whatever the column holds set aside
// meanwhile (a small value in memory) and put back after, unless `edit` deleted the row or filled
// the column itself.
void runById(SQLite::Database &db, const QString &table, const QString &column, const QString &id, const std::function<void()> &edit);

// A file beside the database (on its disk) for a row's file on its way, open and locked while it
// lives, so removeLeftovers() leaves it be; removed when dropped. Throws std::runtime_error.
std::unique_ptr<QTemporaryFile> openAsideFile(SQLite::Database &db);

// Removes the files set aside beside `databasePath` that edits of a process killed mid-edit left
// ("<database file name>-aside-" and six letters); a file whose edit is still under way, in this
// process or another, is locked by it and stays. The number removed.
int removeLeftovers(const QString &databasePath);

} // namespace mivra::FileKeepingEdit
