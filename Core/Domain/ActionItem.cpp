/*
 * Hashes action items and their two enums, the enums by way of their stored text.
 */
#include "Domain/ActionItem.h"

#include "Domain/OptionalHash.h"

namespace mivra {

size_t qHash(ActionItemKind kind, size_t seed) noexcept
{
    return qHash(toText(kind), seed);
}

size_t qHash(ActionItemStatus status, size_t seed) noexcept
{
    return qHash(toText(status), seed);
}

size_t qHash(const ActionItem &item, size_t seed)
{
    // The first result seeds the second call, so the two together cover all the fields that
    // operator== compares. A field added to the struct belongs in one of them.
    seed = qHashMulti(seed, item.id, item.kind, item.status, qHashOptional(item.patientId),
                      qHashOptional(item.visitId), qHashOptional(item.targetType),
                      qHashOptional(item.targetId), item.dueAt);
    return qHashMulti(seed, qHashOptional(item.snoozedUntil), qHashOptional(item.notifiedAt),
                      qHashOptional(item.completedAt), qHashOptional(item.dismissedAt),
                      item.createdAt, item.updatedAt);
}

} // namespace mivra
