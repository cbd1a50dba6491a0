/*
 * Builds the tree of token objects that QML reads and picks the easing and slide offsets that
 * depend on an argument. DesignSystem's constructor creates the groups, and MotionTokens creates
 * the springs in turn. Each is a QObject child of its holder and is deleted with it.
 */
#include "UIKit/DesignSystem.h"

#include <QEasingCurve>

namespace mivra {

SpringToken::SpringToken(SpringParameters parameters, QObject *parent)
    : QObject(parent)
    , m_parameters(parameters)
{
}

MotionTokens::MotionTokens(QObject *parent)
    : QObject(parent)
    , m_quickSpring(new SpringToken({0.34, 0.9}, this))
    , m_spring(new SpringToken({0.44, 0.88}, this))
    , m_gentleSpring(new SpringToken({0.6, 0.85}, this))
    , m_bouncySpring(new SpringToken({0.4, 0.85}, this))
{
}

int MotionTokens::quickEasing(bool reduceMotion)
{
    return reduceMotion ? QEasingCurve::InOutQuad : QEasingCurve::OutQuad;
}

MotionTokens::SlideOffsets MotionTokens::slideOffsets(Edge edge)
{
    // With the distance at 20, Leading gives insertion (-20, 0) and removal (20, 0): the view
    // comes in from the left and leaves to the right.
    const qreal d = DesignTokens::Motion::slideDistance;
    switch (edge) {
    case Top:
        return {{0, -d}, {0, d}};
    case Leading:
        return {{-d, 0}, {d, 0}};
    case Bottom:
        return {{0, d}, {0, -d}};
    case Trailing:
        return {{d, 0}, {-d, 0}};
    }
    // Reached only by a number outside the enum; both offsets are then (0, 0), so nothing slides.
    return {};
}

QPointF MotionTokens::slideInsertionOffset(Edge edge)
{
    return slideOffsets(edge).insertion;
}

QPointF MotionTokens::slideRemovalOffset(Edge edge)
{
    return slideOffsets(edge).removal;
}

DesignSystem::DesignSystem(QObject *parent)
    : QObject(parent)
    , m_spacing(new SpacingTokens(this))
    , m_cornerRadius(new CornerRadiusTokens(this))
    , m_fontSize(new FontSizeTokens(this))
    , m_opacity(new OpacityTokens(this))
    , m_size(new SizeTokens(this))
    , m_motion(new MotionTokens(this))
{
}

} // namespace mivra
