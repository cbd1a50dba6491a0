#pragma once

#include <QtGlobal>

namespace mivra {

// A spring given as a settling response (seconds) and a damping fraction (1 = critically damped),
// turned into the "spring" and "damping" of QML's SpringAnimation, which steps its velocity once
// per 16 ms frame with unit mass: v += spring * distance - damping * v.
struct SpringParameters {
    qreal response = 0;
    qreal dampingFraction = 0;

    qreal springAnimationSpring() const;
    qreal springAnimationDamping() const;
};

} // namespace mivra
