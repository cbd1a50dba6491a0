#pragma once

#include "Database/DatabaseRecord.h"
#include "Domain/ProviderProfile.h"

#include <QByteArray>

namespace mivra {

// A row of "provider_profile": the doctor's and the practice's identity, images, per-insurer
// codes, accepted insurers and prices, the collections as JSON text (never NULL).
struct ProviderProfileRecord {
    static constexpr const char *databaseTableName = "provider_profile";
    static constexpr const char *databaseSelection = "*";

    DatabaseUUIDKey id;
    QString doctorName;
    QString specialty;
    QString identificationNumber;
    QString taxRegistryId;
    QString medicalLicenseNumber;
    QString healthProviderName;
    QString clinicPhone;
    QString fiscalReceiptNumber;
    qint64 fiscalReceiptSequence = 0;
    std::optional<QByteArray> signatureImageData;
    std::optional<QByteArray> stampImageData;
    QString insurerProviderCodesJSON = QStringLiteral("{}");
    QString insurerDoctorCodesJSON = QStringLiteral("{}");
    QString acceptedInsurersJSON = QStringLiteral("[]");
    QString visitTypePricesJSON = QStringLiteral("{}");
    QDateTime updatedAt;

    ProviderProfileRecord() = default;
    explicit ProviderProfileRecord(const ProviderProfile &profile);

    // Unknown insurer codes are dropped one by one; a value that is not text empties its
    // collection; an unknown visit type empties the price map.
    ProviderProfile toDomain() const;

    static ProviderProfileRecord fromRow(const DatabaseRow &row);
    ColumnValues columnValues() const;
};

} // namespace mivra
