/*
 * Reduces the invoices linked to visits to one claim status per visit. Invoices without claim-form
 * data and drafts that give way to a read invoice are passed over, and the latest updated of the
 * rest is turned into a status by statusOf. One function does this for a single visit, the other
 * groups a mixed list by visit, and both rely on the order of the list to settle ties.
 */
#include "PatientDetail/VisitClaimStatus.h"

#include "ClaimReports/AttentionShelf.h"
#include "ClaimReports/ClaimLine.h"

namespace mivra {
namespace {

VisitClaimStatus statusOf(const InsuranceInvoice &invoice)
{
    // Finished unless the desk's attention shelf holds it for the doctor.
    return {invoice.amountClaimed, invoice.insurer, !ActionableClaim::kindFor(invoice).has_value(),
            invoice.submissionStatus};
}

} // namespace

std::optional<VisitClaimStatus> claimStatusOf(const QList<InsuranceInvoice> &linkedInvoices)
{
    // Gathered from the whole list before the loop, since a draft can stand ahead of the read
    // invoice it gives way to.
    const QSet<QUuid> claimedByInvoice = visitsClaimedByReadInvoice(linkedInvoices);
    const InsuranceInvoice *best = nullptr;
    for (const InsuranceInvoice &invoice : linkedInvoices) {
        if (!invoice.formDataJSON || isDraftGivingWay(invoice, claimedByInvoice))
            continue;
        // Strictly later: of two claims updated at the same moment the one nearer the front of the
        // list stays.
        if (!best || invoice.updatedAt > best->updatedAt)
            best = &invoice;
    }
    if (!best)
        return std::nullopt;
    return statusOf(*best);
}

QHash<QUuid, VisitClaimStatus> claimStatusesOf(const QList<InsuranceInvoice> &linkedInvoices)
{
    const QSet<QUuid> claimedByInvoice = visitsClaimedByReadInvoice(linkedInvoices);
    QHash<QUuid, const InsuranceInvoice *> best;
    for (const InsuranceInvoice &invoice : linkedInvoices) {
        if (!invoice.formDataJSON || !invoice.linkedVisitId || isDraftGivingWay(invoice, claimedByInvoice))
            continue;
        const auto found = best.constFind(*invoice.linkedVisitId);
        // The same tie rule as in claimStatusOf, so both give a visit the same claim.
        if (found == best.constEnd() || (*found)->updatedAt < invoice.updatedAt)
            best.insert(*invoice.linkedVisitId, &invoice);
    }
    QHash<QUuid, VisitClaimStatus> statuses;
    for (auto it = best.constBegin(); it != best.constEnd(); ++it)
        statuses.insert(it.key(), statusOf(*it.value()));
    return statuses;
}

} // namespace mivra
