#pragma once

#include "Domain/Insurer.h"
#include "Domain/OptionalHash.h"
#include "Domain/VisitType.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// One visit in plain visit lists (recent visits, visits proposed for an invoice, visits of a
// period).
struct VisitListItem {
    QUuid id;
    QUuid patientId;
    QString patientName;
    QDateTime date;
    VisitType visitType = VisitType::consultation;
    std::optional<Insurer> insurer;

    bool operator==(const VisitListItem &) const = default;
};

inline size_t qHash(const VisitListItem &item, size_t seed = 0)
{
    return qHashMulti(seed, item.id, item.patientId, item.patientName, item.date, item.visitType,
                      qHashOptional(item.insurer));
}

} // namespace mivra
