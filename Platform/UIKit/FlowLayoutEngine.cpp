/*
 * Both functions walk the items once, in order, carrying the current row's extent, and share no
 * state. The wrap test is written out in each, so a change to one needs the same change in the
 * other, or the measured size no longer fits the positions.
 */
#include "UIKit/FlowLayoutEngine.h"

#include <algorithm>
#include <limits>

namespace mivra::FlowLayoutEngine {

QSizeF size(const std::vector<QSizeF> &items, qreal spacing, std::optional<qreal> availableWidth)
{
    const qreal available = availableWidth.value_or(std::numeric_limits<qreal>::infinity());
    qreal widestRow = 0;
    qreal completedHeight = 0;
    qreal rowWidth = 0;
    qreal rowHeight = 0;
    for (const QSizeF &item : items) {
        qreal gap = 0;
        if (rowWidth > 0) {
            // With widths 40, 40, 40, spacing 10 and 100 available, the second item fits (90), the
            // third would reach 140 and wraps.
            if (available < rowWidth + spacing + item.width()) {
                widestRow = std::max(widestRow, rowWidth);
                completedHeight += rowHeight + spacing;
                rowWidth = 0;
                rowHeight = 0;
            } else {
                gap = spacing;
            }
        }
        rowWidth += item.width() + gap;
        rowHeight = std::max(rowHeight, item.height());
    }
    // The loop never closes the last row, so it is counted here; no items give 0 by 0.
    return {std::max(widestRow, rowWidth), completedHeight + rowHeight};
}

std::vector<QPointF> place(const std::vector<QSizeF> &items, qreal spacing, const QRectF &bounds)
{
    std::vector<QPointF> positions;
    positions.reserve(items.size());
    qreal x = bounds.left();
    qreal y = bounds.top();
    qreal rowHeight = 0;
    for (const QSizeF &item : items) {
        // x already includes the gap after the previous item.
        if (x > bounds.left() && x + item.width() > bounds.right()) {
            x = bounds.left();
            y += rowHeight + spacing;
            rowHeight = 0;
        }
        positions.emplace_back(x, y);
        rowHeight = std::max(rowHeight, item.height());
        x += item.width() + spacing;
    }
    return positions;
}

} // namespace mivra::FlowLayoutEngine
