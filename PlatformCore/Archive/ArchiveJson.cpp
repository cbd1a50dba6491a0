/*
 * Converts archive records to and from JSON with strict type checks on reading. Writers build a
 * QJsonObject through the put overloads, then encode or writeFile turns it into bytes; on the way
 * back, readFile or decode gives a value that a Reader wraps and hands out member by member. Dates
 * and identifiers travel as text, so both directions have to agree on their form. A missing or
 * wrongly typed required member ends in a DecodingError rather than a default value, while
 * failures to open or write a file are raised as FileError.
 */
#include "Archive/ArchiveJson.h"

#include "Domain/Uuid.h"
#include "Infrastructure/FileError.h"

#include <QFile>
#include <QJsonDocument>
#include <QTimeZone>

#include <cmath>

namespace mivra::ArchiveJson {

// Converts to UTC before formatting, so the appended Z is true, and drops fractions of a second:
// 10:15:30.900 at +02:00 becomes 08:15:30Z.
QString dateText(const QDateTime &date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

void put(QJsonObject &object, const QString &name, const QString &value)
{
    object.insert(name, value);
}

void put(QJsonObject &object, const QString &name, const QUuid &value)
{
    object.insert(name, Uuid::toUpperText(value));
}

void put(QJsonObject &object, const QString &name, const QDateTime &value)
{
    object.insert(name, dateText(value));
}

void put(QJsonObject &object, const QString &name, qint64 value)
{
    object.insert(name, value);
}

void put(QJsonObject &object, const QString &name, double value)
{
    // JSON has no NaN or infinity, and Qt would write null instead, losing the value silently.
    if (!std::isfinite(value))
        throw DecodingError(QStringLiteral("a number that is not finite cannot be written: ") + name);
    object.insert(name, value);
}

void put(QJsonObject &object, const QString &name, bool value)
{
    object.insert(name, value);
}

// Inserting an undefined value removes the member, while a null one is stored and later counts as
// absent in Reader::has.
void put(QJsonObject &object, const QString &name, const QJsonValue &value)
{
    object.insert(name, value);
}

Reader::Reader(const QJsonValue &value, QString context)
    : m_object(value.toObject())
    , m_context(std::move(context))
{
    // toObject() yields an empty object for any other type, so without this check a wrong value
    // would only show up later as missing members. The message uses m_context because the
    // parameter has already been moved from.
    if (!value.isObject())
        throw DecodingError(QStringLiteral("expected an object: ") + m_context);
}

// Always throws; the getters rely on this, since the code after their checks, such as the
// dereference in uuid, assumes a valid value.
void Reader::fail(const QString &name) const
{
    throw DecodingError(QStringLiteral("missing or malformed member ") + name
                        + (m_context.isEmpty() ? QString() : QStringLiteral(" in ") + m_context));
}

QJsonValue Reader::member(const QString &name) const
{
    return m_object.value(name);
}

// An explicit null counts as absent, just like a missing member.
bool Reader::has(const QString &name) const
{
    const QJsonValue value = member(name);
    return !value.isUndefined() && !value.isNull();
}

QString Reader::text(const QString &name) const
{
    const QJsonValue value = member(name);
    if (!value.isString())
        fail(name);
    return value.toString();
}

QUuid Reader::uuid(const QString &name) const
{
    const auto id = Uuid::fromText(text(name));
    if (!id)
        fail(name);
    return *id;
}

QDateTime Reader::date(const QString &name) const
{
    const QString value = text(name);
    // A date-time with its zone; a bare day or free text is refused.
    QDateTime date = QDateTime::fromString(value, Qt::ISODate);
    // Qt::ISODate also accepts a day alone, such as 2024-03-01, so the T is checked separately.
    if (!date.isValid() || !value.contains(QLatin1Char('T')))
        fail(name);
    date = date.toUTC();
    // Cuts the fraction of a second, so a date read here has the same whole-second precision that
    // dateText writes.
    date.setTime(QTime(date.time().hour(), date.time().minute(), date.time().second()));
    return date;
}

qint64 Reader::integer(const QString &name) const
{
    const QJsonValue value = member(name);
    const double number = value.toDouble();
    // JSON numbers may carry fractions: 3.0 passes, 3.5 fails. The limit is 2^53, above which a
    // double can no longer represent each whole number.
    if (!value.isDouble() || number != std::floor(number) || std::abs(number) > 9.007199254740992e15)
        fail(name);
    return value.toInteger();
}

double Reader::number(const QString &name) const
{
    const QJsonValue value = member(name);
    if (!value.isDouble())
        fail(name);
    return value.toDouble();
}

bool Reader::boolean(const QString &name) const
{
    const QJsonValue value = member(name);
    if (!value.isBool())
        fail(name);
    return value.toBool();
}

QJsonObject Reader::object(const QString &name) const
{
    const QJsonValue value = member(name);
    if (!value.isObject())
        fail(name);
    return value.toObject();
}

QJsonArray Reader::array(const QString &name) const
{
    const QJsonValue value = member(name);
    if (!value.isArray())
        fail(name);
    return value.toArray();
}

// Only an absent or null member gives nullopt; one that is present with the wrong type still
// throws, as in the other optional getters.
std::optional<QString> Reader::optionalText(const QString &name) const
{
    return has(name) ? std::optional(text(name)) : std::nullopt;
}

std::optional<QUuid> Reader::optionalUuid(const QString &name) const
{
    return has(name) ? std::optional(uuid(name)) : std::nullopt;
}

std::optional<QDateTime> Reader::optionalDate(const QString &name) const
{
    return has(name) ? std::optional(date(name)) : std::nullopt;
}

std::optional<double> Reader::optionalNumber(const QString &name) const
{
    return has(name) ? std::optional(number(name)) : std::nullopt;
}

// Expects an array or an object, as toObject() turns anything else into an empty object.
QByteArray encode(const QJsonValue &value)
{
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return document.toJson(QJsonDocument::Indented);
}

void writeFile(const QString &path, const QJsonValue &value)
{
    // Record files live in a private staging folder that goes away after the run: a plain write
    // (no sync to disk per file, which made a large practice crawl), checked to its end.
    const QByteArray bytes = encode(value);
    QFile file(path);
    // The flush pushes Qt's buffer out, so that a late write error, such as a full disk, is
    // noticed here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw FileError(FileError::Code::fileWriteUnknown);
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw FileError(FileError::Code::fileWriteUnknown);
}

QJsonValue readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(FileError::Code::fileReadNoSuchFile);
    return decode(file.readAll());
}

QJsonValue decode(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodingError(QStringLiteral("not JSON"));
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

} // namespace mivra::ArchiveJson
