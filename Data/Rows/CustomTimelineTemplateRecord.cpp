#include "Rows/CustomTimelineTemplateRecord.h"

#include "Rows/ClinicalTimelineRecord.h"

namespace mivra {

CustomTimelineTemplateRecord::CustomTimelineTemplateRecord(const CustomTimelineTemplate &timelineTemplate)
    : id(timelineTemplate.id)
    , name(timelineTemplate.name)
    , mode(toText(timelineTemplate.mode))
    , milestones(ClinicalTimelineRecord::encodeMilestones(timelineTemplate.milestones))
    , createdAt(timelineTemplate.createdAt)
    , updatedAt(timelineTemplate.updatedAt)
{
    if (timelineTemplate.recurrenceRule)
        recurrenceRule = ClinicalTimelineRecord::encodeRecurrenceRule(*timelineTemplate.recurrenceRule);
}

CustomTimelineTemplate CustomTimelineTemplateRecord::toDomain() const
{
    CustomTimelineTemplate timelineTemplate;
    timelineTemplate.id = id.uuid();
    timelineTemplate.name = name;
    // The match is exact and case-sensitive: "Recurring" would load as milestones.
    timelineTemplate.mode = mode == QLatin1String("recurring") ? CustomTimelineDetails::Mode::recurring
                                                               : CustomTimelineDetails::Mode::milestones;
    timelineTemplate.milestones = ClinicalTimelineRecord::decodeMilestones(milestones);
    // The rule is decoded whatever the mode is, so a milestones template that has a rule keeps it.
    if (recurrenceRule)
        timelineTemplate.recurrenceRule = ClinicalTimelineRecord::decodeRecurrenceRule(*recurrenceRule);
    timelineTemplate.createdAt = createdAt;
    timelineTemplate.updatedAt = updatedAt;
    return timelineTemplate;
}

CustomTimelineTemplateRecord CustomTimelineTemplateRecord::fromRow(const DatabaseRow &row)
{
    CustomTimelineTemplateRecord record;
    record.id = row.key("id");
    record.name = row.text("name");
    record.mode = row.text("mode");
    record.milestones = row.text("milestones");
    record.recurrenceRule = row.optionalText("recurrenceRule");
    record.createdAt = row.date("createdAt");
    record.updatedAt = row.date("updatedAt");
    return record;
}

ColumnValues CustomTimelineTemplateRecord::columnValues() const
{
    using DatabaseRecord::value;
    return {
        {"id", value(id)},
        {"name", value(name)},
        {"mode", value(mode)},
        {"milestones", value(milestones)},
        {"recurrenceRule", value(recurrenceRule)},
        {"createdAt", value(createdAt)},
        {"updatedAt", value(updatedAt)},
    };
}

} // namespace mivra
