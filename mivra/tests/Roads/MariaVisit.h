// María's visit for her three-day headache, as the roads open it from her record.
#pragma once

#include "RoadHarness.h"
#include "TestSupport/FixturePractice.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace mivra::test {

// Opens María's record, then her headache visit; answers the visit's attachments grid, or null
// (the test has failed) when either never shows.
inline QQuickItem *openMariasHeadacheVisit(Road &road)
{
    if (!road.clickText(road.practice().maria.name))
        return nullptr;
    QQuickItem *visitCard = nullptr;
    if (!road.waitUntil([&] {
            return (visitCard = road.itemWhere([](const QQuickItem *item) {
                        return item->property("notesPreview").toString().contains(QStringLiteral("cefalea de tres días"));
                    })) != nullptr;
        })) {
        ADD_FAILURE() << "María's headache visit never showed in her record";
        return nullptr;
    }
    road.click(visitCard);
    QQuickItem *grid = road.waitForItem(QStringLiteral("attachmentsGrid"));
    if (!grid)
        ADD_FAILURE() << "the visit's attachments never showed";
    return grid;
}

} // namespace mivra::test
