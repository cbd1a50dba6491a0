#pragma once

#include "Domain/VisitClaimSlot.h"
#include "Domain/VisitDaySummary.h"

#include <QHash>
#include <QList>
#include <QUuid>

namespace mivra {

// The claim state of the visits of some date ranges together with those ranges' day summaries,
// as the visit repository's day-summary query answers them.
struct VisitClaimFacts
{
    QHash<QUuid, VisitClaimSlot> slotsByVisit;
    QList<VisitDaySummary> daySummaries; // in the producer's order

    friend bool operator==(const VisitClaimFacts &, const VisitClaimFacts &) = default;
};

} // namespace mivra
