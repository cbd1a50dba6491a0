#pragma once

#include "Database/DatabaseRecord.h"
#include "Domain/ClaimReport.h"

namespace mivra {

// A row of "claim_reports": the claims sent to one insurer for one period.
struct ClaimReportRecord {
    static constexpr const char *databaseTableName = "claim_reports";
    static constexpr const char *databaseSelection = "*";

    DatabaseUUIDKey id;
    QString insurer;
    QDateTime periodStart;
    QString status;
    qint64 claimCount = 0;
    double amountClaimed = 0;
    std::optional<double> amountPaid;
    std::optional<QString> reconciliationNote;
    std::optional<QDateTime> dueDate;
    std::optional<QString> dueDateRule;
    QDateTime sentAt;
    QDateTime updatedAt;

    ClaimReportRecord() = default;
    explicit ClaimReportRecord(const ClaimReport &report);

    // A status text that names no state reads as sent; no due date is filled in.
    ClaimReport toDomain() const;

    static ClaimReportRecord fromRow(const DatabaseRow &row);
    ColumnValues columnValues() const;
};

} // namespace mivra
