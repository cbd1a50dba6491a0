#pragma once

#include "Tables/SynchronizedRow.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace SQLite {
class Statement;
}

namespace mivra {

// The second description of a table that travels between the doctor's devices, beside the row
// record the repositories use: its name, its ordered typed columns and the primary key `id`. Only
// the sync code uses it. A description is immutable; the twelve live in SynchronizedTables.
class SynchronizedTable
{
public:
    enum class Kind { text, integer, real, boolean, date, bytes };

    struct Column {
        QString name;
        Kind kind = Kind::text;
        bool optional = false;
        // The bytes of a stored file carried with the row: travels beside the record, by digest.
        bool filePayload = false;
    };

    // The insert form has the same columns, with `id` optional.
    enum class Form { table, draft };

    SynchronizedTable(QString typeName, QString tableName, std::vector<Column> columns);

    // "PatientSynchronized", ...
    const QString &typeName() const { return m_typeName; }
    // "patientRecord", ...: also the type of the records that carry its rows.
    const QString &tableName() const { return m_tableName; }
    // All columns and the writable columns: the same list (nothing is computed by the database).
    const std::vector<Column> &columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    // Position of a column; nothing for a name the table lacks.
    std::optional<int> columnIndex(QStringView name) const;
    // `id`, the text primary key of every synchronised table.
    static QString primaryKeyColumn() { return QStringLiteral("id"); }
    // The column that dates a row's last change, for ordering a row that has no change recorded
    // yet against other devices' edits: `updatedAt`; for rows that have none, `createdAt` (no
    // change can be older); nothing for a table with neither.
    std::optional<QString> modificationTimeColumn() const;
    // Whether a column may be absent in the given form (`id` is optional only in the draft).
    bool isOptional(int column, Form form = Form::table) const;

    // "\"table\".\"col\", ..." for the table and its draft alike.
    QString selectList() const;

    // Reads one result row of a select of selectList() by position. Throws RowDecodingError
    // (keyNotFound for a required column that is NULL, valueMismatch for a value that cannot be
    // read as its column's kind); nothing partial is returned.
    SynchronizedRow decode(SQLite::Statement &statement, Form form = Form::table) const;

    // A row as SQL with one placeholder per column, and the values to bind in order.
    struct BoundText {
        QString sql;
        std::vector<DatabaseValue> values;
    };
    // "?, ?, ..." with the row's stored values.
    BoundText expression(const SynchronizedRow &row) const;
    // "SELECT ? AS \"id\", ? AS \"name\", ..." with the row's stored values; no FROM clause.
    BoundText statement(const SynchronizedRow &row) const;

    // The stored form of one value of a column (dates as text, booleans as 0 or 1).
    static DatabaseValue storedValue(const SynchronizedValue &value);

private:
    QString m_typeName;
    QString m_tableName;
    std::vector<Column> m_columns;
};

// "\"name\"" with inner double quotes doubled.
QString quotedIdentifier(QStringView name);

} // namespace mivra
