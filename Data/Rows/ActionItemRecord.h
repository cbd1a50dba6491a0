#pragma once

#include "Database/DatabaseRecord.h"
#include "Domain/ActionItem.h"

namespace mivra {

// A row of "action_items": one to-do raised for a patient or a visit.
struct ActionItemRecord {
    static constexpr const char *databaseTableName = "action_items";
    static constexpr const char *databaseSelection = "*";

    DatabaseUUIDKey id;
    QString kind;
    QString status;
    std::optional<DatabaseUUIDKey> patientId;
    std::optional<DatabaseUUIDKey> visitId;
    std::optional<QString> targetType;
    std::optional<DatabaseUUIDKey> targetId;
    QDateTime dueAt;
    std::optional<QDateTime> snoozedUntil;
    std::optional<QDateTime> notifiedAt;
    std::optional<QDateTime> completedAt;
    std::optional<QDateTime> dismissedAt;
    QDateTime createdAt;
    QDateTime updatedAt;

    ActionItemRecord() = default;
    explicit ActionItemRecord(const ActionItem &item);

    // Unknown status reads as pending, any kind as the invoice request, an unknown target as none.
    ActionItem toDomain() const;

    static ActionItemRecord fromRow(const DatabaseRow &row);
    ColumnValues columnValues() const;
};

} // namespace mivra
