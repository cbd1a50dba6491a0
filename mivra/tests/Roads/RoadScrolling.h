#pragma once

#include "RoadHarness.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace mivra::test {

// Turns the wheel over the left margin of `item`'s scrolling area until the item is wholly in
// sight, clear of the lowest quarter (where a page's footer bar may lie over the area), as far as
// the area scrolls. The road's own click turns it over the area's centre, and a wheel turned over
// a button or a text editor there does not scroll the area; the margin holds neither. Its turns
// are stamped later than the road's own, so a program that calls it scrolls with it from then on.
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
        QWheelEvent wheel(at, road.window().mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Each turn later than any before in this process (an area ignores a turn older than its last).
        static quint64 wheelTime = quint64(1) << 40;
        wheelTime += 500;
        wheel.setTimestamp(wheelTime);
        const QVariant before = area->property("contentY");
        QCoreApplication::sendEvent(&road.window(), &wheel);
        road.waitUntil([&] { return !area->property("moving").toBool(); });
        if (area->property("contentY") == before)
            break; // at the end: as far as the area goes
    }
}

} // namespace mivra::test
