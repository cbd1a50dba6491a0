#pragma once

#include "Database/Migration.h"

#include <QSet>
#include <QString>

#include <vector>

namespace SQLite {
class Database;
}

namespace mivra {

// Brings a database to the current schema by running the registered migrations that it has not
// recorded yet, in registration order, each exactly once.
//
// Bookkeeping: the table "schema_migrations" (identifier TEXT NOT NULL PRIMARY KEY), one row per
// applied migration. Identifiers recorded there that are not registered are ignored.
//
// Each pending migration runs with foreign-key enforcement off, inside its own transaction:
// body, "PRAGMA foreign_key_check", identifier recorded, commit; enforcement goes back on
// afterwards whatever happened. Bodies therefore must not open a transaction of their own
// (a SAVEPOINT is fine).
class DatabaseMigrator
{
public:
    // Throws std::logic_error when two migrations share an identifier or one has no body.
    explicit DatabaseMigrator(std::vector<Migration> migrations);

    const std::vector<Migration> &migrations() const { return m_migrations; }

    // True when every registered identifier is recorded. Walks the list from its first entry and
    // stops at the first unrecorded one, so a gap anywhere counts as pending.
    bool hasCompletedMigrations(SQLite::Database &db) const;

    // The identifiers recorded in the database; empty when the bookkeeping table is missing.
    QSet<QString> appliedIdentifiers(SQLite::Database &db) const;

    // Runs every pending migration. The first failure rolls that migration back and stops the run;
    // migrations committed before it stay applied.
    //
    // Throws:
    // - whatever the failing body threw, unchanged (SQLite::Exception keeps its result code);
    // - SQLite::Exception with result code SQLITE_CONSTRAINT when rows violate a foreign key after
    //   a body ran. Its what() text is exactly
    //     FOREIGN KEY constraint failed after migration "<identifier>": row <rowid> of table
    //     "<table>" refers to a missing row of "<parent>" (<count> violation(s))
    //   (on one line, one space where this comment breaks it) naming the first violation that
    //   "PRAGMA foreign_key_check" reports; <rowid> is "NULL" for a table without rowid;
    // - SQLite::Exception for a failure of the bookkeeping itself.
    void migrate(SQLite::Database &db) const;

    static const char *const bookkeepingTable;

private:
    std::vector<Migration> m_migrations;
};

} // namespace mivra
