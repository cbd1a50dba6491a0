/*
 * Builds the error for a column that is absent or holds the wrong kind of value, and finds a table
 * name in SQL text. The constructor writes two descriptions with describe, one without the table
 * and one with it. tableOfStatement scans a statement for its outermost FROM, and nameAt reads the
 * name after it.
 */
#include "Database/RowDecodingError.h"

#include <QByteArrayView>
#include <QStringList>

#include <cctype>

namespace mivra {

namespace {

// "RowDecodingError <kind> [table=<table>] column="<column>"", the column quoted with quotes and
// backslashes escaped. The log's safe description leaves the table out.
QString describe(RowDecodingError::Kind kind, const QString &table, const QString &column)
{
    QStringList parts{QStringLiteral("RowDecodingError"),
                      kind == RowDecodingError::Kind::keyNotFound ? QStringLiteral("keyNotFound")
                                                                  : QStringLiteral("valueMismatch")};
    if (!table.isEmpty())
        parts << QStringLiteral("table=") + table;
    QString quoted = column;
    // Backslashes go first, or those added before quotes would be doubled: `a"b` becomes `a\"b`.
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    parts << QStringLiteral("column=\"") + quoted + u'"';
    return parts.join(u' ');
}

bool isNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameCharacter(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9');
}

// A bare or double-quoted name starting at `from`; empty for anything else (a subquery, a literal).
QString nameAt(const std::string &sql, std::size_t from)
{
    // The cast matters because isspace() is undefined for negative char values.
    while (from < sql.size() && std::isspace(static_cast<unsigned char>(sql[from])))
        ++from;
    if (from < sql.size() && sql[from] == '"') {
        const std::size_t end = sql.find('"', from + 1);
        return end == std::string::npos ? QString() : QString::fromUtf8(sql.data() + from + 1, qsizetype(end - from - 1));
    }
    std::size_t end = from;
    if (end < sql.size() && isNameStart(sql[end])) {
        while (end < sql.size() && isNameCharacter(sql[end]))
            ++end;
    }
    return QString::fromUtf8(sql.data() + from, qsizetype(end - from));
}

} // namespace

// The base is initialized before the members, so both descriptions are made before `table` and
// `column` are moved from.
RowDecodingError::RowDecodingError(Kind kind, QString table, QString column)
    : TracedError(describe(kind, QString(), column), {}, describe(kind, table, column).toUtf8())
    , m_kind(kind)
    , m_table(std::move(table))
    , m_column(std::move(column))
{
}

// Takes the first FROM outside brackets and quotes: `SELECT (SELECT 1 FROM a) FROM b` gives `b`.
// The answer is empty when there is none or a quote is not closed.
QString RowDecodingError::tableOfStatement(const std::string &sql)
{
    int depth = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // A doubled quote, as in 'it''s', reads as two quoted runs side by side, so the scan
            // still goes on after the last one.
            const std::size_t end = sql.find(c, i + 1);
            if (end == std::string::npos)
                return {};
            i = end;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 0 && (c == 'F' || c == 'f') && i + 4 <= sql.size()
                   && (i == 0 || !isNameCharacter(sql[i - 1])) && (i + 4 == sql.size() || !isNameCharacter(sql[i + 4]))
                   && QByteArrayView(sql.data() + i, 4).compare("FROM", Qt::CaseInsensitive) == 0) {
            return nameAt(sql, i + 4);
        }
    }
    return {};
}

} // namespace mivra
