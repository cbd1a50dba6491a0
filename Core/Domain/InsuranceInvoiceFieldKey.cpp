/*
 * Maps the field names in the reader's answer to keys, trying the stored text first and then the
 * snake-case spellings, and hashes keys by their stored text.
 */
#include "Domain/InsuranceInvoiceFieldKey.h"

namespace mivra {

size_t qHash(InsuranceInvoiceFieldKey key, size_t seed) noexcept
{
    return qHash(toText(key), seed);
}

std::optional<InsuranceInvoiceFieldKey> insuranceInvoiceFieldKeyFromExtractionKey(const QString &text)
{
    if (const auto key = fromText<InsuranceInvoiceFieldKey>(text))
        return key;
    // Only the multi-word names need an alias, as "insurer" is spelled the same in both forms. An
    // unknown or differently cased text such as "Patient_Name" ends as nothing.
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
