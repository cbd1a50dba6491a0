#include "Database/DatabaseRow.h"

#include "Database/DatabaseDate.h"
#include "Database/RowDecodingError.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

namespace mivra {

DatabaseRow::DatabaseRow(SQLite::Statement &statement)
    : m_statement(statement)
{
}

bool DatabaseRow::hasColumn(const char *name) const
{
    for (int i = 0; i < m_statement.getColumnCount(); ++i) {
        if (qstrcmp(m_statement.getColumnName(i), name) == 0)
            return true;
    }
    return false;
}

SQLite::Column DatabaseRow::column(const char *name) const
{
    for (int i = 0; i < m_statement.getColumnCount(); ++i) {
        if (qstrcmp(m_statement.getColumnName(i), name) == 0)
            return m_statement.getColumn(i);
    }
    fail(RowDecodingError::Kind::keyNotFound, name);
}

void DatabaseRow::mismatch(const char *name) const
{
    fail(RowDecodingError::Kind::valueMismatch, name);
}

void DatabaseRow::fail(RowDecodingError::Kind kind, const char *name) const
{
    // Names only: the row's values are patients' data and must never reach a log.
    throw RowDecodingError(kind, RowDecodingError::tableOfStatement(m_statement.getQuery()), QString::fromUtf8(name));
}

std::optional<QString> DatabaseRow::optionalText(const char *name) const
{
    const SQLite::Column value = column(name);
    if (value.isNull())
        return std::nullopt;
    if (value.getType() == SQLITE_BLOB)
        mismatch(name);
    return QString::fromStdString(value.getString());
}

QString DatabaseRow::text(const char *name) const
{
    std::optional<QString> value = optionalText(name);
    if (!value)
        mismatch(name);
    return *value;
}

std::optional<qint64> DatabaseRow::optionalInt64(const char *name) const
{
    const SQLite::Column value = column(name);
    switch (value.getType()) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER: return value.getInt64();
    case SQLITE_FLOAT: {
        const double real = value.getDouble();
        if (real != qint64(real))
            mismatch(name);
        return qint64(real);
    }
    default: {
        bool ok = false;
        const qint64 parsed = QString::fromStdString(value.getString()).toLongLong(&ok);
        if (!ok)
            mismatch(name);
        return parsed;
    }
    }
}

qint64 DatabaseRow::int64(const char *name) const
{
    std::optional<qint64> value = optionalInt64(name);
    if (!value)
        mismatch(name);
    return *value;
}

std::optional<double> DatabaseRow::optionalReal(const char *name) const
{
    const SQLite::Column value = column(name);
    switch (value.getType()) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return value.getDouble();
    default: {
        bool ok = false;
        const double parsed = QString::fromStdString(value.getString()).toDouble(&ok);
        if (!ok)
            mismatch(name);
        return parsed;
    }
    }
}

double DatabaseRow::real(const char *name) const
{
    std::optional<double> value = optionalReal(name);
    if (!value)
        mismatch(name);
    return *value;
}

bool DatabaseRow::boolean(const char *name) const
{
    return int64(name) != 0;
}

std::optional<QDateTime> DatabaseRow::optionalDate(const char *name) const
{
    const SQLite::Column value = column(name);
    if (value.isNull())
        return std::nullopt;
    std::optional<QDateTime> date = DatabaseDate::fromColumn(value);
    if (!date)
        mismatch(name);
    return date;
}

QDateTime DatabaseRow::date(const char *name) const
{
    std::optional<QDateTime> value = optionalDate(name);
    if (!value)
        mismatch(name);
    return *value;
}

std::optional<DatabaseUUIDKey> DatabaseRow::optionalKey(const char *name) const
{
    const SQLite::Column value = column(name);
    if (value.isNull())
        return std::nullopt;
    std::optional<DatabaseUUIDKey> key = DatabaseUUIDKey::fromColumn(value);
    if (!key)
        mismatch(name);
    return key;
}

DatabaseUUIDKey DatabaseRow::key(const char *name) const
{
    std::optional<DatabaseUUIDKey> value = optionalKey(name);
    if (!value)
        mismatch(name);
    return *value;
}

std::optional<QByteArray> DatabaseRow::optionalBlob(const char *name) const
{
    const SQLite::Column value = column(name);
    if (value.isNull())
        return std::nullopt;
    return QByteArray(static_cast<const char *>(value.getBlob()), value.getBytes());
}

} // namespace mivra
