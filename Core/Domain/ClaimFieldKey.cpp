#include "Domain/ClaimFieldKey.h"

#include <QHash>

#include <array>

namespace mivra {

namespace {

// Indexed by the enumeration's value; the order is the declaration order.
constexpr std::array<const char16_t *, 94> kNames = {
    u"authorizationNumber",
    u"authorizedBy",
    u"authorizationDate",
    u"claimDate",
    u"serviceDate",
    u"serviceTime",
    u"meridiem",
    u"invoiceNumber",
    u"fiscalReceiptNumber",
    u"naf",
    u"patientName",
    u"patientFirstName",
    u"patientLastName",
    u"patientCode",
    u"memberId",
    u"identificationNumber",
    u"identificationType",
    u"socialSecurityNumber",
    u"birthDate",
    u"age",
    u"sex",
    u"phone",
    u"mobile",
    u"email",
    u"address",
    u"city",
    u"neighborhood",
    u"employer",
    u"employerPhone",
    u"policyNumber",
    u"plan",
    u"regime",
    u"memberRole",
    u"relationship",
    u"policyHolderName",
    u"policyHolderIdentification",
    u"clinicalRecordNumber",
    u"providerName",
    u"providerCode",
    u"providerTaxId",
    u"doctorName",
    u"doctorCode",
    u"doctorIdentification",
    u"doctorPhone",
    u"doctorMobile",
    u"doctorEmail",
    u"specialty",
    u"centerType",
    u"callingDoctorName",
    u"callingDoctorSpecialty",
    u"specialistCallTime",
    u"specialistArrivalTime",
    u"visitType",
    u"visitTypeOther",
    u"claimKind",
    u"conditionOrigin",
    u"diagnosis",
    u"provisionalDiagnosis",
    u"diagnosisCode",
    u"procedure",
    u"procedureCode",
    u"hospitalized",
    u"admissionDate",
    u"dischargeDate",
    u"totalDays",
    u"roomNumber",
    u"roomRate",
    u"surgeryDate",
    u"wardAdmission",
    u"dischargeState",
    u"serviceShift",
    u"observations",
    u"claimedAmount",
    u"authorizedAmount",
    u"patientAmount",
    u"totalExpenses",
    u"notCovered",
    u"description",
    u"code",
    u"quantity",
    u"unitPrice",
    u"rowDate",
    u"rowAuthorization",
    u"payTo",
    u"payToName",
    u"payToCode",
    u"countConsultations",
    u"countAmbulatoryProcedures",
    u"countHospitalizations",
    u"countEmergencies",
    u"signature",
    u"stamp",
    u"affiliateSignature",
    u"processedBy"
};

const QHash<QString, ClaimFieldKey> &keysByName()
{
    static const QHash<QString, ClaimFieldKey> byName = [] {
        QHash<QString, ClaimFieldKey> result;
        for (size_t i = 0; i < kNames.size(); ++i)
            result.insert(QString::fromUtf16(kNames[i]), static_cast<ClaimFieldKey>(i));
        return result;
    }();
    return byName;
}

} // namespace

QString toText(ClaimFieldKey key)
{
    return QString::fromUtf16(kNames.at(static_cast<size_t>(key)));
}

template <>
std::optional<ClaimFieldKey> fromText<ClaimFieldKey>(const QString &text)
{
    const auto &byName = keysByName();
    const auto it = byName.constFind(text);
    if (it == byName.cend())
        return std::nullopt;
    return *it;
}

template <>
const QList<ClaimFieldKey> &allCases<ClaimFieldKey>()
{
    static const QList<ClaimFieldKey> cases = [] {
        QList<ClaimFieldKey> result;
        for (size_t i = 0; i < kNames.size(); ++i)
            result.append(static_cast<ClaimFieldKey>(i));
        return result;
    }();
    return cases;
}

size_t qHash(ClaimFieldKey key, size_t seed) noexcept
{
    return qHash(toText(key), seed);
}

} // namespace mivra
