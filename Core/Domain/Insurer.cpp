/*
 * Looks up the fixed facts about each insurer in a constant table whose row number is the
 * enumerator's value. The public getters go through one lookup, and a null pointer in a row
 * becomes an absent optional.
 */
#include "Domain/Insurer.h"

#include <array>

namespace mivra {

namespace {

// Null means the catalogue holds no such code or number. Registry numbers are kept as written, so
// some have hyphens and some do not.
struct Entry {
    const char16_t *displayName;
    const char16_t *formCode;
    const char16_t *taxRegistryId;
};

// Indexed by the enumeration, in catalogue order.
constexpr std::array<Entry, 18> kCatalogue{{
    {u"ARS Abel González", nullptr, nullptr},
    {u"ARS APS", nullptr, nullptr},
    {u"ARS CMD", nullptr, u"401501015"},
    {u"ARS Futuro", nullptr, nullptr},
    {u"ARS GMA", nullptr, u"1-01-02409-7"},
    {u"ARS Meta Salud", nullptr, u"1-24-03242-3"},
    {u"ARS Monumental", nullptr, u"130-05800-8"},
    {u"ARS Plan Salud Banco Central", u"FO-34-008", u"430027715"},
    {u"ARS Primera", u"FR-OPR-REM-033", u"1-01-86442-7"},
    {u"ARS Renacer", nullptr, nullptr},
    {u"ARS Reservas (Banreservas)", u"ARS-013", u"430-08988-5"},
    {u"ARS SEMMA", nullptr, nullptr},
    {u"ARS Yunén", nullptr, u"101875887"},
    {u"ASEMAP (Amor y Paz)", nullptr, nullptr},
    {u"Humano Seguros", u"FR-OPR-REM-034", u"1-02-01717-4"},
    {u"MAPFRE Salud ARS", u"F-CM-004", u"1-01-76158-1"},
    {u"SeNaSa", u"SGS-GSS-FORM-081", u"4-01-51645-4"},
    {u"Servicio Médico UASD", u"AUFRCL001", u"4-30-05927-7"},
}};

// Rows and enumerators must stay in the same order and number: a case inserted in the enumeration
// without its row at the same place shifts every later insurer onto another's data. An index past
// the last row throws.
const Entry &entry(Insurer insurer)
{
    return kCatalogue.at(static_cast<size_t>(insurer));
}

std::optional<QString> optionalText(const char16_t *text)
{
    if (!text)
        return std::nullopt;
    return QString::fromUtf16(text);
}

} // namespace

QString displayName(Insurer insurer)
{
    return QString::fromUtf16(entry(insurer).displayName);
}

std::optional<QString> formCode(Insurer insurer)
{
    return optionalText(entry(insurer).formCode);
}

std::optional<QString> taxRegistryId(Insurer insurer)
{
    return optionalText(entry(insurer).taxRegistryId);
}

// Walks the catalogue instead of the input, which both sorts and removes duplicates: senasa,
// arsAps, senasa gives arsAps, senasa.
QList<Insurer> inCatalogueOrder(const QList<Insurer> &insurers)
{
    QList<Insurer> ordered;
    for (const Insurer insurer : allCases<Insurer>()) {
        if (insurers.contains(insurer))
            ordered.append(insurer);
    }
    return ordered;
}

size_t qHash(Insurer insurer, size_t seed) noexcept
{
    return qHash(toText(insurer), seed);
}

} // namespace mivra
