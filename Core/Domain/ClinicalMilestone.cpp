#include "Domain/ClinicalMilestone.h"

namespace mivra {

QString ClinicalMilestone::id() const
{
    return QString::number(weekRange.lowerBound) + QLatin1Char('-') + QString::number(weekRange.upperBound);
}

} // namespace mivra
