/*
 * Turns ids and values into bound SQL arguments and runs single statements on a connection the
 * caller provides. Both the execute and fetch helpers prepare a statement, bind through bindAll()
 * and then step it, and none opens a transaction itself.
 */
#include "Repositories/RepositorySupport.h"

#include "Database/DatabaseUUIDKey.h"

#include <QTime>
#include <QTimeZone>

namespace mivra::RepositorySupport {

QString keyText(const QUuid &id)
{
    return DatabaseUUIDKey(id).rawValue();
}

DatabaseValue key(const QUuid &id)
{
    return keyText(id);
}

DatabaseValue key(const std::optional<QUuid> &id)
{
    // A missing id is bound as NULL, which "column = ?" never matches; such a lookup needs IS
    // NULL.
    if (!id)
        return std::monostate{};
    return keyText(*id);
}

Arguments keys(const QList<QUuid> &ids)
{
    Arguments arguments;
    arguments.reserve(static_cast<std::size_t>(ids.size()));
    for (const QUuid &id : ids)
        arguments.push_back(keyText(id));
    return arguments;
}

std::string placeholders(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += i == 0 ? "?" : ", ?";
    return text;
}

QDateTime now()
{
    // The stored form keeps milliseconds; a value read back then equals the one written.
    return QDateTime::currentDateTimeUtc();
}

void bindAll(SQLite::Statement &statement, const Arguments &arguments)
{
    // SQLite numbers its parameters from 1, not 0.
    int index = 1;
    for (const DatabaseValue &value : arguments)
        DatabaseRecord::bind(statement, index++, value);
}

int execute(SQLite::Database &db, const std::string &sql, const Arguments &arguments)
{
    SQLite::Statement statement(db, sql);
    bindAll(statement, arguments);
    // SQLiteCpp's exec() throws when a statement yields a row, so queries go through the fetch
    // functions.
    return statement.exec();
}

qint64 fetchInteger(SQLite::Database &db, const std::string &sql, const Arguments &arguments)
{
    SQLite::Statement query(db, sql);
    bindAll(query, arguments);
    // The step must come first, since there is no column to read without a row. Callers cannot
    // tell a stored 0 from a missing row.
    if (!query.executeStep() || query.getColumn(0).isNull())
        return 0;
    return query.getColumn(0).getInt64();
}

std::optional<QString> fetchOptionalText(SQLite::Database &db, const std::string &sql, const Arguments &arguments)
{
    SQLite::Statement query(db, sql);
    bindAll(query, arguments);
    if (!query.executeStep() || query.getColumn(0).isNull())
        return std::nullopt;
    return QString::fromStdString(query.getColumn(0).getString());
}

} // namespace mivra::RepositorySupport
