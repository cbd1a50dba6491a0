/*
 * Turns the month summaries of insurers into ledger rows and adds those rows up into three totals.
 * A row takes its bucket, next action and sort date from the stored report, or from the month
 * itself while there is none. The totals then read only the bucket, the claimed amount and the
 * report, so rows have to be built by fromSummary first. No state is kept between calls; the
 * current time comes in as an argument.
 */
#include "ClaimReports/Ledger.h"

#include "ClaimReports/ClaimCalendar.h"

#include <QCoreApplication>

namespace mivra {

std::optional<LedgerBucket> ledgerBucketFromRawValue(int rawValue)
{
    // The bounds mirror the first and last value of the enum, so a bucket added there has to widen
    // them; 4 gives nothing today.
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return LedgerBucket(rawValue);
}

QString title(LedgerNextAction action)
{
    switch (action) {
    case LedgerNextAction::reviewAndSend:
        //: Ledger next action
        return QCoreApplication::translate("Mivra", "Review & send");
    case LedgerNextAction::recordPayment:
        //: Ledger next action
        return QCoreApplication::translate("Mivra", "Record payment");
    case LedgerNextAction::reviewDifference:
        //: Ledger next action
        return QCoreApplication::translate("Mivra", "Review difference");
    case LedgerNextAction::paid:
        //: Ledger next action
        return QCoreApplication::translate("Mivra", "Paid");
    }
    // Reaching this point is undefined behaviour, so a new action needs its own case above.
    Q_UNREACHABLE();
}

LedgerRow LedgerRow::fromSummary(const ClaimPeriodSummary &summary, const QDateTime &now)
{
    LedgerRow row;
    row.insurer = summary.insurer;
    row.periodStart = summary.monthStart;
    row.claimCount = summary.claimCount;
    row.claimed = summary.total;
    row.report = summary.report;
    // Without a report, paid and report stay empty and the row sorts by the start of its month.
    if (!summary.report) {
        row.bucket = LedgerBucket::readyToSend;
        row.nextAction = LedgerNextAction::reviewAndSend;
        row.sortDate = summary.monthStart;
        return row;
    }

    const ClaimReport &report = *summary.report;
    row.paid = report.amountPaid;
    row.sortDate = report.dueDate.value_or(report.sentAt);
    // Only the sent and partially paid cases read this; a rejected report stays in awaitingPayment
    // even past its due date.
    const bool overdue = report.isOverdue(now);
    switch (report.status) {
    case ClaimReportStatus::paid:
        row.bucket = LedgerBucket::paid;
        row.nextAction = LedgerNextAction::paid;
        break;
    case ClaimReportStatus::sent:
        row.bucket = overdue ? LedgerBucket::overdue : LedgerBucket::awaitingPayment;
        row.nextAction = LedgerNextAction::recordPayment;
        break;
    case ClaimReportStatus::partiallyPaid:
        row.bucket = overdue ? LedgerBucket::overdue : LedgerBucket::awaitingPayment;
        row.nextAction = LedgerNextAction::reviewDifference;
        break;
    case ClaimReportStatus::rejected:
        row.bucket = LedgerBucket::awaitingPayment;
        row.nextAction = LedgerNextAction::reviewDifference;
        break;
    }
    return row;
}

QString LedgerRow::id() const
{
    return ClaimCalendar::periodIdentity(insurer, periodStart);
}

MoneyInFlightTotals MoneyInFlightTotals::fromRows(const QList<LedgerRow> &rows)
{
    MoneyInFlightTotals totals;
    for (const LedgerRow &row : rows) {
        // A partially paid, overdue report of 1000 with 400 paid adds 600 to overdue; a row
        // without a report has nothing outstanding and counts through its claimed amount instead.
        const double outstanding = row.report ? row.report->outstandingAmount() : 0;
        switch (row.bucket) {
        case LedgerBucket::readyToSend:
            totals.readyToSend += row.claimed;
            break;
        case LedgerBucket::awaitingPayment:
            totals.awaitingPayment += outstanding;
            break;
        case LedgerBucket::overdue:
            totals.overdue += outstanding;
            break;
        case LedgerBucket::paid:
            break;
        }
    }
    return totals;
}

} // namespace mivra
