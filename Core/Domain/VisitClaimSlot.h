#pragma once

#include "Domain/InsuranceInvoice.h"

#include <QHashFunctions>
#include <QList>

#include <optional>

namespace mivra {

// The claim state of one visit as its feed row shows it, from the invoices linked to it.
struct VisitClaimSlot
{
    bool needsReview = false; // an invoice of the visit waits for the doctor's review
    std::optional<InsuranceClaimSubmissionStatus> submission; // strongest of rejected > paid > sent

    // The slot of one visit's invoices; an empty list gives no review and no submission.
    static VisitClaimSlot fromInvoices(const QList<InsuranceInvoice> &invoices);

    friend bool operator==(const VisitClaimSlot &, const VisitClaimSlot &) = default;
};

size_t qHash(const VisitClaimSlot &slot, size_t seed = 0) noexcept;

} // namespace mivra
