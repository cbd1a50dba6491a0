#pragma once

#include "Domain/TracedError.h"

#include <QString>

#include <string>

namespace mivra {

// A row that cannot become its row record: says whether the column was missing or held a value
// of the wrong kind, and names the column and the table the statement read. Its text holds only
// those, never a stored value, so it can go to the log as it is.
class RowDecodingError : public TracedError
{
public:
    enum class Kind { keyNotFound, valueMismatch };

    RowDecodingError(Kind kind, QString table, QString column);

    Kind kind() const { return m_kind; }
    // Empty when the statement reads no single table.
    const QString &table() const { return m_table; }
    const QString &column() const { return m_column; }

    // The table a statement reads: the first name after its outermost FROM; empty when there is none.
    static QString tableOfStatement(const std::string &sql);

private:
    Kind m_kind;
    QString m_table;
    QString m_column;
};

} // namespace mivra
