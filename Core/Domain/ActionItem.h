#pragma once

#include "Domain/EnumText.h"
#include "Domain/TargetType.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// What an action item asks for. Stored as the case name.
enum class ActionItemKind {
    // Obtain the insurance invoice of the visit.
    insuranceInvoiceRequest,
};

// Where an action item stands. Stored as the case name.
enum class ActionItemStatus {
    pending,
    completed,
    dismissed,
    snoozed,
};

template <>
struct StoredCases<ActionItemKind> {
    static constexpr StoredCase<ActionItemKind> cases[] = {
        {ActionItemKind::insuranceInvoiceRequest, u"insuranceInvoiceRequest"},
    };
};
size_t qHash(ActionItemKind kind, size_t seed = 0) noexcept;

template <>
struct StoredCases<ActionItemStatus> {
    static constexpr StoredCase<ActionItemStatus> cases[] = {
        {ActionItemStatus::pending, u"pending"},
        {ActionItemStatus::completed, u"completed"},
        {ActionItemStatus::dismissed, u"dismissed"},
        {ActionItemStatus::snoozed, u"snoozed"},
    };
};
size_t qHash(ActionItemStatus status, size_t seed = 0) noexcept;

// A to-do the application raises for the doctor about a patient or a visit. createdAt and
// updatedAt are set when the value is made; the repository refreshes updatedAt on each save.
struct ActionItem {
    QUuid id;
    ActionItemKind kind = ActionItemKind::insuranceInvoiceRequest;
    ActionItemStatus status = ActionItemStatus::pending;
    std::optional<QUuid> patientId;
    std::optional<QUuid> visitId;
    std::optional<TargetType> targetType;
    std::optional<QUuid> targetId;
    QDateTime dueAt;
    std::optional<QDateTime> snoozedUntil;
    std::optional<QDateTime> notifiedAt;
    std::optional<QDateTime> completedAt;
    std::optional<QDateTime> dismissedAt;
    QDateTime createdAt;
    QDateTime updatedAt;

    // Pending or snoozed, whatever the time fields say.
    bool isOpen() const
    {
        return status == ActionItemStatus::pending || status == ActionItemStatus::snoozed;
    }

    bool operator==(const ActionItem &) const = default;
};

size_t qHash(const ActionItem &item, size_t seed = 0);

} // namespace mivra
