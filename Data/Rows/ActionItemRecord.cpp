#include "Rows/ActionItemRecord.h"

namespace mivra {

namespace {
// An absent id stays absent and is not turned into a null UUID; uuidOf does the reverse.
std::optional<DatabaseUUIDKey> keyOf(const std::optional<QUuid> &id)
{
    return id ? std::optional<DatabaseUUIDKey>(DatabaseUUIDKey(*id)) : std::nullopt;
}
std::optional<QUuid> uuidOf(const std::optional<DatabaseUUIDKey> &key)
{
    return key ? std::optional<QUuid>(key->uuid()) : std::nullopt;
}
} // namespace

ActionItemRecord::ActionItemRecord(const ActionItem &item)
    : id(item.id)
    , kind(toText(ActionItemKind::insuranceInvoiceRequest))
    , status(toText(item.status))
    , patientId(keyOf(item.patientId))
    , visitId(keyOf(item.visitId))
    , targetId(keyOf(item.targetId))
    , dueAt(item.dueAt)
    , snoozedUntil(item.snoozedUntil)
    , notifiedAt(item.notifiedAt)
    , completedAt(item.completedAt)
    , dismissedAt(item.dismissedAt)
    , createdAt(item.createdAt)
    , updatedAt(item.updatedAt)
{
    if (item.targetType)
        targetType = toText(*item.targetType);
}

ActionItem ActionItemRecord::toDomain() const
{
    ActionItem item;
    item.id = id.uuid();
    item.kind = ActionItemKind::insuranceInvoiceRequest;
    // The fallback hides the stored text: an item read with an unknown status and saved again is
    // written with the text for pending.
    item.status = fromText<ActionItemStatus>(status).value_or(ActionItemStatus::pending);
    item.patientId = uuidOf(patientId);
    item.visitId = uuidOf(visitId);
    // An unknown target type becomes none, but targetId is still filled in, so the id can be
    // present without a type.
    if (targetType)
        item.targetType = fromText<TargetType>(*targetType);
    item.targetId = uuidOf(targetId);
    item.dueAt = dueAt;
    item.snoozedUntil = snoozedUntil;
    item.notifiedAt = notifiedAt;
    item.completedAt = completedAt;
    item.dismissedAt = dismissedAt;
    item.createdAt = createdAt;
    item.updatedAt = updatedAt;
    return item;
}

ActionItemRecord ActionItemRecord::fromRow(const DatabaseRow &row)
{
    // The optional accessors are used for exactly those columns whose fields are optional.
    ActionItemRecord record;
    record.id = row.key("id");
    record.kind = row.text("kind");
    record.status = row.text("status");
    record.patientId = row.optionalKey("patientId");
    record.visitId = row.optionalKey("visitId");
    record.targetType = row.optionalText("targetType");
    record.targetId = row.optionalKey("targetId");
    record.dueAt = row.date("dueAt");
    record.snoozedUntil = row.optionalDate("snoozedUntil");
    record.notifiedAt = row.optionalDate("notifiedAt");
    record.completedAt = row.optionalDate("completedAt");
    record.dismissedAt = row.optionalDate("dismissedAt");
    record.createdAt = row.date("createdAt");
    record.updatedAt = row.date("updatedAt");
    return record;
}

ColumnValues ActionItemRecord::columnValues() const
{
    using DatabaseRecord::value;
    // The names must match the table's columns and the ones fromRow reads.
    return {
        {"id", value(id)},
        {"kind", value(kind)},
        {"status", value(status)},
        {"patientId", value(patientId)},
        {"visitId", value(visitId)},
        {"targetType", value(targetType)},
        {"targetId", value(targetId)},
        {"dueAt", value(dueAt)},
        {"snoozedUntil", value(snoozedUntil)},
        {"notifiedAt", value(notifiedAt)},
        {"completedAt", value(completedAt)},
        {"dismissedAt", value(dismissedAt)},
        {"createdAt", value(createdAt)},
        {"updatedAt", value(updatedAt)},
    };
}

} // namespace mivra
