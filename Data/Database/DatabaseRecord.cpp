/*
 * Builds and runs the SQL that writes records, given as lists of column names and values, to their
 * tables. The value() overloads turn C++ values into what gets bound; the write functions then
 * assemble a text with quoted identifiers and one placeholder per value, and bind in that same
 * order. Saving combines the other two writes, with RecordNotFound as the signal to insert. No
 * transaction is opened here, so steps that belong together rely on the caller's.
 */
#include "Database/DatabaseRecord.h"

#include "Database/DatabaseDate.h"

#include <QSet>

namespace mivra {

RecordNotFound::RecordNotFound(const QString &table, const QString &key)
    : std::runtime_error(QStringLiteral("Key not found in table %1: [id:\"%2\"]").arg(table, key).toStdString())
    , m_table(table)
    , m_key(key)
{
}

namespace DatabaseRecord {

DatabaseValue value(const DatabaseUUIDKey &key) { return key.rawValue(); }
DatabaseValue value(const std::optional<DatabaseUUIDKey> &key)
{
    return key ? DatabaseValue(key->rawValue()) : DatabaseValue();
}
DatabaseValue value(const QDateTime &moment) { return DatabaseDate::toText(moment); }
DatabaseValue value(const std::optional<QDateTime> &moment)
{
    return moment ? DatabaseValue(DatabaseDate::toText(*moment)) : DatabaseValue();
}
DatabaseValue value(const QString &text) { return text; }
DatabaseValue value(const std::optional<QString> &text) { return text ? DatabaseValue(*text) : DatabaseValue(); }
DatabaseValue value(qint64 number) { return number; }
DatabaseValue value(double number) { return number; }
DatabaseValue value(const std::optional<double> &number) { return number ? DatabaseValue(*number) : DatabaseValue(); }
// SQLite has no boolean type: a flag is stored as the integer 1 or 0, and DatabaseRow::boolean()
// reads it back as nonzero or zero.
DatabaseValue value(bool flag) { return qint64(flag ? 1 : 0); }
DatabaseValue value(const std::optional<QByteArray> &bytes)
{
    return bytes ? DatabaseValue(*bytes) : DatabaseValue();
}

namespace {

// Identifiers cannot be bound as parameters, so they go into the text in double quotes, an inner
// quote doubled: a"b becomes "a""b".
std::string quoted(const char *name)
{
    std::string result = "\"";
    for (const char *c = name; *c; ++c) {
        if (*c == '"')
            result += '"';
        result += *c;
    }
    return result + '"';
}

// The reference points into `values`, which must outlive it. A missing id is a std::logic_error,
// not RecordNotFound, so save() lets it through instead of inserting.
const DatabaseValue &idOf(const char *table, const ColumnValues &values)
{
    for (const ColumnValue &column : values) {
        if (qstrcmp(column.column, "id") == 0)
            return column.value;
    }
    throw std::logic_error(std::string("record of ") + table + " without id column");
}

QString keyText(const DatabaseValue &value)
{
    if (const QString *text = std::get_if<QString>(&value))
        return *text;
    return QString();
}

} // namespace

void insert(SQLite::Database &db, const char *table, const ColumnValues &values)
{
    std::string columns;
    std::string placeholders;
    for (const ColumnValue &column : values) {
        if (!columns.empty()) {
            columns += ", ";
            placeholders += ", ";
        }
        columns += quoted(column.column);
        placeholders += '?';
    }
    // One text per record type: kept prepared, a batch of rows compiles it (and its triggers) once.
    const CachedStatement statement(db, "INSERT INTO " + quoted(table) + " (" + columns + ") VALUES (" + placeholders + ")");
    // SQLite numbers parameters from 1; walking the same list that produced the placeholders keeps
    // each value under its column.
    int index = 1;
    for (const ColumnValue &column : values)
        Sql::bind(*statement, index++, column.value);
    statement->exec();
}

void update(SQLite::Database &db, const char *table, const ColumnValues &values)
{
    QSet<QString> tableColumns;
    {
        SQLite::Statement info(db, "SELECT name FROM pragma_table_info(?)");
        info.bind(1, table);
        while (info.executeStep())
            tableColumns.insert(QString::fromStdString(info.getColumn(0).getString()));
    }
    std::string assignments;
    // Pointers into `values`, in the order of the assignments. With id, name and age, and no age
    // column in the table, the text sets only "name"; name binds at 1 and id at 2.
    std::vector<const DatabaseValue *> bound;
    for (const ColumnValue &column : values) {
        if (qstrcmp(column.column, "id") == 0 || !tableColumns.contains(QString::fromUtf8(column.column)))
            continue;
        if (!assignments.empty())
            assignments += ", ";
        assignments += quoted(column.column) + " = ?";
        bound.push_back(&column.value);
    }
    const DatabaseValue &id = idOf(table, values);
    if (assignments.empty()) {
        // Nothing to set: the update still has to find its row.
        SQLite::Statement exists(db, "SELECT 1 FROM " + quoted(table) + " WHERE id = ?");
        Sql::bind(exists, 1, id);
        if (!exists.executeStep())
            throw RecordNotFound(QString::fromUtf8(table), keyText(id));
        return;
    }
    SQLite::Statement statement(db, "UPDATE " + quoted(table) + " SET " + assignments + " WHERE id = ?");
    int index = 1;
    for (const DatabaseValue *value : bound)
        Sql::bind(statement, index++, *value);
    Sql::bind(statement, index, id);
    // SQLite counts a matched row as changed even when the new values equal the old, so zero means
    // that the id was not found.
    if (statement.exec() == 0)
        throw RecordNotFound(QString::fromUtf8(table), keyText(id));
}

void save(SQLite::Database &db, const char *table, const ColumnValues &values)
{
    // Only a missing row leads to the insert; other errors, such as a violated constraint, reach
    // the caller.
    try {
        update(db, table, values);
    } catch (const RecordNotFound &) {
        insert(db, table, values);
    }
}

bool deleteById(SQLite::Database &db, const char *table, const DatabaseUUIDKey &id)
{
    SQLite::Statement statement(db, "DELETE FROM " + quoted(table) + " WHERE id = ?");
    id.bind(statement, 1);
    return statement.exec() > 0;
}

} // namespace DatabaseRecord
} // namespace mivra
