/*
 * Decodes the current row of a stepped statement, by column name, into Qt and key values. The
 * typed accessors fetch their cell through column(), which finds its index with indexOf(); most
 * come in pairs, where the optional form maps NULL to nullopt and the plain form builds on it and
 * treats NULL as a mismatch. Failures leave as RowDecodingError. The statement is held by
 * reference and must outlive the row, and even const accessors update the remembered read order,
 * so one row object must not be shared between threads.
 */
#include "Database/DatabaseRow.h"

#include "Database/DatabaseDate.h"
#include "Database/RowDecodingError.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>

namespace mivra {

DatabaseRow::DatabaseRow(SQLite::Statement &statement)
    : m_statement(statement)
{
    // The names are copied once, so lookups compare strings without asking the statement again.
    m_names.reserve(std::size_t(statement.getColumnCount()));
    for (int i = 0; i < statement.getColumnCount(); ++i)
        m_names.emplace_back(statement.getColumnName(i));
}

bool DatabaseRow::hasColumn(const char *name) const
{
    return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
}

// Returns -1 for an unknown name; of duplicate names, as a join can give, the first wins. Reading
// id and age from columns id, name, age records the order {0, 2}; the next read of id wraps to
// position 0 and hits at once, then age hits at position 1.
int DatabaseRow::indexOf(const char *name) const
{
    // Rows are decoded column by column in the same order each time: expect the next one.
    if (m_nextRead >= m_readOrder.size())
        m_nextRead = 0;
    if (m_nextRead < m_readOrder.size()) {
        const int expected = m_readOrder[m_nextRead];
        // The name is still compared, so a wrong guess only costs the search below and never
        // returns another column.
        if (expected >= 0 && m_names[std::size_t(expected)] == name) {
            ++m_nextRead;
            return expected;
        }
    }
    const auto found = std::find(m_names.begin(), m_names.end(), name);
    const int index = found == m_names.end() ? -1 : int(found - m_names.begin());
    // An index is recorded once, so the order never outgrows the columns. When a read skips ahead,
    // the position moves to just after the column found, and the following reads hit again.
    const auto known = std::find(m_readOrder.begin(), m_readOrder.end(), index);
    if (index >= 0 && known != m_readOrder.end()) {
        m_nextRead = std::size_t(known - m_readOrder.begin()) + 1;
    } else if (index >= 0) {
        m_readOrder.push_back(index);
        m_nextRead = m_readOrder.size();
    }
    return index;
}

SQLite::Column DatabaseRow::column(const char *name) const
{
    // A column absent from the result throws even from the optional accessors; hasColumn() is the
    // way to ask first.
    const int index = indexOf(name);
    if (index < 0)
        fail(RowDecodingError::Kind::keyNotFound, name);
    return m_statement.getColumn(index);
}

// Always throws, which is why the accessors can dereference their optional right after calling it.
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
    // Numbers pass and come out as their text, 42 as "42"; blobs are refused. The type is asked
    // before getText(), since a conversion leaves it undefined.
    if (value.getType() == SQLITE_BLOB)
        mismatch(name);
    const char *text = value.getText(); // before getBytes(), as SQLite asks
    // The explicit length keeps text that contains a zero character whole.
    return QString::fromUtf8(text, value.getBytes());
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
        // A real is accepted only when it is a whole number: 3.0 gives 3, while 3.5 is a mismatch.
        if (real != qint64(real))
            mismatch(name);
        return qint64(real);
    }
    default: {
        bool ok = false;
        // Text must parse completely: "12" gives 12, but "12.0" is a mismatch.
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
        // QString parses in the C locale whatever the user's settings: "1.5" is read, "1,5" is a
        // mismatch.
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
    // Any nonzero number counts as true; NULL is a mismatch, not false.
    return int64(name) != 0;
}

std::optional<QDateTime> DatabaseRow::optionalDate(const char *name) const
{
    const SQLite::Column value = column(name);
    if (value.isNull())
        return std::nullopt;
    // NULL has already returned, so no result here means a stored value that could not be read as
    // a date.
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

QUuid DatabaseRow::uuid(const char *name) const
{
    const SQLite::Column value = column(name);
    // NULL has no branch of its own here: whatever yields no id is a mismatch.
    const std::optional<QUuid> id = DatabaseUUIDKey::uuidFromColumn(value);
    if (!id)
        mismatch(name);
    return *id;
}

std::optional<QByteArray> DatabaseRow::optionalBlob(const char *name) const
{
    const SQLite::Column value = column(name);
    if (value.isNull())
        return std::nullopt;
    // Copies the bytes, because SQLite's buffer lasts only until the statement steps on or is
    // reset. An empty blob gives an empty array, distinct from the nullopt of NULL.
    return QByteArray(static_cast<const char *>(value.getBlob()), value.getBytes());
}

} // namespace mivra
