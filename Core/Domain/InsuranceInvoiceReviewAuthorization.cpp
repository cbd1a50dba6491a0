/*
 * Checks whether the values from a review sheet are complete enough to apply to an invoice, and
 * hashes them field by field.
 */
#include "Domain/InsuranceInvoiceReviewAuthorization.h"

#include <cmath>

namespace mivra {

bool InsuranceInvoiceReviewAuthorization::isValid() const
{
    // QString::trimmed() removes exactly the white-space-and-newline set.
    return !insurer.trimmed().isEmpty() && serviceDate && std::isfinite(amountClaimed) && amountClaimed > 0
           && linkedPatientId && linkedVisitId;
}

size_t qHash(const InsuranceInvoiceReviewAuthorization &authorization, size_t seed) noexcept
{
    const auto &a = authorization;
    // Each optional adds a presence flag beside its value or a default. An absent member number
    // and an empty one both contribute an empty text, and only the flag tells them apart.
    seed = qHashMulti(seed, a.insurer, a.memberId.has_value(), a.memberId.value_or(QString()),
                      a.serviceDate.has_value(), a.serviceDate.value_or(QDateTime()), a.amountClaimed, a.visitType);
    return qHashMulti(seed, a.linkedPatientId.has_value(), a.linkedPatientId.value_or(QUuid()),
                      a.linkedPatientName.has_value(), a.linkedPatientName.value_or(QString()),
                      a.linkedVisitId.has_value(), a.linkedVisitId.value_or(QUuid()));
}

} // namespace mivra
