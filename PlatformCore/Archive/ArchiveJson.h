#pragma once

#include "Domain/DecodingError.h"
#include "Domain/EnumText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// The coding rules of every JSON file in a practice archive: identifiers as upper-case UUID text,
// dates as UTC ISO 8601 in whole seconds, optional members left out when absent (a null reads as
// absent), enumerations as their stored text, members sorted by name, pretty-printed. Reading is
// strict: a missing required member, a wrong type or an unknown case throws DecodingError naming
// the member, never its value.
namespace ArchiveJson {

QString dateText(const QDateTime &date);

void put(QJsonObject &object, const QString &name, const QString &value);
void put(QJsonObject &object, const QString &name, const QUuid &value);
void put(QJsonObject &object, const QString &name, const QDateTime &value);
void put(QJsonObject &object, const QString &name, qint64 value);
// Throws DecodingError for a value that is not finite, which JSON cannot hold.
void put(QJsonObject &object, const QString &name, double value);
void put(QJsonObject &object, const QString &name, bool value);
void put(QJsonObject &object, const QString &name, const QJsonValue &value);

template <StoredEnumeration E>
void put(QJsonObject &object, const QString &name, E value)
{
    object.insert(name, toText(value));
}

template <typename T>
void put(QJsonObject &object, const QString &name, const std::optional<T> &value)
{
    if (value)
        put(object, name, *value);
}

// A record object being read.
class Reader
{
public:
    explicit Reader(const QJsonValue &value, QString context = {});

    bool has(const QString &name) const;
    QString text(const QString &name) const;
    QUuid uuid(const QString &name) const;
    QDateTime date(const QString &name) const;
    qint64 integer(const QString &name) const;
    double number(const QString &name) const;
    bool boolean(const QString &name) const;
    QJsonObject object(const QString &name) const;
    QJsonArray array(const QString &name) const;

    template <StoredEnumeration E>
    E enumeration(const QString &name) const
    {
        const auto value = fromText<E>(text(name));
        if (!value)
            fail(name);
        return *value;
    }

    // The optional forms: nothing for a missing or null member.
    std::optional<QString> optionalText(const QString &name) const;
    std::optional<QUuid> optionalUuid(const QString &name) const;
    std::optional<QDateTime> optionalDate(const QString &name) const;
    std::optional<double> optionalNumber(const QString &name) const;

    template <StoredEnumeration E>
    std::optional<E> optionalEnumeration(const QString &name) const
    {
        if (!has(name))
            return std::nullopt;
        return enumeration<E>(name);
    }

    [[noreturn]] void fail(const QString &name) const;

private:
    QJsonValue member(const QString &name) const;

    QJsonObject m_object;
    QString m_context;
};

// Pretty-printed JSON of a record or a list of records.
QByteArray encode(const QJsonValue &value);
// Writes the file (into a private staging folder). Throws FileError.
void writeFile(const QString &path, const QJsonValue &value);
// Throws FileError when the file cannot be read and DecodingError when it is no JSON.
QJsonValue readFile(const QString &path);
// The document in `bytes`; throws DecodingError when it is no JSON.
QJsonValue decode(const QByteArray &bytes);

} // namespace ArchiveJson
} // namespace mivra
