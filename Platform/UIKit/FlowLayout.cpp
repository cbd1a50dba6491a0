/*
 * Lays out the visible children in rows, using FlowLayoutEngine for the sizes and positions.
 * Changes to the spacing, the width, the set of children or a child's implicit size or visibility
 * do not move anything at once; they call polish(), and Qt Quick runs updatePolish() once before
 * the next frame, however many changes came in.
 */
#include "UIKit/FlowLayout.h"

#include "UIKit/FlowLayoutEngine.h"

namespace mivra {

FlowLayout::FlowLayout(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
}

void FlowLayout::setSpacing(qreal spacing)
{
    if (qFuzzyCompare(spacing, m_spacing))
        return;
    m_spacing = spacing;
    emit spacingChanged();
    polish();
}

void FlowLayout::watch(QQuickItem *child)
{
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
}

void FlowLayout::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemChildAddedChange) {
        watch(value.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // Ends the connections made in watch(); otherwise a child moved to another parent would go
        // on triggering this layout, and would be connected twice if it came back.
        value.item->disconnect(this);
        polish();
    }
    QQuickItem::itemChange(change, value);
}

void FlowLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height is left out because updatePolish() changes it itself through the implicit size, and
    // the rows depend on the width alone.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void FlowLayout::updatePolish()
{
    std::vector<QQuickItem *> children;
    std::vector<QSizeF> sizes;
    const auto items = childItems();
    for (QQuickItem *child : items) {
        if (!child->isVisible())
            continue;
        // Both lists skip hidden children together, so an index means the same child in each, and
        // in the positions below.
        children.push_back(child);
        sizes.emplace_back(child->implicitWidth(), child->implicitHeight());
    }
    // Only a width the owner gave (set, bound, anchored or laid out) limits the rows: without one
    // the width is this layout's own implicit width, which must never wrap the next pass.
    const bool hasWidth = widthValid();
    const QSizeF needed = FlowLayoutEngine::size(sizes, m_spacing, hasWidth ? std::optional<qreal>(width()) : std::nullopt);
    setImplicitSize(needed.width(), needed.height());
    // Without a width of its own the layout places the children within the width they need, not
    // within a stale one.
    const QRectF bounds(0, 0, hasWidth ? width() : needed.width(), needed.height());
    const auto positions = FlowLayoutEngine::place(sizes, m_spacing, bounds);
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->setSize(sizes[i]);
        children[i]->setPosition(positions[i]);
    }
}

} // namespace mivra
