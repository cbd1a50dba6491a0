#include "PatientDetail/VisitClaimStatus.h"

#include "Repositories/InsuranceInvoiceRepository.h"

#include <algorithm>

namespace mivra {
namespace {

QList<InsuranceInvoice> newestAttachedFirst(QList<InsuranceInvoice> invoices)
{
    std::stable_sort(invoices.begin(), invoices.end(),
                     [](const InsuranceInvoice &a, const InsuranceInvoice &b) { return a.attachedAt > b.attachedAt; });
    return invoices;
}

VisitClaimStatus statusOf(const InsuranceInvoice &invoice)
{
    return {invoice.amountClaimed, invoice.insurer};
}

} // namespace

std::optional<VisitClaimStatus> claimStatusOf(const QList<InsuranceInvoice> &linkedInvoices)
{
    const InsuranceInvoice *best = nullptr;
    for (const InsuranceInvoice &invoice : linkedInvoices) {
        if (!invoice.formDataJSON)
            continue;
        if (!best || invoice.updatedAt > best->updatedAt)
            best = &invoice;
    }
    if (!best)
        return std::nullopt;
    return statusOf(*best);
}

QHash<QUuid, VisitClaimStatus> claimStatusesOf(const QList<InsuranceInvoice> &linkedInvoices)
{
    QHash<QUuid, const InsuranceInvoice *> best;
    for (const InsuranceInvoice &invoice : linkedInvoices) {
        if (!invoice.formDataJSON || !invoice.linkedVisitId)
            continue;
        const auto found = best.constFind(*invoice.linkedVisitId);
        if (found == best.constEnd() || (*found)->updatedAt < invoice.updatedAt)
            best.insert(*invoice.linkedVisitId, &invoice);
    }
    QHash<QUuid, VisitClaimStatus> statuses;
    for (auto it = best.constBegin(); it != best.constEnd(); ++it)
        statuses.insert(it.key(), statusOf(*it.value()));
    return statuses;
}

std::optional<VisitClaimStatus> loadVisitClaimStatus(const InsuranceInvoiceRepository &invoices, const QUuid &visitId)
{
    return claimStatusOf(newestAttachedFirst(invoices.fetchByLinkedVisitId(visitId)));
}

QHash<QUuid, VisitClaimStatus> loadVisitClaimStatuses(const InsuranceInvoiceRepository &invoices,
                                                       const QList<QUuid> &visitIds)
{
    if (visitIds.isEmpty())
        return {};
    return claimStatusesOf(newestAttachedFirst(invoices.fetchByLinkedVisitIds(visitIds)));
}

} // namespace mivra
