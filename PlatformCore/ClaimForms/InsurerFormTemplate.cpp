/*
 * Turns form templates into JSON and back, and checks a template for rules that JSON types cannot
 * express. Decoding is strict and all or nothing: the first missing or wrongly typed member throws
 * a DecodingError naming the member and, inside a box, the box's index. Validation is a separate
 * step that fromJson does not run; it collects its findings as text instead of throwing, so a
 * template can decode well and still have problems. Optional members stay unset when absent and
 * are left out again on writing, which keeps a round trip free of invented defaults.
 */
#include "ClaimForms/InsurerFormTemplate.h"

#include "Domain/DecodingError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace mivra {

using BoxType = InsurerFormTemplate::FieldBox::BoxType;

namespace {

// Strict readers of one JSON member: absent (or null, for optional keys) and wrongly typed values
// are told apart, and integers must be whole numbers.
class Reader
{
public:
    // The where text is put directly in front of the quoted key in messages, so it brings its own
    // trailing space: "fields[3] " leads to: fields[3] "x" is missing. The top level passes an
    // empty string.
    Reader(const QJsonObject &object, QString where) : m_object(object), m_where(std::move(where)) {}

    // QJsonObject::value yields Undefined for an absent key, so no separate contains() check is
    // needed. An explicit null is reported as missing too.
    QJsonValue required(const char *key) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            fail(key, "is missing");
        return value;
    }

    QString string(const char *key) const { return asString(key, required(key)); }
    double number(const char *key) const { return asNumber(key, required(key)); }
    qint64 integer(const char *key) const { return asInteger(key, required(key)); }

    // Only absence or null gives nullopt. A value of the wrong type still throws, so a mistyped
    // optional member is not silently dropped.
    std::optional<QString> optionalString(const char *key) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return asString(key, value);
    }
    std::optional<double> optionalNumber(const char *key) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return asNumber(key, value);
    }
    std::optional<qint64> optionalInteger(const char *key) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return asInteger(key, value);
    }
    // The result has three states: unset, false and true. Numbers and strings such as 1 or "true"
    // are rejected, not converted.
    std::optional<bool> optionalBool(const char *key) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isBool())
            fail(key, "is not a boolean");
        return value.toBool();
    }

    // E cannot be deduced from the argument, so callers name it. The text goes through fromText,
    // and one it does not recognise throws instead of falling back to a default case.
    template <typename E>
    E enumeration(const char *key) const
    {
        const QString text = string(key);
        const std::optional<E> value = fromText<E>(text);
        if (!value)
            fail(key, "names no known case");
        return *value;
    }

private:
    // Being noreturn, it lets callers go on after the check as if the value were good, for
    // instance when enumeration dereferences its optional.
    [[noreturn]] void fail(const char *key, const char *problem) const
    {
        throw DecodingError(QStringLiteral("%1\"%2\" %3").arg(m_where, QLatin1String(key), QLatin1String(problem)));
    }
    QString asString(const char *key, const QJsonValue &value) const
    {
        if (!value.isString())
            fail(key, "is not a string");
        return value.toString();
    }
    double asNumber(const char *key, const QJsonValue &value) const
    {
        if (!value.isDouble())
            fail(key, "is not a number");
        return value.toDouble();
    }
    qint64 asInteger(const char *key, const QJsonValue &value) const
    {
        const double number = asNumber(key, value);
        // The value arrives as a double: 2.0 passes, 2.5 does not, and negative whole numbers
        // pass. The 9.0e15 limit lies just under 2^53 (about 9.007e15), below which a double holds
        // each whole number exactly, so the cast loses nothing.
        if (!std::isfinite(number) || std::floor(number) != number || std::fabs(number) > 9.0e15)
            fail(key, "is not an integer");
        return static_cast<qint64>(number);
    }

    // The reader keeps its own implicitly shared copy, so it may be built from a temporary, as
    // decodeBox does.
    QJsonObject m_object;
    QString m_where;
};

// Builds one box or throws; the index serves only the error message. Position and size are
// fractions of the page, as the bounds check in validate() shows, but their range is not checked
// here.
InsurerFormTemplate::FieldBox decodeBox(const QJsonValue &value, qsizetype index)
{
    const QString where = QStringLiteral("fields[%1] ").arg(index);
    if (!value.isObject())
        throw DecodingError(where + QStringLiteral("is not an object"));
    const Reader read(value.toObject(), where);
    InsurerFormTemplate::FieldBox box;
    box.key = read.enumeration<ClaimFieldKey>("key");
    box.type = read.enumeration<BoxType>("type");
    box.x = read.number("x");
    box.y = read.number("y");
    box.w = read.number("w");
    box.h = read.number("h");
    box.option = read.optionalString("option");
    box.row = read.optionalInteger("row");
    box.fontSize = read.optionalNumber("fontSize");
    box.cells = read.optionalInteger("cells");
    box.offset = read.optionalInteger("offset");
    box.perDigit = read.optionalBool("perDigit");
    box.align = read.optionalString("align");
    box.mark = read.optionalString("mark");
    box.maxLines = read.optionalInteger("maxLines");
    return box;
}

// The shortest decimal text that reads back as the same double; whole numbers keep one decimal.
QString shortestDecimal(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 612 becomes "612.0", while 0.7727 and 1e+20 stay as they are. The tests for n and i keep the
    // suffix off "nan" and "inf".
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

template <typename T>
void insertIfPresent(QJsonObject &object, const char *key, const std::optional<T> &value)
{
    // This tests presence, not truth, so a stored false or 0 is still written. An unset optional
    // yields no member at all, not a null.
    if (value)
        object.insert(QLatin1String(key), QJsonValue(*value));
}

} // namespace

// Members without a reader are ignored, so they do not survive a later toJson().
InsurerFormTemplate InsurerFormTemplate::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A syntax error and a valid document whose root is an array end in the same exception.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw DecodingError(QStringLiteral("A form template must be one JSON object"));
    const Reader read(document.object(), QString());
    InsurerFormTemplate result;
    result.insurer = read.enumeration<Insurer>("insurer");
    result.documentKind = read.enumeration<ClaimDocumentKind>("documentKind");
    result.background = read.string("background");
    result.imageWidth = read.integer("imageWidth");
    result.imageHeight = read.integer("imageHeight");
    result.pageWidth = read.number("pageWidth");
    result.pageHeight = read.number("pageHeight");
    result.baselineOffset = read.optionalNumber("baselineOffset");
    result.verified = read.optionalBool("verified");
    const QJsonValue fields = read.required("fields");
    if (!fields.isArray())
        throw DecodingError(QStringLiteral("\"fields\" is not an array"));
    const QJsonArray boxes = fields.toArray();
    // The array order is kept, and it matters because the renderer draws boxes in template order.
    for (qsizetype i = 0; i < boxes.size(); ++i)
        result.fields.append(decodeBox(boxes.at(i), i));
    return result;
}

// Member names must match those read by fromJson and decodeBox, or a written template will not
// load again. The insertion order has no effect, since QJsonObject keeps its members sorted by
// key.
QJsonObject InsurerFormTemplate::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("insurer"), toText(insurer));
    object.insert(QStringLiteral("documentKind"), toText(documentKind));
    object.insert(QStringLiteral("background"), background);
    object.insert(QStringLiteral("imageWidth"), imageWidth);
    object.insert(QStringLiteral("imageHeight"), imageHeight);
    object.insert(QStringLiteral("pageWidth"), pageWidth);
    object.insert(QStringLiteral("pageHeight"), pageHeight);
    insertIfPresent(object, "baselineOffset", baselineOffset);
    insertIfPresent(object, "verified", verified);
    QJsonArray boxes;
    for (const FieldBox &box : fields) {
        QJsonObject entry;
        entry.insert(QStringLiteral("key"), toText(box.key));
        entry.insert(QStringLiteral("type"), toText(box.type));
        entry.insert(QStringLiteral("x"), box.x);
        entry.insert(QStringLiteral("y"), box.y);
        entry.insert(QStringLiteral("w"), box.w);
        entry.insert(QStringLiteral("h"), box.h);
        insertIfPresent(entry, "option", box.option);
        insertIfPresent(entry, "row", box.row);
        insertIfPresent(entry, "fontSize", box.fontSize);
        insertIfPresent(entry, "cells", box.cells);
        insertIfPresent(entry, "offset", box.offset);
        insertIfPresent(entry, "perDigit", box.perDigit);
        insertIfPresent(entry, "align", box.align);
        insertIfPresent(entry, "mark", box.mark);
        insertIfPresent(entry, "maxLines", box.maxLines);
        boxes.append(entry);
    }
    object.insert(QStringLiteral("fields"), boxes);
    return object;
}

// Boxes that share a key, such as the same column in several table rows, count once.
QSet<ClaimFieldKey> InsurerFormTemplate::fieldKeys() const
{
    QSet<ClaimFieldKey> keys;
    for (const FieldBox &box : fields)
        keys.insert(box.key);
    return keys;
}

qint64 InsurerFormTemplate::lineItemRowCount() const
{
    std::optional<qint64> highest;
    for (const FieldBox &box : fields) {
        // value_or seeds the maximum with the first row found, so no sentinel is needed. Rows are
        // zero-based and gaps count: cells in rows 0 and 3 give 4, and a template without table
        // cells gives 0.
        if (box.type == BoxType::tableCell && box.row)
            highest = std::max(highest.value_or(*box.row), *box.row);
    }
    return highest ? *highest + 1 : 0;
}

// An empty list means no rule was broken. Checks go on after a finding, so one box can add several
// entries.
QStringList InsurerFormTemplate::validate() const
{
    QStringList problems;
    if (imageWidth < 1 || imageHeight < 1)
        problems << QStringLiteral("non-positive image size");
    if (pageWidth <= 0 || pageHeight <= 0)
        problems << QStringLiteral("non-positive page size");
    // The max calls keep a zero height from dividing; the size checks above have already reported
    // it. The tolerance is absolute: a 1700 x 2200 picture on a 612 x 792 page gives 0.7727 twice
    // and passes, while 1700 x 2300 gives 0.7391 and is reported.
    const double rasterAspect = double(imageWidth) / double(std::max<qint64>(imageHeight, 1));
    const double pageAspect = pageWidth / std::max(pageHeight, 1.0);
    if (std::fabs(rasterAspect - pageAspect) > 0.01) {
        problems << QStringLiteral("page aspect %1 does not match raster aspect %2")
                        .arg(shortestDecimal(pageAspect), shortestDecimal(rasterAspect));
    }
    if (fields.isEmpty()) {
        problems << QStringLiteral("no fields");
        return problems;
    }
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const FieldBox &box = fields.at(i);
        const QString prefix = QStringLiteral("field[%1] %2").arg(i).arg(toText(box.key));
        const auto report = [&](const char *problem) { problems << prefix + QLatin1String(problem); };
        // The extra 0.0001 absorbs rounding in the fractions: x 0.9 with w 0.10005 ends at 1.00005
        // and passes. The left and top edges get no such slack.
        if (box.x < 0 || box.y < 0 || box.w <= 0 || box.x + box.w > 1.0001 || box.h <= 0 || box.y + box.h > 1.0001)
            report(": box out of bounds");
        // The row number links a cell to its line item, so table cells need one and the other
        // types must not have one.
        if (box.type == BoxType::tableCell && !box.row)
            report(": tableCell without row");
        if (box.type != BoxType::tableCell && box.row)
            report(": row on non-tableCell");
        if (box.type != BoxType::combDigits && box.offset)
            report(": offset only applies to combDigits boxes");
        if (box.type != BoxType::combDigits && box.perDigit)
            report(": perDigit only applies to combDigits boxes");
        if (box.type != BoxType::checkbox && box.mark)
            report(": mark only applies to checkbox boxes");
        // These three checks run from type to key only: a signature box needs the signature key,
        // but the key on another box type is not reported here.
        if (box.type == BoxType::signature && box.key != ClaimFieldKey::signature)
            report(": signature box must use the signature key");
        if (box.type == BoxType::stamp && box.key != ClaimFieldKey::stamp)
            report(": stamp box must use the stamp key");
        if (box.type == BoxType::signatureRegion && box.key != ClaimFieldKey::affiliateSignature)
            report(": signatureRegion box must use the affiliateSignature key");
        // The two checks are independent, so maxLines 0 on a checkbox is reported twice.
        if (box.maxLines) {
            if (*box.maxLines < 1)
                report(": maxLines must be >= 1");
            if (box.type != BoxType::text && box.type != BoxType::tableCell)
                report(": maxLines only applies to text/tableCell boxes");
        }
    }
    return problems;
}

} // namespace mivra
