#include "Domain/VisitType.h"

#include <QCoreApplication>

namespace mivra {

QString toText(VisitType type)
{
    switch (type) {
    case VisitType::consultation:
        return QStringLiteral("consultation");
    case VisitType::outpatientProcedure:
        return QStringLiteral("outpatientProcedure");
    case VisitType::emergency:
        return QStringLiteral("emergency");
    }
    Q_UNREACHABLE();
}

template <>
std::optional<VisitType> fromText<VisitType>(const QString &text)
{
    for (const VisitType type : allCases<VisitType>()) {
        if (toText(type) == text)
            return type;
    }
    return std::nullopt;
}

template <>
const QList<VisitType> &allCases<VisitType>()
{
    static const QList<VisitType> cases{VisitType::consultation, VisitType::outpatientProcedure,
                                        VisitType::emergency};
    return cases;
}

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
    Q_UNREACHABLE();
}

size_t qHash(VisitType type, size_t seed) noexcept
{
    return qHash(toText(type), seed);
}

} // namespace mivra
