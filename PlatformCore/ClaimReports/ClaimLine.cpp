#include "ClaimReports/ClaimLine.h"

#include <cmath>

namespace mivra {

ClaimLine ClaimLine::fromInvoice(const InsuranceInvoice &invoice)
{
    ClaimLine line;
    line.id = invoice.id;
    line.insurer = invoice.insurer;
    line.visitType = invoice.visitType;
    line.amount = invoice.amountClaimed;
    line.serviceDate = invoice.serviceDate.value_or(invoice.attachedAt);
    line.patientName = invoice.patientName;
    line.isBlockedFromReporting = !invoice.isProcessedAndClaimReady();
    line.submissionStatus = invoice.submissionStatus;
    return line;
}

bool ClaimLine::isComplete() const
{
    return insurer && !insurer->trimmed().isEmpty() && visitType && amount && std::isfinite(*amount) && *amount > 0;
}

double claimsTotal(const QList<ClaimLine> &lines)
{
    double total = 0;
    for (const ClaimLine &line : lines)
        total += line.amount.value_or(0);
    return total;
}

} // namespace mivra
