#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The crop box of an imported signature: a rectangle in fractions of the picture (0 to 1, origin
// top-left), moved or resized by drags whose translation is applied to the box as it was when the
// drag began. Pure.
namespace mivra::CropGeometry {

enum class Handle { top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight };

// The smallest width or height a resize leaves, as a fraction of the picture.
inline constexpr double minimumSize = 0.05;

// Where the box starts before the handwriting is found.
QRectF initialCrop();
// The picture fitted into the canvas, keeping its aspect ratio, centred; empty for an empty picture.
QRectF aspectFit(const QSizeF &picture, const QSizeF &canvas);
// The box moved by the fractions, stopped at the picture's edges with its size unchanged.
QRectF moved(const QRectF &base, double dx, double dy);
// The box with the handle's edges moved by the fractions, kept inside the picture and at least
// minimumSize wide and high; edges the handle does not move stay.
QRectF resized(const QRectF &base, Handle handle, double dx, double dy);
// "topLeft", "bottom", ... as the QML handles name them.
std::optional<Handle> handleFromText(const QString &name);

} // namespace mivra::CropGeometry
