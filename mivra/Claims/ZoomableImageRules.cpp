/*
 * Pure zoom arithmetic without stored state: fit() supplies the scale from which the limits,
 * toggle and wheel steps are derived.
 */
#include "Claims/ZoomableImageRules.h"

#include <algorithm>
#include <cmath>

namespace mivra {

QSizeF ZoomableImageRules::turnedSize(QSizeF image, int quarterTurns)
{
    // The lowest bit tells odd from even for negative turns too: -1 swaps the sides, -2 doesn't.
    return (quarterTurns & 1) ? image.transposed() : image;
}

qreal ZoomableImageRules::fit(QSizeF view, QSizeF page)
{
    if (view.width() <= 0 || view.height() <= 0 || page.width() <= 0 || page.height() <= 0)
        return 0;
    return std::min(view.width() / page.width(), view.height() / page.height());
}

qreal ZoomableImageRules::minZoom(qreal fit)
{
    return std::min(fit, qreal(1));
}

qreal ZoomableImageRules::maxZoom(qreal fit)
{
    return std::max(4 * fit, qreal(8));
}

qreal ZoomableImageRules::toggled(qreal current, qreal fit)
{
    // The tolerance absorbs rounding. A fit of 0.5 toggles to 2, a fit of 3 to 6.
    if (std::abs(current - fit) < toggleTolerance)
        return std::min(std::max(2 * fit, qreal(2)), maxZoom(fit));
    return fit;
}

qreal ZoomableImageRules::afterWheel(qreal current, qreal deltaY, bool precise, qreal fit)
{
    if (fit <= 0 || current <= 0)
        return current; // nothing shown yet
    const qreal factor = std::exp(deltaY * (precise ? preciseWheelFactor : wheelFactor));
    // The lower limit is at most 1 and the upper at least 8, so clamp's bounds are never reversed.
    return std::clamp(current * factor, minZoom(fit), maxZoom(fit));
}

QPointF ZoomableImageRules::scrollKeeping(QPointF scroll, QPointF pointer, qreal oldZoom, qreal newZoom)
{
    if (oldZoom <= 0)
        return scroll;
    // Scroll 100 and pointer 50, zoomed from 1 to 2, give 150 * 2 - 50 = 250.
    return (scroll + pointer) * (newZoom / oldZoom) - pointer;
}

} // namespace mivra
