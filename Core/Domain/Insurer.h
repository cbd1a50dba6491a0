#pragma once

#include "Domain/EnumText.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace mivra {

// The closed catalogue of the Dominican health insurers the practice bills. Declared in catalogue
// order (display names alphabetically, letter case ignored); stored everywhere as the case name.
enum class Insurer {
    arsAbelGonzalez,
    arsAps,
    arsCmd,
    arsFuturo,
    arsGma,
    arsMetaSalud,
    arsMonumental,
    planSaludBancoCentral,
    arsPrimera,
    arsRenacer,
    arsReservas,
    arsSemma,
    arsYunen,
    asemap,
    humano,
    mapfreSalud,
    senasa,
    servicioMedicoUasd,
};

template <>
struct StoredCases<Insurer> {
    static constexpr StoredCase<Insurer> cases[] = {
        {Insurer::arsAbelGonzalez, u"arsAbelGonzalez"},
        {Insurer::arsAps, u"arsAps"},
        {Insurer::arsCmd, u"arsCmd"},
        {Insurer::arsFuturo, u"arsFuturo"},
        {Insurer::arsGma, u"arsGma"},
        {Insurer::arsMetaSalud, u"arsMetaSalud"},
        {Insurer::arsMonumental, u"arsMonumental"},
        {Insurer::planSaludBancoCentral, u"planSaludBancoCentral"},
        {Insurer::arsPrimera, u"arsPrimera"},
        {Insurer::arsRenacer, u"arsRenacer"},
        {Insurer::arsReservas, u"arsReservas"},
        {Insurer::arsSemma, u"arsSemma"},
        {Insurer::arsYunen, u"arsYunen"},
        {Insurer::asemap, u"asemap"},
        {Insurer::humano, u"humano"},
        {Insurer::mapfreSalud, u"mapfreSalud"},
        {Insurer::senasa, u"senasa"},
        {Insurer::servicioMedicoUasd, u"servicioMedicoUasd"},
    };
};

// The name shown to people, the same in every language.
QString displayName(Insurer insurer);
// The code of the insurer's own claim-form document, for those that have one.
std::optional<QString> formCode(Insurer insurer);
// The insurer's tax registry number as the insurer writes it.
std::optional<QString> taxRegistryId(Insurer insurer);

// The distinct insurers of a list, in catalogue order.
QList<Insurer> inCatalogueOrder(const QList<Insurer> &insurers);

// Hashes like its stored text.
size_t qHash(Insurer insurer, size_t seed = 0) noexcept;

} // namespace mivra
