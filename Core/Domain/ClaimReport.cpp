/*
 * Works out when a claim report falls due and whether it is settled, overdue or still awaiting
 * payment. An unsettled report is in exactly one of the last two states at a given moment.
 */
#include "Domain/ClaimReport.h"

#include "Domain/Calendar.h"

#include <QCoreApplication>

namespace mivra {

size_t qHash(ClaimReportStatus status, size_t seed) noexcept
{
    return qHash(toText(status), seed);
}

namespace {

bool isSettled(ClaimReportStatus status)
{
    // partiallyPaid counts as unsettled, so a part-paid report can still become overdue.
    return status == ClaimReportStatus::paid || status == ClaimReportStatus::rejected;
}

} // namespace

ClaimReport::DefaultDueDate ClaimReport::defaultDueDate(const QDateTime &sentAt, const Calendar &calendar)
{
    //: Explains where a claim report's due date came from
    const QString rule = QCoreApplication::translate("Mivra", "%1 days after send (default)").arg(defaultDueDays);
    return {calendar.addDays(sentAt, defaultDueDays).value_or(sentAt), rule};
}

bool ClaimReport::isOverdue(const QDateTime &moment) const
{
    if (isSettled(status) || !dueDate)
        return false;
    // Strict comparison: at the exact due moment the report is not yet overdue.
    return *dueDate < moment;
}

bool ClaimReport::isAwaitingPayment(const QDateTime &moment) const
{
    // An unsettled report without a due date lands here, since isOverdue() answers false for it.
    return !isSettled(status) && !isOverdue(moment);
}

double ClaimReport::outstandingAmount() const
{
    // With 1000 claimed and 1200 paid this gives -200.
    return amountClaimed - amountPaid.value_or(0);
}

size_t qHash(const ClaimReport &report, size_t seed) noexcept
{
    seed = qHashMulti(seed, report.id, report.insurer, report.periodStart, report.status, report.claimCount,
                      report.amountClaimed);
    // The has_value() flag goes in beside the value so that "nothing paid" and "paid 0" feed
    // different input to the hash.
    seed = qHashMulti(seed, report.amountPaid.has_value(), report.amountPaid.value_or(0),
                      report.reconciliationNote.has_value(), report.reconciliationNote.value_or(QString()));
    seed = qHashMulti(seed, report.dueDate.has_value(), report.dueDate.value_or(QDateTime()),
                      report.dueDateRule.has_value(), report.dueDateRule.value_or(QString()));
    return qHashMulti(seed, report.sentAt, report.updatedAt);
}

} // namespace mivra
