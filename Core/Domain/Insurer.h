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

QString toText(Insurer insurer);
template <>
std::optional<Insurer> fromText<Insurer>(const QString &text);
// Catalogue order.
template <>
const QList<Insurer> &allCases<Insurer>();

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
