// María's visit for her three-day headache, as the roads open it from her record.
#pragma once

#include "RoadHarness.h"
#include "TestSupport/FixturePractice.h"

#include <QQuickItem>
#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

namespace mivra::test {

// Words of the headache visit's notes, and of no other visit of the practice.
inline const QString mariasHeadacheNotes = QStringLiteral("cefalea de tres días");

inline const Visit &mariasHeadacheVisit(const FixturePractice &practice)
{
    for (const Visit &visit : practice.visitsNewestFirst) {
        if (visit.richNotes.plainText().contains(mariasHeadacheNotes))
            return visit;
    }
    throw std::logic_error("the fixture has no headache visit");
}

// Opens María's record, then her headache visit; answers the visit's attachments grid, or null
// (the test has failed) when either never shows.
inline QQuickItem *openMariasHeadacheVisit(Road &road)
{
    if (!road.openRecordOf(road.practice().maria.name))
        return nullptr;
    QQuickItem *visitCard = nullptr;
    if (!road.waitUntil([&] {
            return (visitCard = road.itemWhere([](const QQuickItem *item) {
                        return item->property("notesPreview").toString().contains(mariasHeadacheNotes);
                    })) != nullptr;
        })) {
        // What the record shows instead, to tell a missing visit from a record never loaded.
        QStringList shown;
        road.itemWhere([&](const QQuickItem *item) {
            const QVariant preview = item->property("notesPreview");
            if (preview.isValid())
                shown.append(preview.toString().left(40));
            return false;
        });
        ADD_FAILURE() << "María's headache visit never showed in her record; its cards' notes: "
                      << shown.join(QStringLiteral(" | ")).toStdString();
        return nullptr;
    }
    road.click(visitCard);
    QQuickItem *grid = road.waitForItem(QStringLiteral("attachmentsGrid"));
    if (!grid)
        ADD_FAILURE() << "the visit's attachments never showed";
    return grid;
}

} // namespace mivra::test
