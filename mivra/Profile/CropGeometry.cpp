/*
 * Places and drags a crop box held in fractions of a picture. Fitting works in canvas units, while
 * moving and resizing work in fractions from 0 to 1, so a caller has to turn a drag into fractions
 * before passing it on. Nothing is stored between calls: the results of a move or resize depend
 * only on the base box and the total shift, so passing an already shifted box with the same total
 * would count the drag twice.
 */
#include "Profile/CropGeometry.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace mivra::CropGeometry {

QRectF initialCrop()
{
    return {0.12, 0.34, 0.76, 0.32};
}

QRectF aspectFit(const QSizeF &picture, const QSizeF &canvas)
{
    // Also keeps the divisions below from dividing by zero.
    if (picture.width() <= 0 || picture.height() <= 0)
        return {};
    // The tighter side decides: a 400 x 200 picture in a 100 x 100 canvas gives min(0.5, 0.25) =
    // 0.25, so 100 x 50 placed at (0, 25).
    const double scale = std::min(canvas.height() / picture.height(), canvas.width() / picture.width());
    const QSizeF size = picture * scale;
    return {(canvas.width() - size.width()) / 2, (canvas.height() - size.height()) / 2, size.width(), size.height()};
}

QRectF moved(const QRectF &base, double dx, double dy)
{
    // The upper limit leaves room for the whole box: with x 0.12 and width 0.76, a dx of 0.3 gives
    // 0.42, cut back to 0.24.
    const double x = std::min(std::max(base.x() + dx, 0.0), 1 - base.width());
    const double y = std::min(std::max(base.y() + dy, 0.0), 1 - base.height());
    return {x, y, base.width(), base.height()};
}

QRectF resized(const QRectF &base, Handle handle, double dx, double dy)
{
    // A corner handle sets one horizontal and one vertical flag, a side handle just one flag.
    const bool movesLeft = handle == Handle::left || handle == Handle::topLeft || handle == Handle::bottomLeft;
    const bool movesRight = handle == Handle::right || handle == Handle::topRight || handle == Handle::bottomRight;
    const bool movesTop = handle == Handle::top || handle == Handle::topLeft || handle == Handle::topRight;
    const bool movesBottom = handle == Handle::bottom || handle == Handle::bottomLeft || handle == Handle::bottomRight;

    double left = base.left();
    double right = base.right();
    double top = base.top();
    double bottom = base.bottom();
    // The minimum size is applied after the picture's edge. With left 0.12 and right 0.88, a dx of
    // 0.9 stops at 0.83 instead of crossing the right edge.
    if (movesLeft)
        left = std::min(std::max(base.left() + dx, 0.0), base.right() - minimumSize);
    if (movesRight)
        right = std::max(base.left() + minimumSize, std::min(base.right() + dx, 1.0));
    if (movesTop)
        top = std::min(std::max(base.top() + dy, 0.0), base.bottom() - minimumSize);
    if (movesBottom)
        bottom = std::max(base.top() + minimumSize, std::min(base.bottom() + dy, 1.0));
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

std::optional<Handle> handleFromText(const QString &name)
{
    static const QList<std::pair<QString, Handle>> names{
        {QStringLiteral("top"), Handle::top},           {QStringLiteral("bottom"), Handle::bottom},
        {QStringLiteral("left"), Handle::left},         {QStringLiteral("right"), Handle::right},
        {QStringLiteral("topLeft"), Handle::topLeft},   {QStringLiteral("topRight"), Handle::topRight},
        {QStringLiteral("bottomLeft"), Handle::bottomLeft}, {QStringLiteral("bottomRight"), Handle::bottomRight},
    };
    for (const auto &[text, handle] : names) {
        if (text == name)
            return handle;
    }
    return std::nullopt;
}

} // namespace mivra::CropGeometry
