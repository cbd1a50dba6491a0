/*
 * Builds the description from the result code, then adds the message and the statement only when
 * they are not empty, so a bare code gives just "SQLite error 5".
 */
#include "Infrastructure/DatabaseError.h"

#include <utility>

namespace mivra {

namespace {

bool isTrimmed(QChar c)
{
    return c.isSpace() || c == u';';
}

QString trimStatement(const QString &sql)
{
    qsizetype begin = 0;
    qsizetype end = sql.size();
    // Semicolons and whitespace go in any mix, so " SELECT 1; ;" becomes "SELECT 1"; text made
    // only of them ends with begin == end and comes out empty.
    while (begin < end && isTrimmed(sql.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(sql.at(end - 1)))
        --end;
    return sql.mid(begin, end - begin);
}

} // namespace

QString DatabaseError::describe(int resultCode, const QString &message, const QString &sql)
{
    QString text = QStringLiteral("SQLite error %1").arg(resultCode);
    if (!message.isEmpty())
        text += QStringLiteral(": ") + message;
    if (!sql.isEmpty())
        text += QStringLiteral(" - while executing `%1`").arg(trimStatement(sql));
    return text;
}

DatabaseError::DatabaseError(int resultCode, const QString &message, const QString &sql,
                             std::exception_ptr underlying)
    : TracedError(describe(resultCode, message, sql), std::move(underlying))
    , m_resultCode(resultCode)
{
}

} // namespace mivra
