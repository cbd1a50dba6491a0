#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace SQLite {
class Column;
class Database;
class Statement;
} // namespace SQLite

namespace mivra {

// Small statement helpers shared by the schema migrations and the data repairs, which both work
// on one open connection handed to them by their caller.
namespace SqlSupport {

// One positional argument: NULL, integer, real, text or blob.
using Value = std::variant<std::monostate, qint64, double, QString, QByteArray>;

// Binds the arguments from position 1 on.
void bindAll(SQLite::Statement &statement, const std::vector<Value> &arguments);

// Runs one statement with positional arguments and returns the number of rows it changed.
// Throws SQLite::Exception.
int execute(SQLite::Database &db, const QString &sql, const std::vector<Value> &arguments = {});

// Runs a query whose first column is read as text for every row; NULL values are skipped.
QStringList fetchTexts(SQLite::Database &db, const QString &sql, const std::vector<Value> &arguments = {});

bool tableExists(SQLite::Database &db, const QString &table);

// Column names of a table in table order; empty when the table does not exist.
QStringList columnNames(SQLite::Database &db, const QString &table);

bool hasColumn(SQLite::Database &db, const QString &table, const QString &column);

// The stored form of a moment (the access layer's date text).
QString dateText(const QDateTime &moment);

// Reads a date column as the row records do: stored date text, or seconds since 1970.
std::optional<QDateTime> readDate(const SQLite::Column &column);

// The column's stored value, unchanged, for writing it back elsewhere.
Value readValue(const SQLite::Column &column);

// The column as text; NULL gives nothing.
std::optional<QString> optionalText(const SQLite::Column &column);

// The column as text; NULL gives the empty text.
QString text(const SQLite::Column &column);

} // namespace SqlSupport
} // namespace mivra
