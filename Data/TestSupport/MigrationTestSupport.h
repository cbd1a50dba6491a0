#pragma once

#include <QString>
#include <QVariant>

#include <map>
#include <memory>

namespace SQLite {
class Database;
}

namespace mivra::test {

// A fresh in-memory database.
std::unique_ptr<SQLite::Database> openMemoryDatabase();

// A fresh in-memory database holding the final schema: a copy of one migrated once per process.
std::unique_ptr<SQLite::Database> openMigratedDatabase();

// Runs the registered migrations up to and including `identifier` (or up to, but not including,
// it) through the real migrator, so each step commits and passes the foreign-key check.
void migrateThrough(SQLite::Database &db, const QString &identifier);
void migrateBefore(SQLite::Database &db, const QString &identifier);
void migrateAll(SQLite::Database &db);

// Runs one migration's body alone, outside the migrator.
void runBody(SQLite::Database &db, const QString &identifier);

// Runs statements separated by ";" (no parameters).
void exec(SQLite::Database &db, const QString &sql);

// The first column of the first row; an invalid QVariant for NULL or no row.
QVariant scalar(SQLite::Database &db, const QString &sql);

// The SQLite type name ("text", "blob", "real", ...) of the first column of the first row.
QString typeOf(SQLite::Database &db, const QString &sql);

// One readable text per table: columns with type, NOT NULL, default and key, foreign keys and
// indexes (columns, collation, order, uniqueness, partial condition). The migrator's bookkeeping
// table and SQLite's own tables are left out.
std::map<QString, QString> describeTables(SQLite::Database &db);

} // namespace mivra::test
