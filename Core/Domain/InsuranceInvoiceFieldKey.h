#pragma once

#include "Domain/EnumText.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace mivra {

// The six fields the invoice reader fills in, declared in the order the doctor reviews them.
enum class InsuranceInvoiceFieldKey { insurer, patientName, memberId, serviceDate, amountClaimed, visitType };

template <>
struct StoredCases<InsuranceInvoiceFieldKey> {
    static constexpr StoredCase<InsuranceInvoiceFieldKey> cases[] = {
        {InsuranceInvoiceFieldKey::insurer, u"insurer"},
        {InsuranceInvoiceFieldKey::patientName, u"patientName"},
        {InsuranceInvoiceFieldKey::memberId, u"memberId"},
        {InsuranceInvoiceFieldKey::serviceDate, u"serviceDate"},
        {InsuranceInvoiceFieldKey::amountClaimed, u"amountClaimed"},
        {InsuranceInvoiceFieldKey::visitType, u"visitType"},
    };
};
// Review order.
size_t qHash(InsuranceInvoiceFieldKey key, size_t seed = 0) noexcept;

// Reads a key of the reader's answer: the stored text, or the snake-case form the reader may
// use ("patient_name", ...). Exact and case-sensitive; separate from fromText(), which accepts
// only the stored texts.
std::optional<InsuranceInvoiceFieldKey> insuranceInvoiceFieldKeyFromExtractionKey(const QString &text);

} // namespace mivra
