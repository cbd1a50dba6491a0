/*
 * Converts application values into SQLite bindings and result columns back into application
 * values. Most calls share one path: a statement is prepared, bindAll passes each argument to
 * bind, which picks the SQLite type from the variant's alternative, and the statement is run or
 * stepped. Identifiers go through keyText, so a lookup compares the same text that a write stored.
 * Nothing is kept between calls.
 */
#include "Database/Sql.h"

#include "Database/DatabaseUUIDKey.h"

#include <sqlite3.h>

namespace mivra::Sql {

QString keyText(const QUuid &id)
{
    return DatabaseUUIDKey(id).rawValue();
}

DatabaseValue key(const QUuid &id)
{
    return keyText(id);
}

DatabaseValue key(const std::optional<QUuid> &id)
{
    // An absent id is bound as NULL. In SQL "column = NULL" matches no row, so a search for
    // missing ids needs IS NULL.
    if (!id)
        return std::monostate{};
    return keyText(*id);
}

Arguments keys(const QList<QUuid> &ids)
{
    Arguments arguments;
    arguments.reserve(static_cast<std::size_t>(ids.size()));
    for (const QUuid &id : ids)
        arguments.push_back(keyText(id));
    return arguments;
}

std::string placeholders(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += i == 0 ? "?" : ", ?";
    return text;
}

void bind(SQLite::Statement &statement, int index, const DatabaseValue &value)
{
    std::visit(
        [&](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            // The final branch is the blob case: it passes pointer and length, so zero bytes
            // inside the data are kept.
            if constexpr (std::is_same_v<T, std::monostate>)
                statement.bind(index);
            else if constexpr (std::is_same_v<T, qint64>)
                statement.bind(index, static_cast<int64_t>(v));
            else if constexpr (std::is_same_v<T, double>)
                statement.bind(index, v);
            else if constexpr (std::is_same_v<T, QString>)
                statement.bind(index, v.toStdString());
            else
                statement.bind(index, v.constData(), int(v.size()));
        },
        value);
}

int bindAll(SQLite::Statement &statement, const Arguments &arguments, int firstIndex)
{
    // With firstIndex 1 and three arguments, indexes 1 to 3 are bound and 4 is returned, where a
    // caller can go on binding.
    int index = firstIndex;
    for (const DatabaseValue &value : arguments)
        bind(statement, index++, value);
    return index;
}

int execute(SQLite::Database &db, const std::string &sql, const Arguments &arguments)
{
    SQLite::Statement statement(db, sql);
    bindAll(statement, arguments);
    // SQLiteCpp's exec() throws when the statement yields a row, so queries belong in the fetch
    // functions.
    return statement.exec();
}

qint64 fetchInteger(SQLite::Database &db, const std::string &sql, const Arguments &arguments)
{
    SQLite::Statement query(db, sql);
    bindAll(query, arguments);
    // SUM over no rows gives one row holding NULL, which ends as 0 just like a missing row.
    if (!query.executeStep() || query.getColumn(0).isNull())
        return 0;
    return query.getColumn(0).getInt64();
}

std::optional<QString> fetchOptionalText(SQLite::Database &db, const std::string &sql, const Arguments &arguments)
{
    SQLite::Statement query(db, sql);
    bindAll(query, arguments);
    if (!query.executeStep())
        return std::nullopt;
    return optionalText(query.getColumn(0));
}

QStringList fetchTexts(SQLite::Database &db, const std::string &sql, const Arguments &arguments)
{
    SQLite::Statement query(db, sql);
    bindAll(query, arguments);
    QStringList result;
    while (query.executeStep()) {
        // The list can be shorter than the number of rows read, so positions do not match row
        // numbers.
        if (std::optional<QString> value = optionalText(query.getColumn(0)))
            result.append(std::move(*value));
    }
    return result;
}

bool tableExists(SQLite::Database &db, const QString &table)
{
    return db.tableExists(table.toStdString());
}

QStringList columnNames(SQLite::Database &db, const QString &table)
{
    return fetchTexts(db, "SELECT name FROM pragma_table_info(?) ORDER BY cid", {table});
}

bool hasColumn(SQLite::Database &db, const QString &table, const QString &column)
{
    // The comparison is case-sensitive, unlike SQLite's own, so the name must be spelled as in the
    // schema.
    return columnNames(db, table).contains(column);
}

DatabaseValue readValue(const SQLite::Column &column)
{
    // SQLite types each stored value, not the column, so two rows of one column can take different
    // cases here.
    switch (column.getType()) {
    case SQLITE_INTEGER:
        return static_cast<qint64>(column.getInt64());
    case SQLITE_FLOAT:
        return column.getDouble();
    case SQLITE_TEXT:
        return QString::fromStdString(column.getString());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(column.getBlob()), column.getBytes());
    default:
        return std::monostate();
    }
}

std::optional<QString> optionalText(const SQLite::Column &column)
{
    if (column.isNull())
        return std::nullopt;
    return QString::fromStdString(column.getString());
}

QString text(const SQLite::Column &column)
{
    return optionalText(column).value_or(QString());
}

} // namespace mivra::Sql
