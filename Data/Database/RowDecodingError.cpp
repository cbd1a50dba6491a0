#include "Database/RowDecodingError.h"

namespace mivra {

namespace {
std::string describe(RowDecodingError::Kind kind, const QString &column, const QString &row, const QString &sql)
{
    const QString what = kind == RowDecodingError::Kind::keyNotFound
        ? QStringLiteral("column not found: %1").arg(column)
        : QStringLiteral("could not decode column %1").arg(column);
    return QStringLiteral("%1 - row: %2, sql: `%3`").arg(what, row, sql).toStdString();
}
} // namespace

RowDecodingError::RowDecodingError(Kind kind, QString column, QString rowDescription, QString sql)
    : std::runtime_error(describe(kind, column, rowDescription, sql))
    , m_kind(kind)
    , m_column(std::move(column))
    , m_rowDescription(std::move(rowDescription))
    , m_sql(std::move(sql))
{
}

} // namespace mivra
