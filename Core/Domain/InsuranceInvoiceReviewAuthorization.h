#pragma once

#include "Domain/VisitType.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// The values the doctor confirms on an invoice's review sheet.
struct InsuranceInvoiceReviewAuthorization
{
    QString insurer;
    std::optional<QString> memberId;
    std::optional<QDateTime> serviceDate;
    double amountClaimed = 0;
    VisitType visitType = VisitType::consultation;
    std::optional<QUuid> linkedPatientId;
    std::optional<QString> linkedPatientName;
    std::optional<QUuid> linkedVisitId;

    // A non-blank insurer, a service date, a positive finite amount, a patient and a visit.
    bool isValid() const;

    friend bool operator==(const InsuranceInvoiceReviewAuthorization &,
                           const InsuranceInvoiceReviewAuthorization &) = default;
};

size_t qHash(const InsuranceInvoiceReviewAuthorization &authorization, size_t seed = 0) noexcept;

} // namespace mivra
