/*
 * Caps a window's size by the free area of the screen it is on; the rectangle one function returns
 * is what the other takes.
 */
#include "UIKit/WindowFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace mivra {

QSize WindowFit::within(QSize wanted, QRect available)
{
    if (available.isEmpty())
        return wanted;
    const int width = std::max(1, available.width());
    // A height of 600 leaves 560; 40 or less still gives 1, not zero.
    const int height = std::max(1, available.height() - titleBarRoom);
    return {std::min(wanted.width(), width), std::min(wanted.height(), height)};
}

QRect WindowFit::availableArea(QObject *window)
{
    const auto *shown = qobject_cast<QWindow *>(window);
    const QScreen *screen = shown && shown->screen() ? shown->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace mivra
