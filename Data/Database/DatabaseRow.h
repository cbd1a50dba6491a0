#pragma once

#include "Database/DatabaseUUIDKey.h"
#include "Database/RowDecodingError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Column;
class Statement;
}

namespace mivra {

// The current row of a statement, read by column name. A missing column or a value that cannot
// become the asked type throws RowDecodingError; optional reads give nothing for NULL.
// The statement's column names are read once; names are then resolved against the order in which
// the previous row was read, so decoding a row costs one comparison per column, without a lock.
class DatabaseRow
{
public:
    explicit DatabaseRow(SQLite::Statement &statement);

    bool hasColumn(const char *name) const;

    QString text(const char *name) const;
    std::optional<QString> optionalText(const char *name) const;
    qint64 int64(const char *name) const;
    std::optional<qint64> optionalInt64(const char *name) const;
    double real(const char *name) const;
    std::optional<double> optionalReal(const char *name) const;
    bool boolean(const char *name) const;
    QDateTime date(const char *name) const;
    std::optional<QDateTime> optionalDate(const char *name) const;
    DatabaseUUIDKey key(const char *name) const;
    // NULL gives nothing; a value that is not UUID text fails like any other mismatch.
    std::optional<DatabaseUUIDKey> optionalKey(const char *name) const;
    // key(name).uuid(), read straight from the stored text.
    QUuid uuid(const char *name) const;
    std::optional<QByteArray> optionalBlob(const char *name) const;

private:
    int indexOf(const char *name) const; // -1 for a column the statement does not have
    SQLite::Column column(const char *name) const;
    [[noreturn]] void mismatch(const char *name) const;
    [[noreturn]] void fail(RowDecodingError::Kind kind, const char *name) const;

    SQLite::Statement &m_statement;
    std::vector<std::string> m_names;
    // Column indexes in the order the reads asked for them, and where the next read should be.
    mutable std::vector<int> m_readOrder;
    mutable std::size_t m_nextRead = 0;
};

} // namespace mivra
