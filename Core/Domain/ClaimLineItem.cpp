/*
 * Turns a claim row into JSON and back, and hashes it. Writing and reading both walk the one table
 * of keys and member pointers, so the two directions cannot drift apart. The id stays outside the
 * table because it needs UUID conversion and, unlike the cells, must be present.
 */
#include "Domain/ClaimLineItem.h"

#include "Domain/DecodingError.h"
#include "Domain/Uuid.h"

#include <QJsonValue>

#include <utility>

namespace mivra {

namespace {

// The text fields with their keys, in field order after "id".
constexpr std::pair<const char *, QString ClaimLineItem::*> kCells[] = {
    {"code", &ClaimLineItem::code},
    {"itemDescription", &ClaimLineItem::itemDescription},
    {"quantity", &ClaimLineItem::quantity},
    {"unitPrice", &ClaimLineItem::unitPrice},
    {"claimedAmount", &ClaimLineItem::claimedAmount},
    {"authorizedAmount", &ClaimLineItem::authorizedAmount},
    {"patientAmount", &ClaimLineItem::patientAmount},
    {"totalExpenses", &ClaimLineItem::totalExpenses},
    {"notCovered", &ClaimLineItem::notCovered},
    {"rowDate", &ClaimLineItem::rowDate},
    {"rowAuthorization", &ClaimLineItem::rowAuthorization},
};

} // namespace

QJsonObject ClaimLineItem::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), Uuid::toUpperText(id));
    // Empty cells are written too, as empty strings, so the object has the same keys whatever the
    // row holds.
    for (const auto &[key, field] : kCells)
        object.insert(QLatin1String(key), this->*field);
    return object;
}

ClaimLineItem ClaimLineItem::fromJson(const QJsonObject &object)
{
    ClaimLineItem item;
    const QJsonValue idValue = object.value(QStringLiteral("id"));
    if (!idValue.isString())
        throw DecodingError(QStringLiteral("Claim line item without a text \"id\""));
    // Text that is no UUID stops the read here, before a cell is looked at.
    const std::optional<QUuid> id = Uuid::fromText(idValue.toString());
    if (!id)
        throw DecodingError(QStringLiteral("Claim line item id \"%1\" is not a UUID").arg(idValue.toString()));
    item.id = *id;
    for (const auto &[key, field] : kCells) {
        const QJsonValue value = object.value(QLatin1String(key));
        // The cell keeps its default empty text, so a row saved without one of these keys still
        // loads.
        if (value.isUndefined() || value.isNull())
            continue;
        // Numbers are not converted: a quantity of "2" is read, a bare 2 throws.
        if (!value.isString())
            throw DecodingError(QStringLiteral("Claim line item cell \"%1\" is not text").arg(QLatin1String(key)));
        item.*field = value.toString();
    }
    return item;
}

size_t qHash(const ClaimLineItem &item, size_t seed) noexcept
{
    // Lists the fields by hand instead of using the table, so a new cell has to be added here as
    // well.
    return qHashMulti(seed, item.id, item.code, item.itemDescription, item.quantity, item.unitPrice,
                      item.claimedAmount, item.authorizedAmount, item.patientAmount,
                      item.totalExpenses, item.notCovered, item.rowDate, item.rowAuthorization);
}

} // namespace mivra
