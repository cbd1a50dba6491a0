#include "Rows/VisitRecord.h"

namespace mivra {

QString VisitRecord::encodeRichNotes(const RichText &notes)
{
    return notes.toStoredText();
}

RichText VisitRecord::decodeRichNotes(const QString &text)
{
    return RichText::fromStoredText(text);
}

VisitRecord::VisitRecord(const Visit &visit)
    : id(visit.id)
    , patientId(visit.patientId)
    , date(visit.date)
    , notes(encodeRichNotes(visit.richNotes))
    , visitType(toText(visit.visitType))
    , createdAt(visit.createdAt)
    , updatedAt(visit.updatedAt)
{
    if (visit.insurer)
        insurer = toText(*visit.insurer);
}

Visit VisitRecord::toDomain() const
{
    Visit visit;
    visit.id = id.uuid();
    visit.patientId = patientId.uuid();
    visit.date = date;
    visit.richNotes = decodeRichNotes(notes);
    // An unknown type is replaced, not kept: saving the resulting Visit writes consultation to the
    // row.
    visit.visitType = fromText<VisitType>(visitType).value_or(VisitType::consultation);
    // A visit therefore has no insurer in two cases: the column was empty, or its text names no
    // known insurer.
    if (insurer)
        visit.insurer = fromText<Insurer>(*insurer);
    visit.createdAt = createdAt;
    visit.updatedAt = updatedAt;
    return visit;
}

VisitRecord VisitRecord::fromRow(const DatabaseRow &row)
{
    VisitRecord record;
    record.id = row.key("id");
    record.patientId = row.key("patientId");
    record.date = row.date("date");
    record.notes = row.text("notes");
    record.visitType = row.text("visitType");
    record.insurer = row.optionalText("insurer");
    record.createdAt = row.date("createdAt");
    record.updatedAt = row.date("updatedAt");
    return record;
}

ColumnValues VisitRecord::columnValues() const
{
    using DatabaseRecord::value;
    return {
        {"id", value(id)},
        {"patientId", value(patientId)},
        {"date", value(date)},
        {"notes", value(notes)},
        {"visitType", value(visitType)},
        {"insurer", value(insurer)},
        {"createdAt", value(createdAt)},
        {"updatedAt", value(updatedAt)},
    };
}

} // namespace mivra
