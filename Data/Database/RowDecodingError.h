#pragma once

#include <QString>

#include <stdexcept>

namespace mivra {

// A row that cannot become its row record: names the column, says whether it was missing or held
// a value of the wrong kind, and describes the row and the statement that produced it.
class RowDecodingError : public std::runtime_error
{
public:
    enum class Kind { keyNotFound, valueMismatch };

    RowDecodingError(Kind kind, QString column, QString rowDescription, QString sql);

    Kind kind() const { return m_kind; }
    const QString &column() const { return m_column; }
    const QString &rowDescription() const { return m_rowDescription; }
    const QString &sql() const { return m_sql; }

private:
    Kind m_kind;
    QString m_column;
    QString m_rowDescription;
    QString m_sql;
};

} // namespace mivra
