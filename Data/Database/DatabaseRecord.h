#pragma once

#include "Database/DatabaseObservation.h"
#include "Database/DatabasePool.h"
#include "Database/DatabaseRow.h"
#include "Database/DatabaseUUIDKey.h"
#include "Database/DatabaseValue.h"
#include "Database/Sql.h"
#include "Database/TimestampedRecord.h"
#include "Database/TolerantFetch.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

class QObject;

namespace mivra {

// An update found no row with the record's id.
class RecordNotFound : public std::runtime_error
{
public:
    RecordNotFound(const QString &table, const QString &key);
    const QString &table() const { return m_table; }
    const QString &key() const { return m_key; }

private:
    QString m_table;
    QString m_key;
};

// Reading and writing row records, the frame every SQLite repository is built from. Each
// repository holds only the shared pool; each read operation is one pool.read(), each write one
// pool.write() (one transaction), and the helpers below run inside those closures on the
// connection they are given. A record type provides
//   static constexpr const char *databaseTableName;
//   static constexpr const char *databaseSelection;   // "*" or a column list
//   static Record fromRow(const DatabaseRow &row);    // throws RowDecodingError
//   ColumnValues columnValues() const;                 // every column, "id" first
namespace DatabaseRecord {

// How a record reaches its table: update-then-insert, a plain insert that fails on an existing
// id, or a plain update that fails (RecordNotFound) on a missing row. None ever deletes and
// re-inserts.
enum class WriteWay { save, insert, update };

DatabaseValue value(const DatabaseUUIDKey &key);
DatabaseValue value(const std::optional<DatabaseUUIDKey> &key);
DatabaseValue value(const QDateTime &moment);
DatabaseValue value(const std::optional<QDateTime> &moment);
DatabaseValue value(const QString &text);
DatabaseValue value(const std::optional<QString> &text);
DatabaseValue value(qint64 number);
DatabaseValue value(double number);
DatabaseValue value(const std::optional<double> &number);
DatabaseValue value(bool flag);
DatabaseValue value(const std::optional<QByteArray> &bytes);

// Inserts every column; conflicts abort (the database's default).
void insert(SQLite::Database &db, const char *table, const ColumnValues &values);
// Sets, in the row whose id is the record's, every column of the table's current schema that the
// record encodes, except id. Throws RecordNotFound when no row changed; never inserts.
void update(SQLite::Database &db, const char *table, const ColumnValues &values);
// Updates, or inserts when there is no row yet.
void save(SQLite::Database &db, const char *table, const ColumnValues &values);
// Whether a row was deleted.
bool deleteById(SQLite::Database &db, const char *table, const DatabaseUUIDKey &id);

template <typename Record>
void insert(SQLite::Database &db, const Record &record)
{
    insert(db, Record::databaseTableName, record.columnValues());
}
template <typename Record>
void update(SQLite::Database &db, const Record &record)
{
    update(db, Record::databaseTableName, record.columnValues());
}
template <typename Record>
void save(SQLite::Database &db, const Record &record)
{
    save(db, Record::databaseTableName, record.columnValues());
}

// The record's selection of its table followed by `clause` (a WHERE and/or ORDER BY text).
template <typename Record>
std::string select(const std::string &clause = {})
{
    std::string sql = std::string("SELECT ") + Record::databaseSelection + " FROM " + Record::databaseTableName;
    if (!clause.empty())
        sql += " " + clause;
    return sql;
}

// Throws RowDecodingError for the first row that does not decode.
template <typename Record>
std::vector<Record> fetchRecords(SQLite::Database &db, const std::string &clause = {},
                                 const Sql::Arguments &arguments = {})
{
    return Sql::fetchRows(db, select<Record>(clause), arguments,
                          [](const DatabaseRow &row) { return Record::fromRow(row); });
}

template <typename Record>
std::optional<Record> fetchFirstRecord(SQLite::Database &db, const std::string &clause,
                                       const Sql::Arguments &arguments)
{
    SQLite::Statement query(db, select<Record>(clause));
    Sql::bindAll(query, arguments);
    if (!query.executeStep())
        return std::nullopt;
    return Record::fromRow(DatabaseRow(query));
}

template <typename Record>
std::optional<Record> fetchOne(SQLite::Database &db, const DatabaseUUIDKey &id)
{
    return fetchFirstRecord<Record>(db, "WHERE id = ?", {id.rawValue()});
}

// Records converted to their domain values.
template <typename Record>
auto fetchDomain(SQLite::Database &db, const std::string &clause = {}, const Sql::Arguments &arguments = {})
{
    std::vector<std::decay_t<decltype(std::declval<const Record &>().toDomain())>> values;
    for (const Record &record : fetchRecords<Record>(db, clause, arguments))
        values.push_back(record.toDomain());
    return values;
}

template <typename Record>
auto fetchOneDomain(SQLite::Database &db, const std::string &clause, const Sql::Arguments &arguments)
    -> std::optional<std::decay_t<decltype(std::declval<const Record &>().toDomain())>>
{
    if (const std::optional<Record> record = fetchFirstRecord<Record>(db, clause, arguments))
        return record->toDomain();
    return std::nullopt;
}

// Every row of the record's table in the order of `orderClause` (none: the database's order),
// converted to domain values; rows that do not decode are set aside, every other error fails
// the fetch.
template <typename Record>
auto fetchAllTolerant(SQLite::Database &db, const std::string &orderClause = {})
{
    TolerantFetch<std::decay_t<decltype(std::declval<const Record &>().toDomain())>> result;
    TolerantFetch<Record> records =
        Sql::fetchTolerant(db, select<Record>(orderClause), [](const DatabaseRow &row) { return Record::fromRow(row); });
    result.items.reserve(records.items.size());
    for (const Record &record : records.items)
        result.items.push_back(record.toDomain());
    result.undecodable = std::move(records.undecodable);
    return result;
}

// Stamps `updatedAt` with `now` when asked; otherwise the value's own time is kept.
template <TimestampedRecord Record>
void stamp(Record &record, bool touchingUpdatedAt, const QDateTime &now)
{
    if (touchingUpdatedAt)
        record.updatedAt = now;
}

// Writes one record on an open write transaction.
template <typename Record>
void write(SQLite::Database &db, const Record &record, WriteWay way)
{
    switch (way) {
    case WriteWay::save:
        save(db, record);
        break;
    case WriteWay::insert:
        insert(db, record);
        break;
    case WriteWay::update:
        update(db, record);
        break;
    }
}

// The save convention: convert, stamp when asked, then save or insert in one write.
template <typename Record, typename Value>
void saveValue(DatabasePool &pool, const Value &value, bool touchingUpdatedAt, WriteWay way)
{
    pool.write([&](SQLite::Database &db) {
        Record record(value);
        stamp(record, touchingUpdatedAt, pool.now());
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

} // namespace DatabaseRecord
} // namespace mivra
