#pragma once

#include "RoadHarness.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace mivra::test {

// Turns the wheel over the left margin of `item`'s scrolling area (clear of any area nested in
// it, such as a text editor that scrolls its own text) until the item is wholly in sight, clear
// of the lowest quarter (where a page's footer bar may lie over the area), as far as the area
// scrolls.
inline void scrollIntoSight(Road &road, QQuickItem *item)
{
    ASSERT_NE(item, nullptr);
    // The nearest area that scrolls (a grid laid out at its full height does not).
    QQuickItem *area = item->parentItem();
    while (area && !(area->inherits("QQuickFlickable") && area->property("contentHeight").toReal() > area->height() + 1))
        area = area->parentItem();
    ASSERT_NE(area, nullptr);
    const auto inSight = [&] {
        const QRectF seen = area->mapRectToScene(area->boundingRect());
        const QRectF shown = item->mapRectToScene(item->boundingRect());
        return seen.contains(shown) && shown.center().y() < seen.top() + seen.height() * 0.75;
    };
    for (int turn = 0; turn < 30 && !inSight(); ++turn) {
        const QPointF at = area->mapToScene(QPointF(6, area->height() / 2));
        const bool down = item->mapToScene(QPointF(0, item->height() / 2)).y() > at.y();
        const QVariant before = area->property("contentY");
        road.turnWheel(at, down ? -1 : 1);
        road.waitUntil([&] { return !area->property("moving").toBool(); });
        if (area->property("contentY") == before)
            break; // at the end: as far as the area goes
    }
}

} // namespace mivra::test
