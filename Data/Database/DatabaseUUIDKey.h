#pragma once

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <stdexcept>

namespace SQLite {
class Column;
class Statement;
}

namespace mivra {

// Thrown where text that must name an identifier does not; carries the text as it was given.
class DatabaseKeyError : public std::runtime_error
{
public:
    explicit DatabaseKeyError(const QString &invalidUUIDString);
    const QString &invalidUUIDString() const { return m_text; }

private:
    QString m_text;
};

// The value of every identifier column: a UUID as 36-character lower-case text with dashes.
// Every way of making one establishes that form, so a key never holds other text.
class DatabaseUUIDKey
{
public:
    // The nil UUID's text; records that are being decoded start from it.
    DatabaseUUIDKey() : DatabaseUUIDKey(QUuid()) {}
    explicit DatabaseUUIDKey(const QUuid &id);

    // Trims white space and line breaks, accepts only the dashed 36-character form in any case and
    // answers it in lower case; nothing for anything else.
    static std::optional<QString> normalizedText(const QString &text);

    static std::optional<DatabaseUUIDKey> fromRawValue(const QString &text);
    // Throws DatabaseKeyError with the unchanged text when it is not a UUID.
    static DatabaseUUIDKey fromText(const QString &text);
    static QList<DatabaseUUIDKey> fromUuids(const QList<QUuid> &ids);

    // NULL, numbers, blobs and text that is not a UUID give nothing.
    static std::optional<DatabaseUUIDKey> fromColumn(const SQLite::Column &column);
    // The same as fromColumn()->uuid(), without making the text form.
    static std::optional<QUuid> uuidFromColumn(const SQLite::Column &column);

    // JSON: a single string. Decoding throws DatabaseKeyError for a string that is not a UUID and
    // std::invalid_argument for a value that is not a string.
    QJsonValue toJson() const { return QJsonValue(m_rawValue); }
    static DatabaseUUIDKey fromJson(const QJsonValue &value);

    const QString &rawValue() const { return m_rawValue; }
    QUuid uuid() const;

    // Binds the text form, so keys compare with the text columns in queries.
    void bind(SQLite::Statement &statement, int index) const;

    friend bool operator==(const DatabaseUUIDKey &, const DatabaseUUIDKey &) = default;

private:
    struct Normalized {};
    DatabaseUUIDKey(Normalized, QString text) : m_rawValue(std::move(text)) {}

    QString m_rawValue;
};

inline size_t qHash(const DatabaseUUIDKey &key, size_t seed = 0) noexcept
{
    return qHash(key.rawValue(), seed);
}

} // namespace mivra

template <>
struct std::hash<mivra::DatabaseUUIDKey>
{
    size_t operator()(const mivra::DatabaseUUIDKey &key) const noexcept { return qHash(key.rawValue()); }
};
