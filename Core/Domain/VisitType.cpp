/*
 * Gives a visit type its display name, translated or fixed in Spanish, and its hash.
 */
#include "Domain/VisitType.h"

#include <QCoreApplication>

namespace mivra {

QString localizedName(VisitType type)
{
    switch (type) {
    case VisitType::consultation:
        return QCoreApplication::translate("Mivra", "Consultation");
    case VisitType::outpatientProcedure:
        return QCoreApplication::translate("Mivra", "Outpatient Procedure");
    case VisitType::emergency:
        return QCoreApplication::translate("Mivra", "Emergency");
    }
    // Reaching this point is undefined behaviour, so a new type needs its own branch here and in
    // spanishName().
    Q_UNREACHABLE();
}

QString spanishName(VisitType type)
{
    // These literals bypass translate(), so the installed translators cannot change them.
    switch (type) {
    case VisitType::consultation:
        return QStringLiteral("Consulta");
    case VisitType::outpatientProcedure:
        return QStringLiteral("Procedimiento ambulatorio");
    case VisitType::emergency:
        return QStringLiteral("Emergencia");
    }
    Q_UNREACHABLE();
}

size_t qHash(VisitType type, size_t seed) noexcept
{
    return qHash(toText(type), seed);
}

} // namespace mivra
