#pragma once

#include "Database/DatabaseRecord.h"
#include "Domain/Patient.h"

namespace mivra {

// A row of "patientRecord": one patient, with the summary of their visits and their insurance
// defaults as a JSON object of texts.
struct PatientRecord {
    static constexpr const char *databaseTableName = "patientRecord";
    static constexpr const char *databaseSelection = "*";

    DatabaseUUIDKey id;
    QString name;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 visitCount = 0;
    std::optional<QDateTime> lastVisitDate;
    std::optional<QString> contactIdentifier;
    std::optional<QString> mostRecentInsurer;
    std::optional<QString> mostRecentVisitType;
    std::optional<QString> memberId;
    std::optional<QDateTime> birthDate;
    std::optional<QString> sex;
    std::optional<QString> identificationNumber;
    std::optional<QString> socialSecurityNumber;
    std::optional<QString> phone;
    std::optional<QString> mobile;
    std::optional<QString> email;
    std::optional<QString> address;
    std::optional<QString> neighborhood;
    std::optional<QString> city;
    QString insuranceDefaultsJSON = QStringLiteral("{}");

    PatientRecord() = default;
    explicit PatientRecord(const Patient &patient);

    // Unknown insurer or visit type codes read as none; unreadable defaults as an empty map.
    Patient toDomain() const;

    static PatientRecord fromRow(const DatabaseRow &row);
    ColumnValues columnValues() const;

    static QString encodeInsuranceDefaults(const QMap<QString, QString> &defaults);
    // Empty on any failure, including one member whose value is not text.
    static QMap<QString, QString> decodeInsuranceDefaults(const QString &text);
};

} // namespace mivra
