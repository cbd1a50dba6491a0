/*
 * Folds a visit's invoices into one claim slot, in which a single invoice can set the review flag
 * and the strongest submission status wins, whatever the list order.
 */
#include "Domain/VisitClaimSlot.h"

namespace mivra {

namespace {

// Ranks the statuses explicitly, so the result does not depend on the enum's declaration order.
int strength(InsuranceClaimSubmissionStatus status)
{
    switch (status) {
    case InsuranceClaimSubmissionStatus::sent:
        return 0;
    case InsuranceClaimSubmissionStatus::paid:
        return 1;
    case InsuranceClaimSubmissionStatus::rejected:
        return 2;
    }
    Q_UNREACHABLE();
}

} // namespace

VisitClaimSlot VisitClaimSlot::fromInvoices(const QList<InsuranceInvoice> &invoices)
{
    VisitClaimSlot slot;
    for (const InsuranceInvoice &invoice : invoices) {
        if (invoice.status == InsuranceInvoiceStatus::needsReview)
            slot.needsReview = true;
        // The first status found is taken as it is; later ones must rank strictly higher. Sent,
        // rejected, paid (0, 2, 1) ends as rejected.
        if (invoice.submissionStatus
            && (!slot.submission || strength(*invoice.submissionStatus) > strength(*slot.submission)))
            slot.submission = invoice.submissionStatus;
    }
    return slot;
}

size_t qHash(const VisitClaimSlot &slot, size_t seed) noexcept
{
    seed = qHashMulti(seed, slot.needsReview, slot.submission.has_value());
    if (slot.submission)
        seed = qHash(toText(*slot.submission), seed);
    return seed;
}

} // namespace mivra
