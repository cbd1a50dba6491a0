/*
 * Compares the registered migrations with the identifiers stored in the database and runs the
 * difference, one transaction per migration. The constructor checks the list up front, so the
 * other methods can rely on callable bodies and unique identifiers. migrate() creates the
 * bookkeeping table, while the two queries only read and also work on a database that was never
 * migrated.
 */
#include "Database/DatabaseMigrator.h"

#include "Database/DatabaseLog.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <stdexcept>

namespace mivra {

const char *const DatabaseMigrator::bookkeepingTable = "schema_migrations";

namespace {

bool bookkeepingTableExists(SQLite::Database &db)
{
    // Asked first because selecting from a missing table would throw instead of giving no rows.
    SQLite::Statement query(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.bind(1, DatabaseMigrator::bookkeepingTable);
    return query.executeStep();
}

// Throws the documented constraint error when any row violates a foreign key.
void checkForeignKeys(SQLite::Database &db, const QString &identifier)
{
    SQLite::Statement check(db, "PRAGMA foreign_key_check");
    int count = 0;
    std::string table;
    std::string rowid;
    std::string parent;
    while (check.executeStep()) {
        if (count == 0) {
            table = check.getColumn(0).getString();
            rowid = check.getColumn(1).isNull() ? std::string("NULL") : check.getColumn(1).getString();
            parent = check.getColumn(2).getString();
        }
        // Counting goes on past the first row, since the message names one violation but gives the
        // total.
        ++count;
    }
    if (count == 0)
        return;
    const std::string message = "FOREIGN KEY constraint failed after migration \"" + identifier.toStdString()
        + "\": row " + rowid + " of table \"" + table + "\" refers to a missing row of \"" + parent + "\" ("
        + std::to_string(count) + " violation(s))";
    throw SQLite::Exception(message, SQLITE_CONSTRAINT);
}

} // namespace

DatabaseMigrator::DatabaseMigrator(std::vector<Migration> migrations)
    : m_migrations(std::move(migrations))
{
    QSet<QString> seen;
    for (const Migration &migration : m_migrations) {
        if (!migration.body)
            throw std::logic_error("migration without body: " + migration.identifier.toStdString());
        if (seen.contains(migration.identifier))
            throw std::logic_error("migration registered twice: " + migration.identifier.toStdString());
        seen.insert(migration.identifier);
    }
}

QSet<QString> DatabaseMigrator::appliedIdentifiers(SQLite::Database &db) const
{
    QSet<QString> applied;
    if (!bookkeepingTableExists(db))
        return applied;
    SQLite::Statement query(db, std::string("SELECT identifier FROM ") + bookkeepingTable);
    while (query.executeStep())
        applied.insert(QString::fromStdString(query.getColumn(0).getString()));
    return applied;
}

bool DatabaseMigrator::hasCompletedMigrations(SQLite::Database &db) const
{
    const QSet<QString> applied = appliedIdentifiers(db);
    // With a, b and c registered and only a and c recorded, this answers false at b; migrate()
    // would then run b alone. An empty list answers true.
    for (const Migration &migration : m_migrations) {
        if (!applied.contains(migration.identifier))
            return false;
    }
    return true;
}

void DatabaseMigrator::migrate(SQLite::Database &db) const
{
    db.exec(std::string("CREATE TABLE IF NOT EXISTS ") + bookkeepingTable
            + " (identifier TEXT NOT NULL PRIMARY KEY)");
    // One snapshot is enough for the whole run: identifiers are unique, so no migration recorded
    // below comes up again.
    const QSet<QString> applied = appliedIdentifiers(db);

    for (const Migration &migration : m_migrations) {
        if (applied.contains(migration.identifier))
            continue;
        // The pragma is a no-op inside a transaction, so it is switched before the transaction opens.
        db.exec("PRAGMA foreign_keys = OFF");
        try {
            // Runs before the transaction opens, so whatever it commits survives a failing body.
            // It also runs again on the next attempt, because the identifier was not recorded.
            if (migration.steps)
                migration.steps(db);
            SQLite::Transaction transaction(db);
            migration.body(db);
            // Enforcement is off while the body runs, so broken references show up only here. The
            // check covers the whole database, and throwing before the commit undoes the body.
            checkForeignKeys(db, migration.identifier);
            // Recorded in the body's own transaction, so the change and its record are kept or
            // lost together.
            SQLite::Statement record(db, std::string("INSERT INTO ") + bookkeepingTable + " (identifier) VALUES (?)");
            record.bind(1, migration.identifier.toStdString());
            record.exec();
            transaction.commit();
        } catch (...) {
            // The transaction's destructor has rolled back; enforcement comes back on regardless.
            try {
                // Has its own handler so that an error here cannot replace the migration's error,
                // which is rethrown below.
                db.exec("PRAGMA foreign_keys = ON");
            } catch (const std::exception &error) {
                qCWarning(lcDatabase, "Could not turn foreign keys back on after a failed migration: %s", error.what());
            }
            throw;
        }
        db.exec("PRAGMA foreign_keys = ON");
    }
}

} // namespace mivra
