/*
 * Filters invoices into the desk's shelf and reading lists, and puts ledger rows in order. The
 * functions share no state: two build new lists from the invoices, while sortLedgerRows reorders
 * the caller's list in place. Every comparator settles its leading key first and falls back to a
 * date only on a tie.
 */
#include "ClaimReports/SettlementDeskOrdering.h"

#include "ClaimReports/ClaimLine.h"

#include <algorithm>

namespace mivra::SettlementDeskOrdering {

void sortLedgerRows(QList<LedgerRow> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const LedgerRow &a, const LedgerRow &b) {
        // The enum's numeric values are the display order, so renumbering LedgerBucket reorders
        // the ledger.
        if (a.bucket != b.bucket)
            return int(a.bucket) < int(b.bucket);
        return a.sortDate < b.sortDate;
    });
}

QList<ActionableClaim> actionableClaims(const QList<InsuranceInvoice> &invoices)
{
    // Collected from the whole list before the loop, so that a draft can be judged against an
    // invoice that comes after it.
    const QSet<QUuid> claimedByInvoice = visitsClaimedByReadInvoice(invoices);
    QList<ActionableClaim> claims;
    for (const InsuranceInvoice &invoice : invoices) {
        if (isDraftGivingWay(invoice, claimedByInvoice))
            continue;
        if (std::optional<ActionableClaim> claim = ActionableClaim::fromInvoice(invoice))
            claims.append(std::move(*claim));
    }
    std::stable_sort(claims.begin(), claims.end(), [](const ActionableClaim &a, const ActionableClaim &b) {
        if (a.kind != b.kind)
            return int(a.kind) < int(b.kind);
        if (a.kind == ActionableClaimKind::needsReview) {
            // With confidences 0.9, none and 0.4 the order becomes 0.4, 0.9, none.
            const double confidenceA = a.lowestConfidence.value_or(1.0);
            const double confidenceB = b.lowestConfidence.value_or(1.0);
            if (confidenceA != confidenceB)
                return confidenceA < confidenceB;
        }
        return a.uploadedAt < b.uploadedAt;
    });
    return claims;
}

QList<ProcessingClaim> processingClaims(const QList<InsuranceInvoice> &invoices)
{
    QList<ProcessingClaim> claims;
    for (const InsuranceInvoice &invoice : invoices) {
        if (invoice.status == InsuranceInvoiceStatus::pending || invoice.status == InsuranceInvoiceStatus::processing)
            claims.append(ProcessingClaim{invoice.id, invoice.patientName, invoice.status, invoice.updatedAt});
    }
    std::stable_sort(claims.begin(), claims.end(), [](const ProcessingClaim &a, const ProcessingClaim &b) {
        // Only pending and processing invoices get this far, so "not reading" means queued.
        const bool readingA = a.status == InsuranceInvoiceStatus::processing;
        const bool readingB = b.status == InsuranceInvoiceStatus::processing;
        if (readingA != readingB)
            return readingA;
        return a.updatedAt < b.updatedAt;
    });
    return claims;
}

} // namespace mivra::SettlementDeskOrdering
