#pragma once

#include "Domain/EnumText.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace mivra {

// The six fields the invoice reader fills in, declared in the order the doctor reviews them.
enum class InsuranceInvoiceFieldKey { insurer, patientName, memberId, serviceDate, amountClaimed, visitType };

QString toText(InsuranceInvoiceFieldKey key);
template <>
std::optional<InsuranceInvoiceFieldKey> fromText<InsuranceInvoiceFieldKey>(const QString &text);
// Review order.
template <>
const QList<InsuranceInvoiceFieldKey> &allCases<InsuranceInvoiceFieldKey>();
size_t qHash(InsuranceInvoiceFieldKey key, size_t seed = 0) noexcept;

// Reads a key of the reader's answer: the stored text, or the snake-case form the reader may
// use ("patient_name", ...). Exact and case-sensitive; separate from fromText(), which accepts
// only the stored texts.
std::optional<InsuranceInvoiceFieldKey> insuranceInvoiceFieldKeyFromExtractionKey(const QString &text);

} // namespace mivra
