/*
 * Turns UUIDs, text, column values and JSON strings into keys that hold one canonical text, and
 * back again. Text goes through Uuid::fromText and then Uuid::toDatabaseText, so two accepted
 * spellings of a UUID end as equal keys. Column reads go through uuidFromColumn, which works on
 * the stored bytes before a key is made.
 */
#include "Database/DatabaseUUIDKey.h"

#include "Domain/Uuid.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

namespace mivra {

DatabaseKeyError::DatabaseKeyError(const QString &invalidUUIDString)
    : std::runtime_error("Invalid UUID string: " + invalidUUIDString.toStdString())
    , m_text(invalidUUIDString)
{
}

DatabaseUUIDKey::DatabaseUUIDKey(const QUuid &id)
    : m_rawValue(Uuid::toDatabaseText(id))
{
}

std::optional<QString> DatabaseUUIDKey::normalizedText(const QString &text)
{
    const std::optional<QUuid> id = Uuid::fromText(text.trimmed());
    if (!id)
        return std::nullopt;
    return Uuid::toDatabaseText(*id);
}

std::optional<DatabaseUUIDKey> DatabaseUUIDKey::fromRawValue(const QString &text)
{
    std::optional<QString> normalized = normalizedText(text);
    if (!normalized)
        return std::nullopt;
    // The Normalized tag picks the constructor that takes the text as it is, which saves a second
    // conversion; only text from normalizedText may go in.
    return DatabaseUUIDKey(Normalized{}, std::move(*normalized));
}

DatabaseUUIDKey DatabaseUUIDKey::fromText(const QString &text)
{
    std::optional<DatabaseUUIDKey> key = fromRawValue(text);
    if (!key)
        throw DatabaseKeyError(text);
    return std::move(*key);
}

QList<DatabaseUUIDKey> DatabaseUUIDKey::fromUuids(const QList<QUuid> &ids)
{
    QList<DatabaseUUIDKey> keys;
    keys.reserve(ids.size());
    for (const QUuid &id : ids)
        keys.append(DatabaseUUIDKey(id));
    return keys;
}

std::optional<QUuid> DatabaseUUIDKey::uuidFromColumn(const SQLite::Column &column)
{
    if (column.getType() != SQLITE_TEXT)
        return std::nullopt;
    const char *text = column.getText(); // before getBytes(), as SQLite asks
    const int bytes = column.getBytes();
    // Stored keys are 36 ASCII characters: read them in place, with no text copies on the way.
    if (bytes == 36) {
        // QUuid::fromString gives the nil UUID for bad text and for the nil UUID's own text alike,
        // so a null result settles nothing here and the text goes on to Uuid::fromText.
        const QUuid id = QUuid::fromString(QLatin1StringView(text, bytes));
        if (!id.isNull())
            return id;
    }
    // Also takes text of other lengths, such as the 37 bytes of a key with a trailing newline.
    return Uuid::fromText(QString::fromUtf8(text, bytes).trimmed());
}

std::optional<DatabaseUUIDKey> DatabaseUUIDKey::fromColumn(const SQLite::Column &column)
{
    const std::optional<QUuid> id = uuidFromColumn(column);
    return id ? std::optional(DatabaseUUIDKey(*id)) : std::nullopt;
}

DatabaseUUIDKey DatabaseUUIDKey::fromJson(const QJsonValue &value)
{
    if (!value.isString())
        throw std::invalid_argument("Expected a UUID string");
    return fromText(value.toString());
}

QUuid DatabaseUUIDKey::uuid() const
{
    return QUuid::fromString(m_rawValue);
}

void DatabaseUUIDKey::bind(SQLite::Statement &statement, int index) const
{
    statement.bind(index, m_rawValue.toStdString());
}

} // namespace mivra
