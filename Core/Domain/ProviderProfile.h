#pragma once

#include "Domain/Insurer.h"
#include "Domain/VisitType.h"

#include <QByteArray>
#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// The doctor's and the practice's details that claim forms, claim reports and the stamp need.
// The practice works with one current profile: the most recently updated one.
struct ProviderProfile
{
    QUuid id;
    QString doctorName;
    QString specialty;
    QString identificationNumber;
    QString taxRegistryId;
    QString medicalLicenseNumber;
    QString healthProviderName; // the clinic or provider the claims are billed under
    QString clinicPhone;
    QString fiscalReceiptNumber;
    qint64 fiscalReceiptSequence = 0;
    std::optional<QByteArray> signatureImageData; // absent and empty are different values
    std::optional<QByteArray> stampImageData;
    QMap<Insurer, QString> insurerProviderCodes; // may name insurers that are not accepted
    QMap<Insurer, QString> insurerDoctorCodes;
    QList<Insurer> acceptedInsurers; // in the stored order, which equality respects
    QMap<VisitType, QString> visitTypePrices; // as the doctor wrote them
    QDateTime updatedAt;

    // The doctor's name and the provider's name are both present (not blank). Nothing else counts.
    bool isComplete() const;

    // The accepted insurers once each, in catalogue order.
    QList<Insurer> acceptedInsurersInCatalogueOrder() const;

    friend bool operator==(const ProviderProfile &, const ProviderProfile &) = default;
};

size_t qHash(const ProviderProfile &profile, size_t seed = 0) noexcept;

} // namespace mivra
