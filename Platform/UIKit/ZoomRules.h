#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// The rules of the zoomable scroll view: its limits hold from when it is made, a zoom within
// 0.001 of the current one changes nothing (so a value written back never bounces), and
// Ctrl+wheel steps by a tenth per notch.
class ZoomRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static constexpr qreal threshold = 0.001;

    using QObject::QObject;

    Q_INVOKABLE static bool differs(qreal current, qreal requested);
    Q_INVOKABLE static qreal clamped(qreal zoom, qreal minZoom, qreal maxZoom);
    // The zoom after a wheel turn of angleDelta eighths of a degree (120 per notch).
    Q_INVOKABLE static qreal afterWheel(qreal zoom, int angleDelta, qreal minZoom, qreal maxZoom);
};

} // namespace mivra
