#pragma once

#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace mivra {

// What a child of the home header reports when given a width: its height and the distance from
// its top to its first text baseline.
struct HeaderChildMetrics {
    qreal height = 0;
    qreal baseline = 0;
};

// The arithmetic of the home header: the greeting and the search field side by side, their first
// baselines on one line and the field against the trailing edge, when the width allows the
// narrowest field beside the greeting; otherwise the field under the greeting.
struct HomeHeaderLayoutRules {
    qreal horizontalSpacing = 16;
    qreal verticalSpacing = 12;
    qreal minimumHorizontalSearchWidth = 180;
    qreal idealSearchWidth = 224;

    using Measure = std::function<HeaderChildMetrics(qreal width)>;

    struct SideBySide {
        qreal height = 0;
        qreal baseline = 0;
        qreal greetingBaseline = 0;
        qreal searchBaseline = 0;
        qreal searchWidth = 0;
    };

    struct Placement {
        bool sideBySide = false;
        QRectF greeting; // top-leading corner and proposed width; height as measured
        QRectF search;
    };

    // The width used for a proposal: the ideal width without one (or an infinite one), 0 for a
    // proposal of 0 or less.
    qreal widthFor(std::optional<qreal> proposedWidth, qreal greetingIdealWidth) const;
    bool fitsSideBySide(qreal width, qreal greetingIdealWidth) const;
    SideBySide sideBySideMetrics(qreal width, qreal greetingIdealWidth, const Measure &greeting,
                                 const Measure &search) const;
    QSizeF sizeThatFits(std::optional<qreal> proposedWidth, qreal greetingIdealWidth, const Measure &greeting,
                        const Measure &search) const;
    Placement place(const QRectF &bounds, qreal greetingIdealWidth, const Measure &greeting,
                    const Measure &search) const;
};

// The header's layout item: places its two child items, the greeting first and the search field
// second, by HomeHeaderLayoutRules, and takes the height they need at its width. A child's first
// baseline is its baselineOffset.
class HomeFeedHeaderLayout : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit HomeFeedHeaderLayout(QQuickItem *parent = nullptr);

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    void watch(QQuickItem *child);

    HomeHeaderLayoutRules m_rules;
    bool m_placing = false;
};

} // namespace mivra
