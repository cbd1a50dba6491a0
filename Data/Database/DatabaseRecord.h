#pragma once

#include "Database/DatabaseRow.h"
#include "Database/DatabaseUUIDKey.h"
#include "Database/TolerantFetch.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace mivra {

// One value as a row record writes it: NULL, integer, real, text or bytes.
using DatabaseValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

struct ColumnValue {
    const char *column;
    DatabaseValue value;
};
using ColumnValues = std::vector<ColumnValue>;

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

// Reading and writing row records by column name. A record type provides
//   static constexpr const char *databaseTableName;
//   static constexpr const char *databaseSelection;   // "*" or a column list
//   static Record fromRow(const DatabaseRow &row);    // throws RowDecodingError
//   ColumnValues columnValues() const;                 // every column, "id" first
namespace DatabaseRecord {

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

void bind(SQLite::Statement &statement, int index, const DatabaseValue &value);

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

template <typename Record>
std::string selectAll()
{
    return std::string("SELECT ") + Record::databaseSelection + " FROM " + Record::databaseTableName;
}

// Throws RowDecodingError for the first row that does not decode.
template <typename Record>
std::vector<Record> fetchAll(SQLite::Database &db)
{
    std::vector<Record> records;
    SQLite::Statement query(db, selectAll<Record>());
    const DatabaseRow row(query);
    while (query.executeStep())
        records.push_back(Record::fromRow(row));
    return records;
}

template <typename Record>
std::optional<Record> fetchOne(SQLite::Database &db, const DatabaseUUIDKey &id)
{
    SQLite::Statement query(db, selectAll<Record>() + " WHERE id = ?");
    id.bind(query, 1);
    if (!query.executeStep())
        return std::nullopt;
    return Record::fromRow(DatabaseRow(query));
}

// Every row in table order; rows that do not decode are set aside. `convert` turns a record into
// the value kept (usually its toDomain()).
template <typename Record, typename Convert>
auto fetchAllTolerant(SQLite::Database &db, Convert &&convert)
{
    return fetchTolerant(db, selectAll<Record>(),
                         [&convert](const DatabaseRow &row) { return convert(Record::fromRow(row)); });
}

} // namespace DatabaseRecord
} // namespace mivra
