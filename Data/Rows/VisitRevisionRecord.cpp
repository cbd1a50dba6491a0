#include "Rows/VisitRevisionRecord.h"

#include "Rows/VisitRecord.h"

namespace mivra {

VisitRevisionRecord::VisitRevisionRecord(const VisitRevision &revision)
    : id(revision.id)
    , visitId(revision.visitId)
    , date(revision.date)
    , richNotes(VisitRecord::encodeRichNotes(revision.richNotes))
    , createdAt(revision.createdAt)
    , changeType(toText(revision.changeType))
{
}

std::optional<VisitRevision> VisitRevisionRecord::toDomain() const
{
    // Checked before anything else is built. No default is substituted, so an unknown change type
    // is never passed off as a known one.
    const std::optional<VisitRevision::ChangeType> type = fromText<VisitRevision::ChangeType>(changeType);
    if (!type)
        return std::nullopt;
    VisitRevision revision;
    revision.id = id.uuid();
    revision.visitId = visitId.uuid();
    revision.date = date;
    revision.richNotes = VisitRecord::decodeRichNotes(richNotes);
    revision.createdAt = createdAt;
    revision.changeType = *type;
    return revision;
}

VisitRevisionRecord VisitRevisionRecord::fromRow(const DatabaseRow &row)
{
    VisitRevisionRecord record;
    record.id = row.key("id");
    record.visitId = row.key("visitId");
    record.date = row.date("date");
    record.richNotes = row.text("richNotes");
    record.createdAt = row.date("createdAt");
    record.changeType = row.text("changeType");
    return record;
}

ColumnValues VisitRevisionRecord::columnValues() const
{
    using DatabaseRecord::value;
    return {
        {"id", value(id)},
        {"visitId", value(visitId)},
        {"date", value(date)},
        {"richNotes", value(richNotes)},
        {"createdAt", value(createdAt)},
        {"changeType", value(changeType)},
    };
}

} // namespace mivra
