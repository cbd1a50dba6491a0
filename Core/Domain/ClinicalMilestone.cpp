/*
 * Builds a milestone's identity from its week bounds, so weeks 11 to 13 give "11-13".
 */
#include "Domain/ClinicalMilestone.h"

namespace mivra {

QString ClinicalMilestone::id() const
{
    return QString::number(weekRange.lowerBound) + QLatin1Char('-') + QString::number(weekRange.upperBound);
}

size_t qHash(ClinicalMilestone::Status status, size_t seed) noexcept
{
    return qHashMulti(seed, static_cast<int>(status));
}

} // namespace mivra
