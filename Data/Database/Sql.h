#pragma once

#include "Database/DatabaseRow.h"
#include "Database/DatabaseValue.h"
#include "Database/RowDecodingError.h"
#include "Database/TolerantFetch.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace mivra {

// The statement helpers of the Data layer: repositories, migrations and repairs all bind, run and
// read through these, on the open connection their caller hands them. Every call throws
// SQLite::Exception for a failing statement; decoders throw RowDecodingError.
namespace Sql {

// Positional arguments, bound from the first placeholder on.
using Arguments = std::vector<DatabaseValue>;

// The id as its columns hold it: lower-case UUID text with dashes.
QString keyText(const QUuid &id);
DatabaseValue key(const QUuid &id);
DatabaseValue key(const std::optional<QUuid> &id);
// One bound value per id, in order (duplicates kept), for IN conditions over identifiers.
Arguments keys(const QList<QUuid> &ids);
// "?, ?, ?" for `count` values; empty for none (callers skip the statement then).
std::string placeholders(std::size_t count);

void bind(SQLite::Statement &statement, int index, const DatabaseValue &value);
// Binds the arguments one after the other from `firstIndex`; answers the next free index.
int bindAll(SQLite::Statement &statement, const Arguments &arguments, int firstIndex = 1);

// Runs one statement; returns the number of changed rows.
int execute(SQLite::Database &db, const std::string &sql, const Arguments &arguments = {});
inline int execute(SQLite::Database &db, const char *sql, const Arguments &arguments = {})
{
    return execute(db, std::string(sql), arguments);
}
inline int execute(SQLite::Database &db, const QString &sql, const Arguments &arguments = {})
{
    return execute(db, sql.toStdString(), arguments);
}

// The first column of the first row as an integer; 0 when there is no row or it is NULL.
qint64 fetchInteger(SQLite::Database &db, const std::string &sql, const Arguments &arguments = {});
// The first column of the first row as text; nothing for no row or NULL.
std::optional<QString> fetchOptionalText(SQLite::Database &db, const std::string &sql,
                                         const Arguments &arguments = {});
// The first column of every row as text; NULL values are skipped.
QStringList fetchTexts(SQLite::Database &db, const std::string &sql, const Arguments &arguments = {});

bool tableExists(SQLite::Database &db, const QString &table);
// Column names of a table in table order; empty when the table does not exist.
QStringList columnNames(SQLite::Database &db, const QString &table);
bool hasColumn(SQLite::Database &db, const QString &table, const QString &column);

// The column's stored value, unchanged, for writing it back elsewhere.
DatabaseValue readValue(const SQLite::Column &column);
// The column as text; NULL gives nothing.
std::optional<QString> optionalText(const SQLite::Column &column);
// The column as text; NULL gives the empty text.
QString text(const SQLite::Column &column);

// Rows of `sql` decoded one by one; the first undecodable row fails the call.
template <typename Decode>
auto fetchRows(SQLite::Database &db, const std::string &sql, const Arguments &arguments, Decode &&decode)
    -> std::vector<std::decay_t<std::invoke_result_t<Decode &, const DatabaseRow &>>>
{
    std::vector<std::decay_t<std::invoke_result_t<Decode &, const DatabaseRow &>>> values;
    SQLite::Statement query(db, sql);
    bindAll(query, arguments);
    const DatabaseRow row(query);
    while (query.executeStep())
        values.push_back(decode(row));
    return values;
}

// Runs `sql` with `arguments` bound and turns each row into a value with `decode(const
// DatabaseRow &)`. A RowDecodingError sets the row aside; any other error (and any error of the
// query itself) fails the whole fetch.
template <typename Decode>
auto fetchTolerant(SQLite::Database &db, const std::string &sql, const Arguments &arguments, Decode &&decode)
    -> TolerantFetch<std::decay_t<std::invoke_result_t<Decode &, const DatabaseRow &>>>
{
    TolerantFetch<std::decay_t<std::invoke_result_t<Decode &, const DatabaseRow &>>> result;
    SQLite::Statement query(db, sql);
    bindAll(query, arguments);
    const DatabaseRow row(query);
    while (query.executeStep()) {
        try {
            result.items.push_back(decode(row));
        } catch (const RowDecodingError &error) {
            result.undecodable.push_back(UndecodableRow{error});
        }
    }
    return result;
}

template <typename Decode>
auto fetchTolerant(SQLite::Database &db, const std::string &sql, Decode &&decode)
{
    return fetchTolerant(db, sql, Arguments{}, std::forward<Decode>(decode));
}

} // namespace Sql
} // namespace mivra
