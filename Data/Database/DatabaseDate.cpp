#include "Database/DatabaseDate.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <QTimeZone>

#include <cmath>

namespace mivra::DatabaseDate {

QString toText(const QDateTime &moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

std::optional<QDateTime> fromText(const QString &text)
{
    for (const QString &format : {QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd HH:mm:ss")}) {
        QDateTime parsed = QDateTime::fromString(text, format);
        if (parsed.isValid())
            return QDateTime(parsed.date(), parsed.time(), QTimeZone::utc());
    }
    return std::nullopt;
}

std::optional<QDateTime> fromColumn(const SQLite::Column &column)
{
    switch (column.getType()) {
    case SQLITE_TEXT:
        return fromText(QString::fromStdString(column.getString()));
    case SQLITE_INTEGER:
        return QDateTime::fromMSecsSinceEpoch(column.getInt64() * 1000, QTimeZone::utc());
    case SQLITE_FLOAT: {
        const double seconds = column.getDouble();
        if (!std::isfinite(seconds))
            return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), QTimeZone::utc());
    }
    default:
        return std::nullopt;
    }
}

void bind(SQLite::Statement &statement, int index, const QDateTime &moment)
{
    statement.bind(index, toText(moment).toStdString());
}

void bind(SQLite::Statement &statement, int index, const std::optional<QDateTime> &moment)
{
    if (moment)
        bind(statement, index, *moment);
    else
        statement.bind(index);
}

} // namespace mivra::DatabaseDate
