#pragma once

#include "Database/DatabaseRecord.h"
#include "Domain/VisitRevision.h"

namespace mivra {

// A row of "visit_revisions": one saved state of a visit's notes. It has no updatedAt.
struct VisitRevisionRecord {
    static constexpr const char *databaseTableName = "visit_revisions";
    static constexpr const char *databaseSelection = "*";

    DatabaseUUIDKey id;
    DatabaseUUIDKey visitId;
    QDateTime date;
    QString richNotes;
    QDateTime createdAt;
    QString changeType;

    VisitRevisionRecord() = default;
    explicit VisitRevisionRecord(const VisitRevision &revision);

    // Nothing when the change type names no case.
    std::optional<VisitRevision> toDomain() const;

    static VisitRevisionRecord fromRow(const DatabaseRow &row);
    ColumnValues columnValues() const;
};

} // namespace mivra
