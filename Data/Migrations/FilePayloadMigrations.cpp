// Where a row keeps its file.
#include "Migrations/MigrationBodies.h"

#include "Migrations/MigrationProgress.h"
#include "Migrations/MigrationSteps.h"

#include "Database/BlobHandle.h"
#include "Database/Sql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QScopeGuard>
#include <QStringList>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace mivra::migrations {

namespace {

const QString payloadColumn = QStringLiteral("icloudFilePayload");

bool payloadIsLast(SQLite::Database &db, const QString &table)
{
    return Sql::fetchOptionalText(db, "SELECT name FROM pragma_table_info(?) ORDER BY cid DESC LIMIT 1", {table})
        == payloadColumn;
}

struct HeldPayload {
    qint64 rowId = 0;
    qint64 size = 0;
};

// Copies one row's file from `fromTable` to the row `toRowId` of `toTable`, whose value has been
// made its size, a piece at a time.
void copyPayload(SQLite::Database &db, const QString &fromTable, const QString &fromColumn, qint64 fromRowId,
                 const QString &toTable, const QString &toColumn, qint64 toRowId)
{
    BlobHandle from(db, "main", fromTable, fromColumn, fromRowId, BlobHandle::Access::read);
    BlobHandle to(db, "main", toTable, toColumn, toRowId, BlobHandle::Access::write);
    BlobHandle::copy(from, to);
}

// This connection's change capture, when sync is on: the move changes no record. The database
// installs it again once the migrations are done.
void dropCaptureOf(SQLite::Database &db, const QString &table)
{
    for (const QString &trigger : Sql::fetchTexts(db, "SELECT name FROM sqlite_temp_master WHERE type = 'trigger' AND tbl_name = ?",
                                                  {table}))
        db.exec(QStringLiteral("DROP TRIGGER temp.\"%1\"").arg(trigger).toStdString());
}

// The log holds one step at a time: copied back into the database and emptied after each file.
void emptyLog(SQLite::Database &db)
{
    SQLite::Statement checkpoint(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    while (checkpoint.executeStep()) {
    }
}

void movePayloadLast(SQLite::Database &db, const QString &table)
{
    if (payloadIsLast(db, table))
        return;
    const QString quoted = QStringLiteral("\"%1\"").arg(table);
    dropCaptureOf(db, table);

    // Other kinds of value (none is stored there by the application) move as they are.
    Sql::execute(db, QStringLiteral("CREATE TABLE mivra_payloads_aside (rowId INTEGER PRIMARY KEY, payload)"));
    Sql::execute(db, QStringLiteral("INSERT INTO mivra_payloads_aside (rowId, payload) SELECT rowid, icloudFilePayload FROM %1"
                                    " WHERE icloudFilePayload IS NOT NULL AND typeof(icloudFilePayload) <> 'blob'")
                         .arg(quoted));
    std::vector<HeldPayload> files;
    {
        SQLite::Statement query(db, QStringLiteral("SELECT rowid, length(icloudFilePayload) FROM %1"
                                                   " WHERE typeof(icloudFilePayload) = 'blob'")
                                        .arg(quoted)
                                        .toStdString());
        while (query.executeStep())
            files.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64()});
    }
    // Each file goes aside before the next, so the space one leaves serves the next one.
    for (const HeldPayload &file : files) {
        Sql::execute(db, "INSERT INTO mivra_payloads_aside (rowId, payload) VALUES (?, zeroblob(?))", {file.rowId, file.size});
        copyPayload(db, table, payloadColumn, file.rowId, QStringLiteral("mivra_payloads_aside"), QStringLiteral("payload"), file.rowId);
        Sql::execute(db, QStringLiteral("UPDATE %1 SET icloudFilePayload = NULL WHERE rowid = ?").arg(quoted), {file.rowId});
    }
    Sql::execute(db, QStringLiteral("UPDATE %1 SET icloudFilePayload = NULL").arg(quoted));
    db.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN icloudFilePayload").arg(quoted).toStdString());
    db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN icloudFilePayload BLOB").arg(quoted).toStdString());
    for (const HeldPayload &file : files) {
        Sql::execute(db, QStringLiteral("UPDATE %1 SET icloudFilePayload = zeroblob(?) WHERE rowid = ?").arg(quoted),
                     {file.size, file.rowId});
        copyPayload(db, QStringLiteral("mivra_payloads_aside"), QStringLiteral("payload"), file.rowId, table, payloadColumn, file.rowId);
        Sql::execute(db, "DELETE FROM mivra_payloads_aside WHERE rowId = ?", {file.rowId});
    }
    Sql::execute(db, QStringLiteral("UPDATE %1 SET icloudFilePayload = (SELECT payload FROM mivra_payloads_aside AS a"
                                    " WHERE a.rowId = %1.rowid) WHERE rowid IN (SELECT rowId FROM mivra_payloads_aside)")
                         .arg(quoted));
    db.exec("DROP TABLE mivra_payloads_aside");
}

QString asideTableOf(const QString &table)
{
    return QStringLiteral("mivra_files_aside_%1").arg(table);
}

bool tableExists(SQLite::Database &db, const QString &name)
{
    return Sql::fetchInteger(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {name}) != 0;
}

// What movePayloadLastInSteps() has left to do for `table`: files, and bytes to move (a file in
// its row moves aside and back, one set aside only back).
std::pair<qint64, qint64> workLeft(SQLite::Database &db, const QString &table)
{
    const QString aside = asideTableOf(table);
    const bool asideExists = tableExists(db, aside);
    std::pair<qint64, qint64> left{0, 0};
    const auto add = [&](const QString &sql, qint64 times) {
        SQLite::Statement query(db, sql.toStdString());
        if (query.executeStep()) {
            left.first += query.getColumn(0).getInt64();
            left.second += times * query.getColumn(1).getInt64();
        }
    };
    if (!payloadIsLast(db, table))
        add(QStringLiteral("SELECT count(*), IFNULL(sum(length(icloudFilePayload)), 0) FROM \"%1\" WHERE typeof(icloudFilePayload) = 'blob'")
                .arg(table),
            2);
    if (asideExists)
        add(QStringLiteral("SELECT count(*), IFNULL(sum(CASE WHEN typeof(payload) = 'blob' THEN length(payload) END), 0) FROM \"%1\"").arg(aside), 1);
    return left;
}

// The same move in steps, each file in a transaction of its own, so that neither the log nor the
// free disk it needs grows with the practice's files, and a run cut short goes on where it stopped:
// the files wait in a table of their own (kept in the database, so nothing is lost in between)
// while the column moves, which the table's presence marks.
void movePayloadLastInSteps(SQLite::Database &db, const QString &table)
{
    const QString quoted = QStringLiteral("\"%1\"").arg(table);
    const QString aside = asideTableOf(table);
    const auto asideExists = [&] { return tableExists(db, aside); };
    MigrationProgress &progress = MigrationProgress::shared();
    if (payloadIsLast(db, table) && !asideExists())
        return;
    dropCaptureOf(db, table);
    const auto count = [&db](const QString &sql) { return Sql::fetchInteger(db, sql.toStdString()); };
    const qint64 inRows = count(QStringLiteral("SELECT count(*) FROM %1 WHERE typeof(icloudFilePayload) = 'blob'").arg(quoted));
    const qint64 setAside = asideExists() ? count(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(aside)) : 0;
    if (inRows + setAside > 0)
        qCInfo(MigrationSteps::log()).noquote() << "Moving the file column of" << table << "to its rows' end, a file at a time:" << inRows
                                                << "files in their rows," << setAside << "set aside";
    if (!payloadIsLast(db, table)) {
        if (!asideExists())
            Sql::execute(db, QStringLiteral("CREATE TABLE \"%1\" (rowId INTEGER PRIMARY KEY, payload)").arg(aside));
        for (qint64 after = std::numeric_limits<qint64>::min();;) {
            HeldPayload file;
            {
                SQLite::Statement next(db, QStringLiteral("SELECT rowid, length(icloudFilePayload) FROM %1"
                                                          " WHERE rowid > ? AND typeof(icloudFilePayload) = 'blob' ORDER BY rowid LIMIT 1")
                                               .arg(quoted)
                                               .toStdString());
                next.bind(1, static_cast<int64_t>(after));
                if (!next.executeStep())
                    break;
                file = {next.getColumn(0).getInt64(), next.getColumn(1).getInt64()};
                after = file.rowId;
            }
            SQLite::Transaction step(db);
            Sql::execute(db, QStringLiteral("INSERT INTO \"%1\" (rowId, payload) VALUES (?, zeroblob(?))").arg(aside),
                         {file.rowId, file.size});
            copyPayload(db, table, payloadColumn, file.rowId, aside, QStringLiteral("payload"), file.rowId);
            Sql::execute(db, QStringLiteral("UPDATE %1 SET icloudFilePayload = NULL WHERE rowid = ?").arg(quoted), {file.rowId});
            step.commit();
            emptyLog(db);
            progress.advance(0, file.size);
        }
        // Other kinds of value (none is stored there by the application) move as they are.
        SQLite::Transaction move(db);
        Sql::execute(db, QStringLiteral("INSERT INTO \"%1\" (rowId, payload) SELECT rowid, icloudFilePayload FROM %2"
                                        " WHERE icloudFilePayload IS NOT NULL")
                             .arg(aside, quoted));
        Sql::execute(db, QStringLiteral("UPDATE %1 SET icloudFilePayload = NULL").arg(quoted));
        db.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN icloudFilePayload").arg(quoted).toStdString());
        db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN icloudFilePayload BLOB").arg(quoted).toStdString());
        move.commit();
        emptyLog(db);
    }
    for (;;) {
        qint64 rowId = 0;
        std::optional<qint64> size;
        {
            SQLite::Statement next(db, QStringLiteral("SELECT rowId, typeof(payload) = 'blob', length(payload) FROM \"%1\" LIMIT 1")
                                           .arg(aside)
                                           .toStdString());
            if (!next.executeStep())
                break;
            rowId = next.getColumn(0).getInt64();
            if (next.getColumn(1).getInt() != 0)
                size = next.getColumn(2).getInt64();
        }
        SQLite::Transaction step(db);
        if (!size) {
            Sql::execute(db, QStringLiteral("UPDATE %1 SET icloudFilePayload = (SELECT payload FROM \"%2\" WHERE rowId = ?1)"
                                            " WHERE rowid = ?1")
                                 .arg(quoted, aside),
                         {rowId});
        } else if (Sql::execute(db, QStringLiteral("UPDATE %1 SET icloudFilePayload = zeroblob(?) WHERE rowid = ?").arg(quoted),
                                {*size, rowId})
                   > 0) {
            copyPayload(db, aside, QStringLiteral("payload"), rowId, table, payloadColumn, rowId);
        }
        Sql::execute(db, QStringLiteral("DELETE FROM \"%1\" WHERE rowId = ?").arg(aside), {rowId});
        step.commit();
        emptyLog(db);
        progress.advance(1, size.value_or(0));
    }
    db.exec(QStringLiteral("DROP TABLE \"%1\"").arg(aside).toStdString());
}

} // namespace

// A file received by sync goes into its row a piece at a time. SQLite builds each row in memory
// whole, except a value of zeros at the row's very end, which it writes on disk directly: with the
// file's column in the middle of the row, writing it held the file's size in memory twice. The
// column moves to the end of its rows (its files moved aside and back, a piece at a time, so the
// move holds no file whole either).
void migration20261216FilePayloadsLastSteps(SQLite::Database &db)
{
    const QStringList tables{QStringLiteral("visit_attachments"), QStringLiteral("insurance_invoices")};
    qint64 files = 0;
    qint64 work = 0;
    for (const QString &table : tables) {
        const auto [tableFiles, tableWork] = workLeft(db, table);
        files += tableFiles;
        work += tableWork;
    }
    MigrationProgress &progress = MigrationProgress::shared();
    // Shown while the database opens: with many large files the move takes minutes.
    if (files > 0)
        progress.begin(files, work);
    const auto ended = qScopeGuard([&progress] { progress.end(); });
    for (const QString &table : tables)
        movePayloadLastInSteps(db, table);
}

// What the steps left to do, which is nothing once they ran: the move in one transaction.
void migration20261216FilePayloadsLast(SQLite::Database &db)
{
    movePayloadLast(db, QStringLiteral("visit_attachments"));
    movePayloadLast(db, QStringLiteral("insurance_invoices"));
}

} // namespace mivra::migrations
