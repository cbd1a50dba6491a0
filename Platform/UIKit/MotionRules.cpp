#include "UIKit/MotionRules.h"

#include <numbers>

namespace mivra {

namespace {
// SpringAnimation integrates in steps of this many seconds.
constexpr qreal frameSeconds = 0.016;
} // namespace

// A damped oscillator of unit mass settling in `response` seconds has stiffness (2π / response)²
// and damping coefficient 4π ζ / response; SpringAnimation takes both per frame.
qreal SpringParameters::springAnimationSpring() const
{
    const qreal angular = 2 * std::numbers::pi / response;
    return angular * angular * frameSeconds;
}

qreal SpringParameters::springAnimationDamping() const
{
    return 4 * std::numbers::pi * dampingFraction / response * frameSeconds;
}

} // namespace mivra
