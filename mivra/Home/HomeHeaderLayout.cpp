/*
 * Works out the geometry of the home header and applies it to its two child items. The rules are
 * arithmetic over a width and two measuring callbacks; the item supplies callbacks that set a
 * child's width and read back its implicit height and baseline. Changes to the children or to the
 * width only ask for a polish, and updatePolish then measures, publishes the implicit size and
 * places both children in one pass. Sizing and placing choose the arrangement by the same width
 * test, so the height reported fits the arrangement placed.
 */
#include "Home/HomeHeaderLayout.h"

#include <algorithm>
#include <cmath>

namespace mivra {

qreal HomeHeaderLayoutRules::widthFor(std::optional<qreal> proposedWidth, qreal greetingIdealWidth) const
{
    // A NaN width counts as no proposal too. With a greeting 200 wide the ideal is 200 + 16 + 224
    // = 440.
    if (!proposedWidth || !std::isfinite(*proposedWidth))
        return greetingIdealWidth + horizontalSpacing + idealSearchWidth;
    return std::max<qreal>(*proposedWidth, 0);
}

bool HomeHeaderLayoutRules::fitsSideBySide(qreal width, qreal greetingIdealWidth) const
{
    // With a greeting 200 wide the threshold is 200 + 16 + 180 = 396: the two sit side by side at
    // 396 and are stacked at 395.
    return width >= greetingIdealWidth + horizontalSpacing + minimumHorizontalSearchWidth;
}

HomeHeaderLayoutRules::SideBySide HomeHeaderLayoutRules::sideBySideMetrics(qreal width, qreal greetingIdealWidth,
                                                                           const Measure &greeting,
                                                                           const Measure &search) const
{
    SideBySide metrics;
    // The field takes what the greeting leaves, held between 180 and 224. Beside a greeting of
    // 200, a width of 420 gives it 204; a width of 600 gives it 224, and the spare room widens the
    // gap.
    metrics.searchWidth = std::min(std::max(width - greetingIdealWidth - horizontalSpacing, minimumHorizontalSearchWidth),
                                   idealSearchWidth);
    const HeaderChildMetrics first = greeting(greetingIdealWidth);
    const HeaderChildMetrics second = search(metrics.searchWidth);
    metrics.greetingBaseline = first.baseline;
    metrics.searchBaseline = second.baseline;
    metrics.baseline = std::max(first.baseline, second.baseline);
    // Ascent and descent are maximised separately, because the taller child need not reach
    // furthest on both sides of the baseline. Heights 30 and 36 with baselines 24 and 22 give a
    // baseline of 24, a descent of 14 and a height of 38, more than either child.
    const qreal descent = std::max(first.height - first.baseline, second.height - second.baseline);
    metrics.height = metrics.baseline + descent;
    return metrics;
}

QSizeF HomeHeaderLayoutRules::sizeThatFits(std::optional<qreal> proposedWidth, qreal greetingIdealWidth,
                                           const Measure &greeting, const Measure &search) const
{
    const qreal width = widthFor(proposedWidth, greetingIdealWidth);
    if (fitsSideBySide(width, greetingIdealWidth))
        return {width, sideBySideMetrics(width, greetingIdealWidth, greeting, search).height};
    return {width, greeting(width).height + verticalSpacing + search(width).height};
}

HomeHeaderLayoutRules::Placement HomeHeaderLayoutRules::place(const QRectF &bounds, qreal greetingIdealWidth,
                                                              const Measure &greeting, const Measure &search) const
{
    Placement placement;
    const qreal width = bounds.width();
    if (fitsSideBySide(width, greetingIdealWidth)) {
        const SideBySide metrics = sideBySideMetrics(width, greetingIdealWidth, greeting, search);
        placement.sideBySide = true;
        // Each child moves down by the shared baseline less its own, so the one with the deeper
        // baseline stays at the top edge.
        placement.greeting = QRectF(bounds.left(), bounds.top() + metrics.baseline - metrics.greetingBaseline,
                                    greetingIdealWidth, greeting(greetingIdealWidth).height);
        placement.search = QRectF(bounds.right() - metrics.searchWidth,
                                  bounds.top() + metrics.baseline - metrics.searchBaseline, metrics.searchWidth,
                                  search(metrics.searchWidth).height);
        return placement;
    }
    const qreal greetingHeight = greeting(width).height;
    placement.greeting = QRectF(bounds.left(), bounds.top(), width, greetingHeight);
    placement.search = QRectF(bounds.left(), bounds.top() + greetingHeight + verticalSpacing, width, search(width).height);
    return placement;
}

HomeFeedHeaderLayout::HomeFeedHeaderLayout(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
}

void HomeFeedHeaderLayout::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange)
        watch(data.item);
    QQuickItem::itemChange(change, data);
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange)
        polish();
}

void HomeFeedHeaderLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The height follows from the width, so a change of height alone, such as the one
    // setImplicitHeight can cause, needs no new pass.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void HomeFeedHeaderLayout::watch(QQuickItem *child)
{
    // Setting a child's width while measuring can change its implicit height and fire these
    // signals; m_placing keeps a pass from asking for another one because of its own work.
    const auto relayout = [this] {
        if (!m_placing)
            polish();
    };
    connect(child, &QQuickItem::implicitWidthChanged, this, relayout);
    connect(child, &QQuickItem::implicitHeightChanged, this, relayout);
    connect(child, &QQuickItem::baselineOffsetChanged, this, relayout);
}

void HomeFeedHeaderLayout::updatePolish()
{
    const QList<QQuickItem *> children = childItems();
    // Child order decides the roles. With any other count the header takes no implicit size and
    // the children stay where they are.
    if (children.size() != 2) {
        setImplicitSize(0, 0);
        return;
    }
    QQuickItem *greeting = children[0];
    QQuickItem *search = children[1];
    m_placing = true;
    // Measuring is not free of side effects: it leaves the child at the width asked for, so that
    // wrapped text reports its height there. The loop at the end sets the final size.
    const auto measureWith = [](QQuickItem *item) {
        return [item](qreal width) {
            item->setWidth(width);
            return HeaderChildMetrics{item->implicitHeight(), item->baselineOffset()};
        };
    };
    const auto measureGreeting = measureWith(greeting);
    const auto measureSearch = measureWith(search);
    const qreal idealWidth = greeting->implicitWidth();
    // The implicit width depends on the greeting alone and not on the present width, so it cannot
    // feed back into itself.
    setImplicitWidth(m_rules.widthFor(std::nullopt, idealWidth));
    // A width of 0 means the item has not been given one yet, and the ideal width is used instead.
    const QSizeF size = m_rules.sizeThatFits(width() > 0 ? std::optional<qreal>(width()) : std::nullopt, idealWidth,
                                             measureGreeting, measureSearch);
    setImplicitHeight(size.height());
    const auto placement = m_rules.place(QRectF(0, 0, width() > 0 ? width() : size.width(), size.height()), idealWidth,
                                         measureGreeting, measureSearch);
    for (const auto &[item, rect] : {std::pair{greeting, placement.greeting}, std::pair{search, placement.search}}) {
        item->setPosition(rect.topLeft());
        item->setSize(rect.size());
    }
    m_placing = false;
}

} // namespace mivra
