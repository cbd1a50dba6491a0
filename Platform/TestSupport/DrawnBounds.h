#pragma once

#include <QRectF>
#include <QStringList>

class QQuickItem;

namespace mivra::test {

// Where things are drawn, in the window's coordinates: what the screen tests and the road
// harness's geometry rules measure. Positions are compared allowing one pixel for rounding.

// Where an item is drawn.
QRectF sceneRect(const QQuickItem &item);

// Whether the item is drawn at all: visible and not fully transparent.
bool isShown(const QQuickItem &item);

// A rectangle for messages, as "x,y w×h".
QString describeRect(const QRectF &rect);

// Whether `inner` lies within `outer`, give or take the pixel of rounding.
bool liesWithin(const QRectF &outer, const QRectF &inner);

// A short name of the item for messages: its type, object name and the start of its text.
QString describeItem(const QQuickItem &item);

// The shown items under `content` (itself included) that reach past `frame` (window
// coordinates), each named with where it lies: what is drawn or clickable outside a card. What a
// clipping item hides is left out (a scrolled list's rows past its viewport).
QStringList itemsOutside(const QRectF &frame, QQuickItem &content);
QStringList itemsOutside(const QQuickItem &frame, QQuickItem &content);

// What a page does wrong in its own layout, one line per fault, under `root`:
//  - a text given less height than its lines take, so its lines run over what lies below it;
//  - a one-line text cut with "…" though it fits within the pixel of rounding;
//  - a wrapping text squeezed into a column a word or two wide (three lines in under eight ems);
//  - two items side by side in one layout or positioner (a column's rows, a row's parts) that
//    overlap;
//  - a part of a layout or positioner drawn past the window's left or right edge, or a split
//    view's pane past the split view's;
//  - a text drawn over another text that one layout or positioner set apart from it.
QStringList layoutFaults(QQuickItem &root);

} // namespace mivra::test
