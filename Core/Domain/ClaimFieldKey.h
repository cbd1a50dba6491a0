/*
 * Names the values a claim form can carry and declares how they turn into text and back.
 */
#pragma once

#include "Domain/EnumText.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace mivra {

// Names every value an insurer's claim form can carry. Form templates and saved forms store
// them as their case names.
enum class ClaimFieldKey {
    // The name is what gets stored, not the position, so renaming a case would leave text saved
    // under the old name without a match.
    authorizationNumber,
    authorizedBy,
    authorizationDate,
    claimDate,
    serviceDate,
    serviceTime,
    meridiem,
    invoiceNumber,
    fiscalReceiptNumber,
    naf,
    patientName,
    patientFirstName,
    patientLastName,
    patientCode,
    memberId,
    identificationNumber,
    identificationType,
    socialSecurityNumber,
    birthDate,
    age,
    sex,
    phone,
    mobile,
    email,
    address,
    city,
    neighborhood,
    employer,
    employerPhone,
    policyNumber,
    plan,
    regime,
    memberRole,
    relationship,
    policyHolderName,
    policyHolderIdentification,
    clinicalRecordNumber,
    providerName,
    providerCode,
    providerTaxId,
    doctorName,
    doctorCode,
    doctorIdentification,
    doctorPhone,
    doctorMobile,
    doctorEmail,
    specialty,
    centerType,
    callingDoctorName,
    callingDoctorSpecialty,
    specialistCallTime,
    specialistArrivalTime,
    visitType,
    visitTypeOther,
    claimKind,
    conditionOrigin,
    diagnosis,
    provisionalDiagnosis,
    diagnosisCode,
    procedure,
    procedureCode,
    hospitalized,
    admissionDate,
    dischargeDate,
    totalDays,
    roomNumber,
    roomRate,
    surgeryDate,
    wardAdmission,
    dischargeState,
    serviceShift,
    observations,
    // The amounts from here to notCovered share their names with cells of ClaimLineItem, as do
    // code, quantity, unitPrice, rowDate and rowAuthorization further down. The description case
    // is the exception: the cell there is called itemDescription.
    claimedAmount,
    authorizedAmount,
    patientAmount,
    totalExpenses,
    notCovered,
    description,
    code,
    quantity,
    unitPrice,
    rowDate,
    rowAuthorization,
    payTo,
    payToName,
    payToCode,
    countConsultations,
    countAmbulatoryProcedures,
    countHospitalizations,
    countEmergencies,
    signature,
    stamp,
    affiliateSignature,
    processedBy
};

QString toText(ClaimFieldKey key);
// An explicit specialisation has to be declared before its first use, or the compiler would
// instantiate the general template instead. Keeping both declarations beside the enum gives that
// to every file that includes this header.
template <>
std::optional<ClaimFieldKey> fromText<ClaimFieldKey>(const QString &text);
template <>
const QList<ClaimFieldKey> &allCases<ClaimFieldKey>();

// Hashes like its stored text.
size_t qHash(ClaimFieldKey key, size_t seed = 0) noexcept;

} // namespace mivra
