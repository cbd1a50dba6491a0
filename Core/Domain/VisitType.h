#pragma once

#include "Domain/EnumText.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace mivra {

// The kind of encounter: it types visits, invoices and the price list. Stored as the case name.
enum class VisitType {
    consultation,
    outpatientProcedure,
    emergency,
};

template <>
struct StoredCases<VisitType> {
    static constexpr StoredCase<VisitType> cases[] = {
        {VisitType::consultation, u"consultation"},
        {VisitType::outpatientProcedure, u"outpatientProcedure"},
        {VisitType::emergency, u"emergency"},
    };
};

// The title in the current language ("Consultation", "Outpatient Procedure", "Emergency").
QString localizedName(VisitType type);

// The Spanish title, whatever the application's language: the insurer's claim form and the claim
// report are Spanish documents ("Consulta", "Procedimiento ambulatorio", "Emergencia").
QString spanishName(VisitType type);

// Hashes like its stored text.
size_t qHash(VisitType type, size_t seed = 0) noexcept;

} // namespace mivra
