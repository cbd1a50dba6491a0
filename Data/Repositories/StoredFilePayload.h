#pragma once

#include <QString>
#include <QUuid>

#include <optional>
#include <stdexcept>

namespace SQLite {
class Database;
}

namespace mivra {

class DatabasePool;

// Copies a stored file's bytes, exactly as they lie on disk, into its row's "icloudFilePayload"
// so synchronisation can carry them. Paths come from rows (which sync and archive imports can
// supply), so they only ever resolve inside the files' root folder.
namespace StoredFilePayload {

// A stored path that would leave its root, or a file that exists but cannot be read.
class Error : public std::runtime_error
{
public:
    enum class Kind { unsafePath, unreadable };
    Error(Kind kind, const QString &detail);
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// Reads the row's storagePath from `table` (one read), then, in one write and only into the row
// that still has that path (so bytes of a replaced file never land in a row that names another
// one), makes room of the file's size and copies the file in a piece at a time: a file of any size
// is never held whole. No row, no path or no file: nothing happens. Throws Error for an unsafe path
// or an unreadable file (nothing is written then) and the database's errors unchanged.
void store(DatabasePool &pool, const char *table, const QUuid &id, const QString &filesRoot);

// store() inside a write the caller holds (rows written in the same transaction, as an import's).
void storeWithin(SQLite::Database &db, const char *table, const QUuid &id, const QString &filesRoot);

} // namespace StoredFilePayload
} // namespace mivra
