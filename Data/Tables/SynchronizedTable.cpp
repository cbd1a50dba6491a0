/*
 * Writes the SQL text for a described table and moves its rows between SQLite and typed values.
 * selectList() names the columns in description order and decode() reads a result by position, so
 * the two must agree on that order. expression() and statement() go the other way, giving one
 * placeholder per column and its value converted by storedValue(). Names enter the SQL quoted,
 * while row values travel only as bindings.
 */
#include "Tables/SynchronizedTable.h"

#include "Database/DatabaseDate.h"
#include "Database/RowDecodingError.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <cmath>

namespace mivra {

QString quotedIdentifier(QStringView name)
{
    QString quoted;
    // Covers the name and its outer quotes; a doubled inner quote goes beyond it, as a"b has three
    // characters but becomes the six of "a""b".
    quoted.reserve(name.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : name) {
        if (c == QLatin1Char('"'))
            quoted += QLatin1Char('"');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

SynchronizedTable::SynchronizedTable(QString typeName, QString tableName, std::vector<Column> columns)
    : m_typeName(std::move(typeName))
    , m_tableName(std::move(tableName))
    , m_columns(std::move(columns))
{
}

std::optional<QString> SynchronizedTable::modificationTimeColumn() const
{
    // The order is the preference: patientRecord has both and yields `updatedAt`, visit_revisions
    // has only `createdAt` and yields that. A column with either name but another kind is passed
    // over.
    for (const char *candidate : {"updatedAt", "createdAt"}) {
        const QString name = QString::fromLatin1(candidate);
        const auto index = columnIndex(name);
        if (index && m_columns[size_t(*index)].kind == Kind::date)
            return name;
    }
    return std::nullopt;
}

std::optional<int> SynchronizedTable::columnIndex(QStringView name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name == name)
            return int(i);
    }
    return std::nullopt;
}

bool SynchronizedTable::isOptional(int column, Form form) const
{
    // The position is not range-checked, so it must lie between 0 and columnCount() - 1.
    const Column &c = m_columns[size_t(column)];
    return c.optional || (form == Form::draft && c.name == primaryKeyColumn());
}

QString SynchronizedTable::selectList() const
{
    const QString table = quotedIdentifier(m_tableName);
    // The 5 added per column stands for the dot, the two quotes around the column name and the two
    // characters of the separator.
    qsizetype length = 0;
    for (const Column &column : m_columns)
        length += table.size() + column.name.size() + 5;
    QString list;
    list.reserve(length);
    for (const Column &column : m_columns) {
        if (!list.isEmpty())
            list += QLatin1String(", ");
        list += table;
        list += QLatin1Char('.');
        list += quotedIdentifier(column.name);
    }
    return list;
}

namespace {

[[noreturn]] void mismatch(const QString &table, const QString &column)
{
    throw RowDecodingError(RowDecodingError::Kind::valueMismatch, table, column);
}

SynchronizedValue decodeValue(const SQLite::Column &value, SynchronizedTable::Kind kind, const QString &table,
                              const QString &column)
{
    const int type = value.getType();
    // NULL is accepted here for every kind, because this function does not know the form; decode()
    // rejects it afterwards where a value is required.
    if (type == SQLITE_NULL)
        return std::monostate{};
    switch (kind) {
    case SynchronizedTable::Kind::text:
        if (type != SQLITE_TEXT)
            mismatch(table, column);
        return QString::fromUtf8(value.getText(), value.getBytes());
    case SynchronizedTable::Kind::integer:
        if (type != SQLITE_INTEGER)
            mismatch(table, column);
        return qint64(value.getInt64());
    case SynchronizedTable::Kind::real:
        // SQLite may return a whole number as an integer, so that is accepted too: 120 reads as
        // 120.0.
        if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
            mismatch(table, column);
        return value.getDouble();
    case SynchronizedTable::Kind::boolean:
        if (type != SQLITE_INTEGER)
            mismatch(table, column);
        // Any non-zero integer reads as true, so a stored 2 would be written back as 1.
        return value.getInt64() != 0;
    case SynchronizedTable::Kind::date: {
        if (type != SQLITE_TEXT)
            mismatch(table, column);
        const auto moment = DatabaseDate::fromUtf8(value.getText(), value.getBytes());
        // Text that cannot be parsed as a date is reported just like a value of the wrong storage
        // type.
        if (!moment)
            mismatch(table, column);
        return *moment;
    }
    case SynchronizedTable::Kind::bytes:
        if (type != SQLITE_BLOB)
            mismatch(table, column);
        return QByteArray(static_cast<const char *>(value.getBlob()), value.getBytes());
    }
    // Reached only for a kind outside the enumeration; mismatch() does not return, so no value is
    // needed here.
    mismatch(table, column);
}

} // namespace

SynchronizedRow SynchronizedTable::decode(SQLite::Statement &statement, Form form) const
{
    SynchronizedRow row;
    // The row keeps a plain pointer to this description, which therefore has to outlive it.
    row.table = this;
    row.values.reserve(m_columns.size());
    for (size_t i = 0; i < m_columns.size(); ++i)
        row.values.push_back(decodeValue(statement.getColumn(int(i)), m_columns[i].kind, m_tableName, m_columns[i].name));
    // Only once every column was read: which required one was missing is not reported.
    for (size_t i = 0; i < m_columns.size(); ++i) {
        // A wrong type in a later column wins over an earlier missing one: with `id` NULL and an
        // unreadable date after it, the caller gets valueMismatch for the date. In the draft form
        // an absent `id` passes.
        if (!isOptional(int(i), form) && std::holds_alternative<std::monostate>(row.values[i]))
            throw RowDecodingError(RowDecodingError::Kind::keyNotFound, m_tableName, QString());
    }
    return row;
}

DatabaseValue SynchronizedTable::storedValue(const SynchronizedValue &value)
{
    return std::visit(
        [](const auto &v) -> DatabaseValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return std::monostate{};
            else if constexpr (std::is_same_v<T, bool>)
                return qint64(v ? 1 : 0);
            else if constexpr (std::is_same_v<T, QDateTime>)
                return DatabaseDate::toText(v);
            else
                return v;
        },
        value);
}

SynchronizedTable::BoundText SynchronizedTable::expression(const SynchronizedRow &row) const
{
    BoundText bound;
    // Three characters per column is slightly generous: three columns need the 7 of "?, ?, ?" out
    // of 9 reserved.
    bound.sql.reserve(qsizetype(m_columns.size()) * 3);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (i > 0)
            bound.sql += QLatin1String(", ");
        bound.sql += QLatin1Char('?');
        // The loop runs over the description's columns, so the row must hold at least as many
        // values, in the same order.
        bound.values.push_back(storedValue(row.values[i]));
    }
    return bound;
}

SynchronizedTable::BoundText SynchronizedTable::statement(const SynchronizedRow &row) const
{
    BoundText bound;
    bound.sql = QStringLiteral("SELECT ");
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (i > 0)
            bound.sql += QLatin1String(", ");
        bound.sql += QLatin1String("? AS ");
        bound.sql += quotedIdentifier(m_columns[i].name);
        bound.values.push_back(storedValue(row.values[i]));
    }
    return bound;
}

} // namespace mivra
