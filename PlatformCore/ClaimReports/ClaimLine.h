#pragma once

#include "Domain/InsuranceInvoice.h"
#include "Domain/VisitType.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// One invoice of the practice seen as a claim against its insurer.
struct ClaimLine {
    QUuid id; // the invoice's id
    std::optional<QString> insurer; // the insurer text as stored on the invoice, untrimmed
    std::optional<VisitType> visitType;
    std::optional<double> amount; // Dominican pesos, rounded to the cent
    QDateTime serviceDate; // the service date, or the attachment time when there is none
    std::optional<QString> patientName;
    bool isBlockedFromReporting = true; // true unless the invoice is processed and claim-ready
    std::optional<InsuranceClaimSubmissionStatus> submissionStatus;
    std::optional<QUuid> claimReportId; // the report the claim was sent in

    // Every invoice gives exactly one line.
    static ClaimLine fromInvoice(const InsuranceInvoice &invoice);

    // A non-blank insurer, a visit type and a finite amount above 0; the date plays no part.
    bool isComplete() const;
    bool isReportable() const { return isComplete() && !isBlockedFromReporting; }
    // The amount in whole cents; 0 when there is none or it is not finite.
    qint64 amountCents() const;

    friend bool operator==(const ClaimLine &, const ClaimLine &) = default;
};

// The invoices that stand as claims against their insurers, in their order: a scanned invoice
// gives way to the claim generated from the claim form for the same visit (the form is what the
// insurer receives), so a visit is never claimed twice. A form saved before it can be claimed (no
// amount yet, say) is a draft that gives way to the visit's invoice instead, and an invoice already
// sent in a report stays in it.
QList<InsuranceInvoice> standingClaims(const QList<InsuranceInvoice> &invoices);

// The visits claimed by a read invoice that is authorised or sent. A claim form of such a visit
// saved before it could be claimed is a draft that gives way to that invoice (standingClaims):
// the visit is claimed, so neither the desk nor the visit's card asks the doctor to finish it.
QSet<QUuid> visitsClaimedByReadInvoice(const QList<InsuranceInvoice> &invoices);
bool isDraftGivingWay(const InsuranceInvoice &invoice, const QSet<QUuid> &visitsClaimedByReadInvoice);

// The sum of the present amounts, added in whole cents; 0 for none.
double claimsTotal(const QList<ClaimLine> &lines);

// The insurer text that groups a line: an absent insurer counts as the empty text.
inline QString insurerKey(const ClaimLine &line)
{
    return line.insurer.value_or(QString());
}

} // namespace mivra
