#pragma once

#include "Domain/InsuranceInvoice.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// Whether a claim form was generated for a visit: a generated claim is an invoice linked to the
// visit that carries claim-form data. Present with both fields empty still means "generated".
// A form saved before it could be claimed (no amount, say, or sent back to review) is unfinished:
// the insurance desk asks the doctor to finish it, and the visit says so too. Once a read invoice
// of the visit is authorised, that invoice is the visit's claim and the unfinished form gives way:
// the visit then shows as it would without it.
struct VisitClaimStatus {
    std::optional<double> amount; // Dominican pesos
    std::optional<QString> insurer;
    bool finished = true;
    // Where the claim stands with the insurer once it went into a claim report.
    std::optional<InsuranceClaimSubmissionStatus> submission;
};

// Of the invoices linked to one visit (most recently attached first), the generated claim with the
// latest update, ties going to the one attached last; nothing without a generated claim.
std::optional<VisitClaimStatus> claimStatusOf(const QList<InsuranceInvoice> &linkedInvoices);
// The same per linked visit, for invoices of many visits (most recently attached first, as the
// repository lists them); visits without a generated claim get no entry.
QHash<QUuid, VisitClaimStatus> claimStatusesOf(const QList<InsuranceInvoice> &linkedInvoices);

} // namespace mivra
