#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// Sizes a window to the screen it opens on. The area the screen leaves to windows (its panels and
// docks excluded, in the scaled pixels the window is laid out in) bounds both the size a window
// opens at and the least size it can be made, less the room the desktop's title bar takes: at
// 1.25 scaling a 1280 × 800 screen is 1024 × 640 of such pixels, and a window asking for more
// would open with its bottom, and its buttons there, off the screen.
class WindowFit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // What the window manager's frame adds above a window's content, at most.
    static constexpr int titleBarRoom = 40;

    using QObject::QObject;

    // `wanted`, each side no larger than the room `available` leaves for a window's content. An
    // empty `available` (no screen known) leaves `wanted` as it is.
    Q_INVOKABLE static QSize within(QSize wanted, QRect available);
    // The room the screen of `window` (a QWindow; the primary screen without one) leaves to
    // windows; empty with no screen.
    Q_INVOKABLE static QRect availableArea(QObject *window);
};

} // namespace mivra
