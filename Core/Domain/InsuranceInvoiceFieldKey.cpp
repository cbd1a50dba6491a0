#include "Domain/InsuranceInvoiceFieldKey.h"

namespace mivra {

QString toText(InsuranceInvoiceFieldKey key)
{
    switch (key) {
    case InsuranceInvoiceFieldKey::insurer:
        return QStringLiteral("insurer");
    case InsuranceInvoiceFieldKey::patientName:
        return QStringLiteral("patientName");
    case InsuranceInvoiceFieldKey::memberId:
        return QStringLiteral("memberId");
    case InsuranceInvoiceFieldKey::serviceDate:
        return QStringLiteral("serviceDate");
    case InsuranceInvoiceFieldKey::amountClaimed:
        return QStringLiteral("amountClaimed");
    case InsuranceInvoiceFieldKey::visitType:
        return QStringLiteral("visitType");
    }
    Q_UNREACHABLE();
}

template <>
std::optional<InsuranceInvoiceFieldKey> fromText<InsuranceInvoiceFieldKey>(const QString &text)
{
    return caseWithText<InsuranceInvoiceFieldKey>(text);
}

template <>
const QList<InsuranceInvoiceFieldKey> &allCases<InsuranceInvoiceFieldKey>()
{
    static const QList<InsuranceInvoiceFieldKey> cases{
        InsuranceInvoiceFieldKey::insurer,     InsuranceInvoiceFieldKey::patientName,
        InsuranceInvoiceFieldKey::memberId,    InsuranceInvoiceFieldKey::serviceDate,
        InsuranceInvoiceFieldKey::amountClaimed, InsuranceInvoiceFieldKey::visitType};
    return cases;
}

size_t qHash(InsuranceInvoiceFieldKey key, size_t seed) noexcept
{
    return qHash(toText(key), seed);
}

std::optional<InsuranceInvoiceFieldKey> insuranceInvoiceFieldKeyFromExtractionKey(const QString &text)
{
    if (const auto key = fromText<InsuranceInvoiceFieldKey>(text))
        return key;
    if (text == QLatin1String("patient_name"))
        return InsuranceInvoiceFieldKey::patientName;
    if (text == QLatin1String("member_id"))
        return InsuranceInvoiceFieldKey::memberId;
    if (text == QLatin1String("service_date"))
        return InsuranceInvoiceFieldKey::serviceDate;
    if (text == QLatin1String("amount_claimed"))
        return InsuranceInvoiceFieldKey::amountClaimed;
    if (text == QLatin1String("visit_type"))
        return InsuranceInvoiceFieldKey::visitType;
    return std::nullopt;
}

} // namespace mivra
