#pragma once

#include "Database/DatabaseObservation.h"
#include "Database/DatabasePool.h"
#include "Database/DatabaseRecord.h"
#include "Database/DatabaseRow.h"
#include "Database/TolerantFetch.h"
#include "Rows/TimestampedRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

class QObject;

namespace mivra {

// A running observation of a repository: values keep arriving until it is dropped.
using RepositoryObservation = std::unique_ptr<DatabaseObservation>;

// The pieces every SQLite repository is built from. Each repository holds only the shared pool;
// each read operation is one pool.read(), each write one pool.write() (one transaction), and the
// helpers below run inside those closures on the connection they are given.
namespace RepositorySupport {

using Arguments = std::vector<DatabaseValue>;

// How a record reaches its table: update-then-insert, or a plain insert that fails on an
// existing id. Neither ever deletes and re-inserts.
enum class WriteWay { save, insert };

// The id as its columns hold it: lower-case UUID text with dashes.
QString keyText(const QUuid &id);
DatabaseValue key(const QUuid &id);
DatabaseValue key(const std::optional<QUuid> &id);
// One bound value per id, in order (duplicates kept).
Arguments keys(const QList<QUuid> &ids);
// "?, ?, ?" for `count` values; empty for none.
std::string placeholders(std::size_t count);

// The moment that a touching save stamps: now, in UTC, at the stored millisecond precision.
QDateTime now();

void bindAll(SQLite::Statement &statement, const Arguments &arguments);
// Runs one statement; returns the number of changed rows.
int execute(SQLite::Database &db, const std::string &sql, const Arguments &arguments = {});
// The first column of the first row as an integer; 0 when there is no row or it is NULL.
qint64 fetchInteger(SQLite::Database &db, const std::string &sql, const Arguments &arguments = {});
// The first column of the first row as text; nothing for no row or NULL.
std::optional<QString> fetchOptionalText(SQLite::Database &db, const std::string &sql,
                                         const Arguments &arguments = {});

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

// The record's selection of its table followed by `clause` (a WHERE and/or ORDER BY text).
template <typename Record>
std::string select(const std::string &clause = {})
{
    std::string sql = DatabaseRecord::selectAll<Record>();
    if (!clause.empty())
        sql += " " + clause;
    return sql;
}

template <typename Record>
std::vector<Record> fetchRecords(SQLite::Database &db, const std::string &clause = {}, const Arguments &arguments = {})
{
    return fetchRows(db, select<Record>(clause), arguments, [](const DatabaseRow &row) { return Record::fromRow(row); });
}

template <typename Record>
std::optional<Record> fetchFirstRecord(SQLite::Database &db, const std::string &clause, const Arguments &arguments)
{
    SQLite::Statement query(db, select<Record>(clause));
    bindAll(query, arguments);
    if (!query.executeStep())
        return std::nullopt;
    return Record::fromRow(DatabaseRow(query));
}

// Records converted to their domain values.
template <typename Record>
auto fetchDomain(SQLite::Database &db, const std::string &clause = {}, const Arguments &arguments = {})
{
    std::vector<std::decay_t<decltype(std::declval<const Record &>().toDomain())>> values;
    for (const Record &record : fetchRecords<Record>(db, clause, arguments))
        values.push_back(record.toDomain());
    return values;
}

template <typename Record>
auto fetchOneDomain(SQLite::Database &db, const std::string &clause, const Arguments &arguments)
    -> std::optional<std::decay_t<decltype(std::declval<const Record &>().toDomain())>>
{
    if (const std::optional<Record> record = fetchFirstRecord<Record>(db, clause, arguments))
        return record->toDomain();
    return std::nullopt;
}

// Every row of the record's table in the order of `orderClause` (none: the database's order);
// rows that do not decode are set aside, every other error fails the fetch.
template <typename Record>
auto fetchAllTolerant(SQLite::Database &db, const std::string &orderClause = {})
{
    TolerantFetch<Record> records =
        fetchTolerant(db, select<Record>(orderClause), [](const DatabaseRow &row) { return Record::fromRow(row); });
    TolerantFetch<std::decay_t<decltype(std::declval<const Record &>().toDomain())>> result;
    result.items.reserve(records.items.size());
    for (const Record &record : records.items)
        result.items.push_back(record.toDomain());
    result.undecodable = std::move(records.undecodable);
    return result;
}

// Stamps `updatedAt` with now when asked; otherwise the value's own time is kept.
template <TimestampedRecord Record>
void stamp(Record &record, bool touchingUpdatedAt)
{
    if (touchingUpdatedAt)
        record.updatedAt = now();
}

// Writes one record on an open write transaction.
template <typename Record>
void write(SQLite::Database &db, const Record &record, WriteWay way)
{
    if (way == WriteWay::save)
        DatabaseRecord::save(db, record);
    else
        DatabaseRecord::insert(db, record);
}

// The save convention: convert, stamp when asked, then save or insert in one write.
template <typename Record, typename Value>
void saveValue(DatabasePool &pool, const Value &value, bool touchingUpdatedAt, WriteWay way)
{
    pool.write([&](SQLite::Database &db) {
        Record record(value);
        stamp(record, touchingUpdatedAt);
        write(db, record, way);
    });
}

// Observes `fetch` (a read closure over the connection): `onValue` gets its first result now and
// a fresh one after every commit that changed a table it read, in order, on the committing thread
// or queued to `context`'s thread. A failing fetch is logged and ends the observation; `onEnd`
// then runs once. Dropping the returned object stops it.
template <typename Fetch>
RepositoryObservation observe(DatabasePool &pool, Fetch fetch,
                              std::function<void(std::decay_t<std::invoke_result_t<Fetch &, SQLite::Database &>>)> onValue,
                              QObject *context, std::function<void()> onEnd)
{
    std::function<void(const QString &)> ended;
    if (onEnd)
        ended = [onEnd = std::move(onEnd)](const QString &) { onEnd(); };
    return pool.observe(std::move(fetch), std::move(onValue), context, std::move(ended));
}

} // namespace RepositorySupport
} // namespace mivra
