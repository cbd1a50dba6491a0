/*
 * Turns a claim form snapshot into compact JSON text and back. Writing cannot fail, while reading
 * checks the shape of the whole document first and gives nothing at the first value that does not
 * fit, so a caller gets a complete snapshot or none. The version number is read but not compared
 * with the current one.
 */
#include "ClaimForms/ClaimFormSnapshot.h"

#include "Domain/DecodingError.h"
#include "Infrastructure/LogCategories.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace mivra {

QString ClaimFormSnapshot::toJsonText() const
{
    // QJsonObject keeps its keys sorted, so the compact form is already in sorted-key order.
    QJsonObject fieldObject;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        fieldObject.insert(it.key(), it.value());
    QJsonArray items;
    for (const ClaimLineItem &item : lineItems)
        items.append(item.toJson());
    const QJsonObject root{
        {QStringLiteral("version"), version},
        {QStringLiteral("insurerId"), insurerId},
        {QStringLiteral("fields"), fieldObject},
        {QStringLiteral("lineItems"), items},
    };
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

std::optional<ClaimFormSnapshot> ClaimFormSnapshot::fromJsonText(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonValue version = root.value(QStringLiteral("version"));
    const QJsonValue insurerId = root.value(QStringLiteral("insurerId"));
    const QJsonValue fields = root.value(QStringLiteral("fields"));
    const QJsonValue lineItems = root.value(QStringLiteral("lineItems"));
    // The version must be a whole number: 2 and 2.0 pass, 2.5 is refused. A missing key reads as
    // undefined, fails its type test here and refuses the text too.
    if (!version.isDouble() || std::floor(version.toDouble()) != version.toDouble() || !insurerId.isString() ||
        !fields.isObject() || !lineItems.isArray())
        return std::nullopt;
    ClaimFormSnapshot snapshot;
    snapshot.version = version.toInt();
    snapshot.insurerId = insurerId.toString();
    const QJsonObject fieldObject = fields.toObject();
    for (auto it = fieldObject.constBegin(); it != fieldObject.constEnd(); ++it) {
        // One number or null among the fields refuses the whole snapshot rather than dropping that
        // entry.
        if (!it.value().isString())
            return std::nullopt;
        snapshot.fields.insert(it.key(), it.value().toString());
    }
    // ClaimLineItem::fromJson reports a bad item by throwing, which becomes the same empty result
    // as the other refusals, with a log line.
    try {
        for (const QJsonValue &item : lineItems.toArray()) {
            if (!item.isObject())
                return std::nullopt;
            snapshot.lineItems.append(ClaimLineItem::fromJson(item.toObject()));
        }
    } catch (const DecodingError &error) {
        qCWarning(lcClaimForms).noquote() << "Unreadable claim line item in a saved claim form:"
                                          << error.safeDescription();
        return std::nullopt;
    }
    return snapshot;
}

} // namespace mivra
