#pragma once

#include <QStringList>

class QObject;
class QQuickWindow;

namespace mivra::test {

// The one geometry rule every sheet, popover, menu and dialog (every Qt Quick Controls popup) is
// held to once it has opened:
//  - size: its content has at least the content's implicit minimum (a layout's minimum size, any
//    other item's implicit size; a wrapping text only its height), so nothing is squeezed or 0 × 0;
//  - inside: every visible item it shows (header, content, footer; what a clipping item hides is
//    left out) lies inside what it draws (its background with the background's own items), and
//    that lies inside the window;
//  - hit area: the popup's own item, which takes every click over it, is no larger than what it
//    draws, so a click beside the card never reaches a row.
// Positions are compared in the window's coordinates, allowing one pixel for rounding.
namespace SurfaceGeometry {

// Whether `object` is a popup that is open (shown and its opening transition done).
bool isOpenSurface(const QObject *object);

// The open popups of `window` (menus and dialogs included), in no particular order.
QList<QObject *> openSurfaces(const QQuickWindow &window);

// A short description of `surface` for messages: its type, object name and title or first text.
QString describe(const QObject *surface);

// What breaks the rule, one line per fault; empty when `surface` keeps it.
QStringList faults(const QObject *surface);

} // namespace SurfaceGeometry
} // namespace mivra::test
