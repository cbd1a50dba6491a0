/*
 * Runs SQL on a connection the caller owns, converting between Qt values and SQLite's storage
 * types. execute() and fetchTexts() each prepare a new statement and fill it through bindAll();
 * the column lookups are built on fetchTexts().
 */
#include "Sync/SqlSupport.h"

#include "Database/DatabaseDate.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

namespace mivra::SqlSupport {

void bindAll(SQLite::Statement &statement, const std::vector<Value> &arguments)
{
    // SQLite numbers parameters from 1. A NULL takes a position too: {NULL, 5} binds NULL at 1 and
    // 5 at 2.
    int index = 1;
    for (const Value &value : arguments) {
        if (std::holds_alternative<std::monostate>(value)) {
            statement.bind(index);
        } else if (const auto *integer = std::get_if<qint64>(&value)) {
            statement.bind(index, static_cast<int64_t>(*integer));
        } else if (const auto *real = std::get_if<double>(&value)) {
            statement.bind(index, *real);
        } else if (const auto *textValue = std::get_if<QString>(&value)) {
            statement.bind(index, textValue->toStdString());
        } else if (const auto *blob = std::get_if<QByteArray>(&value)) {
            statement.bind(index, blob->constData(), static_cast<int>(blob->size()));
        }
        ++index;
    }
}

int execute(SQLite::Database &db, const QString &sql, const std::vector<Value> &arguments)
{
    SQLite::Statement statement(db, sql.toStdString());
    bindAll(statement, arguments);
    // exec() throws when the statement yields a row, so a SELECT belongs in fetchTexts().
    return statement.exec();
}

QStringList fetchTexts(SQLite::Database &db, const QString &sql, const std::vector<Value> &arguments)
{
    SQLite::Statement statement(db, sql.toStdString());
    bindAll(statement, arguments);
    QStringList result;
    while (statement.executeStep()) {
        if (const auto value = optionalText(statement.getColumn(0)))
            result.append(*value);
    }
    return result;
}

bool tableExists(SQLite::Database &db, const QString &table)
{
    return db.tableExists(table.toStdString());
}

QStringList columnNames(SQLite::Database &db, const QString &table)
{
    return fetchTexts(db, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
}

bool hasColumn(SQLite::Database &db, const QString &table, const QString &column)
{
    // This comparison is case-sensitive, unlike SQLite's own, so the name must be spelled as in
    // the schema.
    return columnNames(db, table).contains(column);
}

QString dateText(const QDateTime &moment)
{
    return DatabaseDate::toText(moment);
}

std::optional<QDateTime> readDate(const SQLite::Column &column)
{
    return DatabaseDate::fromColumn(column);
}

Value readValue(const SQLite::Column &column)
{
    // The type is that of the value in this row, not the column's declared one. NULL ends in the
    // default branch as monostate, which bindAll() binds as NULL again.
    switch (column.getType()) {
    case SQLITE_INTEGER:
        return static_cast<qint64>(column.getInt64());
    case SQLITE_FLOAT:
        return column.getDouble();
    case SQLITE_TEXT:
        return QString::fromStdString(column.getString());
    case SQLITE_BLOB:
        // The bytes are copied, since SQLite's pointer does not outlast the next step of the
        // statement.
        return QByteArray(static_cast<const char *>(column.getBlob()), column.getBytes());
    default:
        return std::monostate();
    }
}

std::optional<QString> optionalText(const SQLite::Column &column)
{
    // Tested first because getString() turns NULL into empty text, which would hide the
    // difference.
    if (column.isNull())
        return std::nullopt;
    return QString::fromStdString(column.getString());
}

QString text(const SQLite::Column &column)
{
    return optionalText(column).value_or(QString());
}

} // namespace mivra::SqlSupport
