#include "TestSupport/MigrationTestSupport.h"

#include "Database/DatabaseMigrator.h"
#include "Migrations/MigrationList.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace mivra::test {

namespace {

// Copies the list from its start to `identifier`. With migrations A, B, C and the identifier B,
// inclusive gives A, B and exclusive gives A; exclusive with A gives an empty list. An unknown
// identifier throws, so a misspelt name cannot pass for "migrate nothing" or "migrate everything".
std::vector<Migration> prefix(const QString &identifier, bool inclusive)
{
    const std::vector<Migration> &all = migrationList();
    const auto it = std::find_if(all.begin(), all.end(),
                                 [&](const Migration &migration) { return migration.identifier == identifier; });
    if (it == all.end())
        throw std::invalid_argument("unknown migration " + identifier.toStdString());
    return std::vector<Migration>(all.begin(), inclusive ? it + 1 : it);
}

// Spells out NULL, so that a column without a default still shows up in the description.
QString columnText(SQLite::Statement &statement, const char *name)
{
    const SQLite::Column column = statement.getColumn(name);
    return column.isNull() ? QStringLiteral("NULL") : QString::fromStdString(column.getString());
}

// Turns each run of whitespace into one space, so that line breaks and indentation in a
// migration's SQL do not count as a schema difference.
QString simplified(QString sql)
{
    return sql.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

} // namespace

std::unique_ptr<SQLite::Database> openMemoryDatabase()
{
    return std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
}

std::unique_ptr<SQLite::Database> openMigratedDatabase()
{
    // The first call migrates; later calls only read this database as the source of their copy.
    static const std::unique_ptr<SQLite::Database> migrated = [] {
        auto db = openMemoryDatabase();
        migrateAll(*db);
        return db;
    }();
    auto copy = openMemoryDatabase();
    // Without a page count, one step copies the whole database. The temporary Backup is destroyed
    // at the end of the statement, which finishes the backup before the copy is used.
    SQLite::Backup(*copy, *migrated).executeStep();
    // Foreign key enforcement belongs to the connection and is not stored in the database, so the
    // backup does not carry it over.
    copy->exec("PRAGMA foreign_keys = ON");
    return copy;
}

void migrateThrough(SQLite::Database &db, const QString &identifier)
{
    DatabaseMigrator(prefix(identifier, true)).migrate(db);
}

void migrateBefore(SQLite::Database &db, const QString &identifier)
{
    DatabaseMigrator(prefix(identifier, false)).migrate(db);
}

void migrateAll(SQLite::Database &db)
{
    DatabaseMigrator(migrationList()).migrate(db);
}

void runBody(SQLite::Database &db, const QString &identifier)
{
    const std::vector<Migration> upTo = prefix(identifier, true);
    // The inclusive prefix ends with the named migration and is never empty, since an unknown
    // identifier has thrown by now. The body is called without the migrator, so nothing here
    // records it as applied.
    upTo.back().body(db);
}

void exec(SQLite::Database &db, const QString &sql)
{
    db.exec(sql.toStdString());
}

QVariant scalar(SQLite::Database &db, const QString &sql)
{
    SQLite::Statement query(db, sql.toStdString());
    if (!query.executeStep())
        return {};
    // getType() tells how this value is stored, not how its column was declared, so the result
    // keeps an INTEGER 1 (qlonglong) apart from a REAL 1.0 (double).
    const SQLite::Column column = query.getColumn(0);
    switch (column.getType()) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qlonglong>(column.getInt64());
    case SQLITE_FLOAT:
        return column.getDouble();
    case SQLITE_TEXT:
        return QString::fromStdString(column.getString());
    case SQLITE_BLOB:
        // The bytes are copied, because SQLite's blob pointer does not outlive the statement.
        return QByteArray(static_cast<const char *>(column.getBlob()), column.getBytes());
    default:
        return {};
    }
}

QString typeOf(SQLite::Database &db, const QString &sql)
{
    SQLite::Statement query(db, sql.toStdString());
    // Kept apart from "null", which means that a row was found and its value is NULL; scalar()
    // returns the same invalid QVariant for both.
    if (!query.executeStep())
        return QStringLiteral("no row");
    switch (query.getColumn(0).getType()) {
    case SQLITE_INTEGER:
        return QStringLiteral("integer");
    case SQLITE_FLOAT:
        return QStringLiteral("real");
    case SQLITE_TEXT:
        return QStringLiteral("text");
    case SQLITE_BLOB:
        return QStringLiteral("blob");
    default:
        return QStringLiteral("null");
    }
}

std::map<QString, QString> describeTables(SQLite::Database &db)
{
    QStringList tables;
    {
        SQLite::Statement query(db, "SELECT name FROM sqlite_master WHERE type = 'table' "
                                    "AND name NOT LIKE 'sqlite_%' AND name != ? ORDER BY name");
        query.bind(1, DatabaseMigrator::bookkeepingTable);
        while (query.executeStep())
            tables << QString::fromStdString(query.getColumn(0).getString());
    }

    std::map<QString, QString> result;
    for (const QString &table : tables) {
        QStringList lines;
        const std::string name = table.toStdString();
        {
            SQLite::Statement columns(db, "SELECT * FROM pragma_table_info(?) ORDER BY cid");
            columns.bind(1, name);
            while (columns.executeStep()) {
                // For `id TEXT PRIMARY KEY` as the first column the line reads "column 0 id TEXT
                // null default=NULL pk=1". One arg() call fills all six places at once, so a
                // percent sign inside a default is not taken for a placeholder.
                lines << QStringLiteral("column %1 %2 %3 %4 default=%5 pk=%6")
                             .arg(columnText(columns, "cid"), columnText(columns, "name"), columnText(columns, "type"),
                                  columnText(columns, "notnull") == QLatin1String("1") ? QStringLiteral("NOT NULL")
                                                                                       : QStringLiteral("null"),
                                  columnText(columns, "dflt_value"), columnText(columns, "pk"));
            }
        }
        {
            SQLite::Statement keys(db, "SELECT * FROM pragma_foreign_key_list(?) ORDER BY id, seq");
            keys.bind(1, name);
            QStringList foreignKeys;
            while (keys.executeStep()) {
                foreignKeys << QStringLiteral("foreign key %1 -> %2(%3) on delete %4 on update %5")
                                   .arg(columnText(keys, "from"), columnText(keys, "table"), columnText(keys, "to"),
                                        columnText(keys, "on_delete"), columnText(keys, "on_update"));
            }
            // Key ids depend on the order in which the constraints were declared; sorting the
            // finished lines takes that order out of the comparison.
            foreignKeys.sort();
            lines << foreignKeys;
        }
        {
            // Origin 'c' selects indexes made by CREATE INDEX and leaves out those SQLite creates
            // itself for UNIQUE and PRIMARY KEY constraints.
            SQLite::Statement indexes(db, "SELECT name, \"unique\", partial FROM pragma_index_list(?) "
                                          "WHERE origin = 'c' ORDER BY name");
            indexes.bind(1, name);
            while (indexes.executeStep()) {
                const QString index = columnText(indexes, "name");
                QStringList keyColumns;
                // The key = 1 filter drops the extra columns, such as the rowid, that SQLite
                // appends to an index entry.
                SQLite::Statement info(db, "SELECT * FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno");
                info.bind(1, index.toStdString());
                while (info.executeStep()) {
                    keyColumns << QStringLiteral("%1 %2 %3")
                                      .arg(columnText(info, "name"), columnText(info, "coll"),
                                           columnText(info, "desc") == QLatin1String("1") ? QStringLiteral("DESC")
                                                                                           : QStringLiteral("ASC"));
                }
                QString condition;
                if (columnText(indexes, "partial") == QLatin1String("1")) {
                    SQLite::Statement sql(db, "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?");
                    sql.bind(1, index.toStdString());
                    if (sql.executeStep()) {
                        const QString text = QString::fromStdString(sql.getColumn(0).getString());
                        const qsizetype where = text.lastIndexOf(QLatin1String("WHERE"), -1, Qt::CaseInsensitive);
                        condition = simplified(text.mid(where + 5));
                    }
                }
                lines << QStringLiteral("index %1 unique=%2 (%3)%4")
                             .arg(index, columnText(indexes, "unique"), keyColumns.join(QStringLiteral(", ")),
                                  condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition);
            }
        }
        result[table] = lines.join(QLatin1Char('\n'));
    }
    return result;
}

} // namespace mivra::test
