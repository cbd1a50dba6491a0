#include "Rows/ClaimReportRecord.h"

namespace mivra {

ClaimReportRecord::ClaimReportRecord(const ClaimReport &report)
    : id(report.id)
    , insurer(report.insurer)
    , periodStart(report.periodStart)
    , status(toText(report.status))
    , claimCount(report.claimCount)
    , amountClaimed(report.amountClaimed)
    , amountPaid(report.amountPaid)
    , reconciliationNote(report.reconciliationNote)
    , dueDate(report.dueDate)
    , dueDateRule(report.dueDateRule)
    , sentAt(report.sentAt)
    , updatedAt(report.updatedAt)
{
}

ClaimReport ClaimReportRecord::toDomain() const
{
    ClaimReport report;
    report.id = id.uuid();
    report.insurer = insurer;
    report.periodStart = periodStart;
    // A report with an unknown status text that is loaded and saved again is stored as sent,
    // because the original text is not carried along.
    report.status = fromText<ClaimReportStatus>(status).value_or(ClaimReportStatus::sent);
    report.claimCount = claimCount;
    report.amountClaimed = amountClaimed;
    // No amount and an amount of 0 are different states, and both survive the round trip because
    // the field stays optional.
    report.amountPaid = amountPaid;
    report.reconciliationNote = reconciliationNote;
    report.dueDate = dueDate;
    report.dueDateRule = dueDateRule;
    report.sentAt = sentAt;
    report.updatedAt = updatedAt;
    return report;
}

ClaimReportRecord ClaimReportRecord::fromRow(const DatabaseRow &row)
{
    // Reads the status without checking it, so an unknown text does not make the row fail here.
    ClaimReportRecord record;
    record.id = row.key("id");
    record.insurer = row.text("insurer");
    record.periodStart = row.date("periodStart");
    record.status = row.text("status");
    record.claimCount = row.int64("claimCount");
    record.amountClaimed = row.real("amountClaimed");
    record.amountPaid = row.optionalReal("amountPaid");
    record.reconciliationNote = row.optionalText("reconciliationNote");
    record.dueDate = row.optionalDate("dueDate");
    record.dueDateRule = row.optionalText("dueDateRule");
    record.sentAt = row.date("sentAt");
    record.updatedAt = row.date("updatedAt");
    return record;
}

ColumnValues ClaimReportRecord::columnValues() const
{
    using DatabaseRecord::value;
    // A field missing from this list would not be written, even if the constructor fills it.
    return {
        {"id", value(id)},
        {"insurer", value(insurer)},
        {"periodStart", value(periodStart)},
        {"status", value(status)},
        {"claimCount", value(claimCount)},
        {"amountClaimed", value(amountClaimed)},
        {"amountPaid", value(amountPaid)},
        {"reconciliationNote", value(reconciliationNote)},
        {"dueDate", value(dueDate)},
        {"dueDateRule", value(dueDateRule)},
        {"sentAt", value(sentAt)},
        {"updatedAt", value(updatedAt)},
    };
}

} // namespace mivra
