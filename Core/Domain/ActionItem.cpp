#include "Domain/ActionItem.h"

#include "Domain/OptionalHash.h"

namespace mivra {

QString toText(ActionItemKind kind)
{
    switch (kind) {
    case ActionItemKind::insuranceInvoiceRequest:
        return QStringLiteral("insuranceInvoiceRequest");
    }
    Q_UNREACHABLE();
}

template <>
std::optional<ActionItemKind> fromText<ActionItemKind>(const QString &text)
{
    if (text == toText(ActionItemKind::insuranceInvoiceRequest))
        return ActionItemKind::insuranceInvoiceRequest;
    return std::nullopt;
}

template <>
const QList<ActionItemKind> &allCases<ActionItemKind>()
{
    static const QList<ActionItemKind> cases{ActionItemKind::insuranceInvoiceRequest};
    return cases;
}

size_t qHash(ActionItemKind kind, size_t seed) noexcept
{
    return qHash(toText(kind), seed);
}

QString toText(ActionItemStatus status)
{
    switch (status) {
    case ActionItemStatus::pending:
        return QStringLiteral("pending");
    case ActionItemStatus::completed:
        return QStringLiteral("completed");
    case ActionItemStatus::dismissed:
        return QStringLiteral("dismissed");
    case ActionItemStatus::snoozed:
        return QStringLiteral("snoozed");
    }
    Q_UNREACHABLE();
}

template <>
std::optional<ActionItemStatus> fromText<ActionItemStatus>(const QString &text)
{
    for (const ActionItemStatus status : allCases<ActionItemStatus>()) {
        if (toText(status) == text)
            return status;
    }
    return std::nullopt;
}

template <>
const QList<ActionItemStatus> &allCases<ActionItemStatus>()
{
    static const QList<ActionItemStatus> cases{ActionItemStatus::pending,
                                               ActionItemStatus::completed,
                                               ActionItemStatus::dismissed,
                                               ActionItemStatus::snoozed};
    return cases;
}

size_t qHash(ActionItemStatus status, size_t seed) noexcept
{
    return qHash(toText(status), seed);
}

size_t qHash(const ActionItem &item, size_t seed)
{
    seed = qHashMulti(seed, item.id, item.kind, item.status, qHashOptional(item.patientId),
                      qHashOptional(item.visitId), qHashOptional(item.targetType),
                      qHashOptional(item.targetId), item.dueAt);
    return qHashMulti(seed, qHashOptional(item.snoozedUntil), qHashOptional(item.notifiedAt),
                      qHashOptional(item.completedAt), qHashOptional(item.dismissedAt),
                      item.createdAt, item.updatedAt);
}

} // namespace mivra
