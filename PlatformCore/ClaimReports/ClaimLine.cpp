/*
 * Reduces invoices to claim lines and settles which invoice speaks for a visit when both a scanned
 * invoice and a claim form exist. An invoice with formDataJSON counts as a form, and one without
 * it as a scan. standingClaims is meant to run on the whole invoice list before fromInvoice,
 * because a single invoice cannot tell whether another one of its visit takes precedence. Amounts
 * are summed as whole cents and turned back into pesos at the end.
 */
#include "ClaimReports/ClaimLine.h"

#include "Infrastructure/AmountParser.h"

#include <QSet>

#include <cmath>

namespace mivra {

ClaimLine ClaimLine::fromInvoice(const InsuranceInvoice &invoice)
{
    ClaimLine line;
    line.id = invoice.id;
    line.insurer = invoice.insurer;
    line.visitType = invoice.visitType;
    line.amount = invoice.amountClaimed;
    // Rounded once here, so every row, total and report of the claim shows the same cents.
    if (line.amount) {
        // When centsOf gives nothing, the amount stays as stored; isComplete still refuses one
        // that is not finite or not above 0.
        if (const std::optional<qint64> cents = AmountParser::centsOf(*line.amount))
            line.amount = AmountParser::pesos(*cents);
    }
    line.serviceDate = invoice.serviceDate.value_or(invoice.attachedAt);
    line.patientName = invoice.patientName;
    line.isBlockedFromReporting = !invoice.isProcessedAndClaimReady();
    line.submissionStatus = invoice.submissionStatus;
    line.claimReportId = invoice.claimReportId;
    return line;
}

bool ClaimLine::isComplete() const
{
    return insurer && !insurer->trimmed().isEmpty() && visitType && amount && std::isfinite(*amount) && *amount > 0;
}

qint64 ClaimLine::amountCents() const
{
    return amount ? AmountParser::centsOf(*amount).value_or(0) : 0;
}

QList<InsuranceInvoice> standingClaims(const QList<InsuranceInvoice> &invoices)
{
    const auto claimable = [](const InsuranceInvoice &invoice) {
        return invoice.submissionStatus || invoice.isProcessedAndClaimReady();
    };
    // The visits are gathered in a full pass first, so the outcome does not depend on whether the
    // form or the scan comes earlier in the list.
    QSet<QUuid> visitsWithClaimableForm;
    QSet<QUuid> visitsWithScannedInvoice;
    for (const InsuranceInvoice &invoice : invoices) {
        if (!invoice.linkedVisitId)
            continue;
        if (!invoice.formDataJSON)
            visitsWithScannedInvoice.insert(*invoice.linkedVisitId);
        else if (claimable(invoice))
            visitsWithClaimableForm.insert(*invoice.linkedVisitId);
    }
    QList<InsuranceInvoice> claims;
    claims.reserve(invoices.size());
    for (const InsuranceInvoice &invoice : invoices) {
        if (invoice.linkedVisitId) {
            const QUuid &visit = *invoice.linkedVisitId;
            // With an unsent scan and a claimable form, the scan is dropped; with a scan and a
            // form still lacking its amount, the form is dropped. A draft form without any scan
            // stays, and so does an invoice with no linked visit.
            const bool givesWay = invoice.formDataJSON
                                      // A form not yet claimable is a draft of the visit's invoice.
                                      ? !claimable(invoice) && visitsWithScannedInvoice.contains(visit)
                                      : !invoice.submissionStatus && visitsWithClaimableForm.contains(visit);
            if (givesWay)
                continue;
        }
        claims.append(invoice);
    }
    return claims;
}

QSet<QUuid> visitsClaimedByReadInvoice(const QList<InsuranceInvoice> &invoices)
{
    QSet<QUuid> visits;
    for (const InsuranceInvoice &invoice : invoices) {
        // Stricter than the scan test in standingClaims: there any scan of the visit displaces a
        // draft, here the scan must itself be sent or claim-ready.
        if (invoice.linkedVisitId && !invoice.formDataJSON
            && (invoice.submissionStatus || invoice.isProcessedAndClaimReady()))
            visits.insert(*invoice.linkedVisitId);
    }
    return visits;
}

bool isDraftGivingWay(const InsuranceInvoice &invoice, const QSet<QUuid> &visitsClaimedByReadInvoice)
{
    return invoice.formDataJSON && invoice.linkedVisitId && !invoice.submissionStatus
           && !invoice.isProcessedAndClaimReady() && visitsClaimedByReadInvoice.contains(*invoice.linkedVisitId);
}

double claimsTotal(const QList<ClaimLine> &lines)
{
    // Adding integers avoids the drift of binary fractions, where 0.1 + 0.2 is not exactly 0.3.
    qint64 cents = 0;
    for (const ClaimLine &line : lines)
        cents += line.amountCents();
    return AmountParser::pesos(cents);
}

} // namespace mivra
