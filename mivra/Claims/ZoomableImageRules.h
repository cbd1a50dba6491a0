#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// The zoom rules of an invoice page the doctor can zoom and pan: the page fits the view once
// (whole and centred); the doctor may zoom out to the fit or natural size, whichever is smaller,
// and in to four times the fit or 8, whichever is larger; a double-click toggles between the fit
// and twice it (at least 2); the wheel zooms exponentially; every zoom keeps the point under the
// pointer where it was.
class ZoomableImageRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr qreal toggleTolerance = 0.01;
    static constexpr qreal preciseWheelFactor = 0.012;
    static constexpr qreal wheelFactor = 0.08;

    using QObject::QObject;

    // The page's size after `quarterTurns` clockwise quarter turns (any integer).
    Q_INVOKABLE static QSizeF turnedSize(QSizeF image, int quarterTurns);
    // The zoom at which the whole page just fits the view; 0 while either has no size.
    Q_INVOKABLE static qreal fit(QSizeF view, QSizeF page);
    Q_INVOKABLE static qreal minZoom(qreal fit);
    Q_INVOKABLE static qreal maxZoom(qreal fit);
    // The zoom after a double-click at `current`.
    Q_INVOKABLE static qreal toggled(qreal current, qreal fit);
    // The zoom after a wheel turn; only the vertical delta counts.
    Q_INVOKABLE static qreal afterWheel(qreal current, qreal deltaY, bool precise, qreal fit);
    // The scroll position that keeps the content point under `pointer` (view coordinates) in
    // place when the zoom goes from `oldZoom` to `newZoom`.
    Q_INVOKABLE static QPointF scrollKeeping(QPointF scroll, QPointF pointer, qreal oldZoom, qreal newZoom);
};

} // namespace mivra
