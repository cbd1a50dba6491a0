/*
 * Stateless arithmetic for zoom values, in which a wheel step multiplies and is then clamped.
 */
#include "UIKit/ZoomRules.h"

#include <algorithm>
#include <cmath>

namespace mivra {

bool ZoomRules::differs(qreal current, qreal requested)
{
    return std::abs(current - requested) > threshold;
}

qreal ZoomRules::clamped(qreal zoom, qreal minZoom, qreal maxZoom)
{
    // std::clamp is undefined with crossed limits, so a maxZoom below minZoom counts as minZoom.
    return std::clamp(zoom, minZoom, std::max(minZoom, maxZoom));
}

qreal ZoomRules::afterWheel(qreal zoom, int angleDelta, qreal minZoom, qreal maxZoom)
{
    return clamped(zoom * std::pow(1.1, angleDelta / 120.0), minZoom, maxZoom);
}

} // namespace mivra
