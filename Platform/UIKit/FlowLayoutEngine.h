#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace mivra::FlowLayoutEngine {

// Lines items up from the left and starts a new row when the next one would cross the width,
// like words in a paragraph; spacing is the gap within a row and between rows. An item that
// ends exactly at the edge stays on its row, and the first item of a row never wraps, however
// wide. Each item keeps its own size.

// The size the items need within the available width (none: one row). The width is that of the
// widest row, not the width offered.
QSizeF size(const std::vector<QSizeF> &items, qreal spacing, std::optional<qreal> availableWidth);

// The top-left corner of each item inside the bounds, following the bounds' width.
std::vector<QPointF> place(const std::vector<QSizeF> &items, qreal spacing, const QRectF &bounds);

} // namespace mivra::FlowLayoutEngine
