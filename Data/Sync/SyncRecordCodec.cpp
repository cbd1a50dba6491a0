/*
 * Turns a synchronised row into a JSON object and back, with the table's column list steering both
 * directions. Writing picks the JSON form from the type the value holds, while reading picks the
 * check from the column's declared kind and throws at the first member that does not fit. File
 * payloads go out as digest and size only, and come back as a separate list beside the row. The
 * helpers for integers and reals are paired, so what one writes as a string the other accepts.
 */
#include "Sync/SyncRecordCodec.h"

#include "Crypto/CryptoPrimitives.h"
#include "Database/DatabaseDate.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace mivra::SyncRecordCodec {

namespace {

using Kind = SynchronizedTable::Kind;

// Integers beyond this do not survive a JSON number read as a double.
constexpr qint64 largestExactInteger = qint64(1) << 53;

// 2^53 is 9007199254740992 and is still written as a number; 9007199254740993 becomes a decimal
// string, since a double would round it.
QJsonValue integerValue(qint64 value)
{
    if (value >= -largestExactInteger && value <= largestExactInteger)
        return QJsonValue(value);
    return QJsonValue(QString::number(value));
}

// JSON has no number for these three values, so they travel as the exact strings readReal looks
// for.
QJsonValue realValue(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return QJsonValue(value);
}

// A SHA-256 digest is 32 bytes, two hex digits each. Upper case is refused because digests are
// compared as text with the lower-case output of sha256Hex.
bool isLowerHexDigest(const QString &text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

std::optional<qint64> readInteger(const QJsonValue &value)
{
    if (value.isDouble())
        return wholeNumber(value);
    if (value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok);
        // Printing the number back must give the same text, so "007" and "+7" are refused although
        // both parse as 7. A small number sent as the string "7" is accepted.
        if (ok && QString::number(number) == value.toString())
            return number;
    }
    return std::nullopt;
}

std::optional<double> readReal(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        const QString text = value.toString();
        if (text == QLatin1String("NaN"))
            return std::nan("");
        if (text == QLatin1String("Infinity"))
            return HUGE_VAL;
        if (text == QLatin1String("-Infinity"))
            return -HUGE_VAL;
    }
    // Ordinary numbers in string form, such as "1.5", are refused.
    return std::nullopt;
}

} // namespace

MalformedRecord::MalformedRecord(const QString &reason)
    : std::runtime_error(reason.toStdString())
{
}

std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The checks come before the cast because converting a double outside the range of qint64 is
    // undefined. 2.5 fails the truncation test, and NaN and the infinities fail the first.
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > double(largestExactInteger))
        return std::nullopt;
    return qint64(number);
}

QByteArray sha256Hex(const QByteArray &bytes)
{
    return CryptoPrimitives::sha256(bytes).toHex();
}

QJsonObject toJson(const SynchronizedRow &row)
{
    QJsonObject object;
    const auto &columns = row.table->columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto &column = columns[i];
        const SynchronizedValue &value = row.values[i];
        QJsonValue json;
        // Must precede the payload branch, where std::get would throw on a NULL column.
        if (std::holds_alternative<std::monostate>(value)) {
            json = QJsonValue::Null;
        } else if (column.filePayload) {
            const QByteArray &bytes = std::get<QByteArray>(value);
            json = QJsonObject{{QStringLiteral("sha256"), QString::fromLatin1(sha256Hex(bytes))},
                               {QStringLiteral("size"), qint64(bytes.size())}};
        } else {
            json = std::visit(
                [](const auto &v) -> QJsonValue {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, QString>)
                        return v;
                    else if constexpr (std::is_same_v<T, qint64>)
                        return integerValue(v);
                    else if constexpr (std::is_same_v<T, double>)
                        return realValue(v);
                    else if constexpr (std::is_same_v<T, bool>)
                        return v;
                    else if constexpr (std::is_same_v<T, QDateTime>)
                        return DatabaseDate::toText(v);
                    else if constexpr (std::is_same_v<T, QByteArray>)
                        return QString::fromLatin1(v.toBase64());
                    else
                        return QJsonValue::Null;
                },
                value);
        }
        object.insert(column.name, json);
    }
    return object;
}

Decoded fromJson(const SynchronizedTable &table, const QJsonObject &columns)
{
    Decoded decoded;
    // The row keeps a pointer to the table, so the table must outlive the decoded result.
    decoded.row.table = &table;
    decoded.row.values.resize(size_t(table.columnCount()));
    // Together with the missing-column check below, this makes the members exactly the table's
    // columns.
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        if (!table.columnIndex(it.key()))
            throw MalformedRecord(QStringLiteral("unknown column"));
    }
    for (int i = 0; i < table.columnCount(); ++i) {
        const auto &column = table.columns()[size_t(i)];
        // Only builds the exception; each caller throws it. The text carries the column name and
        // no value.
        const auto wrongKind = [&column] {
            return MalformedRecord(QStringLiteral("column %1 does not hold its kind").arg(column.name));
        };
        if (!columns.contains(column.name))
            throw MalformedRecord(QStringLiteral("column %1 is missing").arg(column.name));
        const QJsonValue value = columns.value(column.name);
        SynchronizedValue &target = decoded.row.values[size_t(i)];
        // An optional column keeps the value it got from the resize, which stands for absent.
        if (value.isNull()) {
            if (!column.optional)
                throw MalformedRecord(QStringLiteral("required column %1 is empty").arg(column.name));
            continue;
        }
        if (column.filePayload) {
            const QJsonObject reference = value.toObject();
            const QString digest = reference.value(QStringLiteral("sha256")).toString();
            const auto size = readInteger(reference.value(QStringLiteral("size")));
            // toObject gives an empty object for any other JSON type. The size test also refuses a
            // reference with an extra member beside "sha256" and "size".
            if (!value.isObject() || reference.size() != 2 || !isLowerHexDigest(digest) || !size || *size < 0)
                throw wrongKind();
            // The index ties the reference to its column, whose value in the row stays absent.
            decoded.payloads.push_back({i, digest.toLatin1(), *size});
            continue;
        }
        switch (column.kind) {
        case Kind::text:
            if (!value.isString())
                throw wrongKind();
            target = value.toString();
            break;
        case Kind::integer: {
            const auto number = readInteger(value);
            if (!number)
                throw wrongKind();
            target = *number;
            break;
        }
        case Kind::real: {
            const auto number = readReal(value);
            if (!number)
                throw wrongKind();
            target = *number;
            break;
        }
        case Kind::boolean:
            if (!value.isBool())
                throw wrongKind();
            target = value.toBool();
            break;
        case Kind::date: {
            const auto moment = value.isString() ? DatabaseDate::fromText(value.toString()) : std::nullopt;
            if (!moment)
                throw wrongKind();
            target = *moment;
            break;
        }
        case Kind::bytes: {
            // Decoding stops at an illegal character instead of skipping it, so damaged text
            // cannot turn into shorter bytes.
            const auto bytes = value.isString()
                ? QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors)
                : QByteArray::FromBase64Result{};
            // The string test is repeated because a default-made result counts as a successful
            // decoding of no bytes.
            if (!value.isString() || !bytes)
                throw wrongKind();
            target = *bytes;
            break;
        }
        }
    }
    return decoded;
}

// QJsonObject keeps its members sorted by key, so equal contents give the same text, and thus the
// same digest, whatever order they were inserted in.
QByteArray canonicalText(const QJsonObject &columns)
{
    return QJsonDocument(columns).toJson(QJsonDocument::Compact);
}

} // namespace mivra::SyncRecordCodec
