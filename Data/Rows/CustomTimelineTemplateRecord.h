#pragma once

#include "Database/DatabaseRecord.h"
#include "Domain/CustomTimelineTemplate.h"

namespace mivra {

// A row of "custom_timeline_templates": one reusable custom timeline.
struct CustomTimelineTemplateRecord {
    static constexpr const char *databaseTableName = "custom_timeline_templates";
    static constexpr const char *databaseSelection = "*";

    DatabaseUUIDKey id;
    QString name;
    QString mode;
    QString milestones = QStringLiteral("[]");
    std::optional<QString> recurrenceRule;
    QDateTime createdAt;
    QDateTime updatedAt;

    CustomTimelineTemplateRecord() = default;
    explicit CustomTimelineTemplateRecord(const CustomTimelineTemplate &timelineTemplate);

    // Only "recurring" gives the recurring mode; any other text gives milestones.
    CustomTimelineTemplate toDomain() const;

    static CustomTimelineTemplateRecord fromRow(const DatabaseRow &row);
    ColumnValues columnValues() const;
};

} // namespace mivra
