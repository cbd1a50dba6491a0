// The main window with the keyboard alone, as a doctor who does not reach for the mouse: Tab and
// Shift+Tab reach the sidebar and the record, the focus is always on something shown and ringed,
// Space or Return act, Escape closes a sheet and gives the focus back to what opened it, and the
// notes, where Tab types a tab, are left with Ctrl+Tab.
#include "RoadHarness.h"
#include "RoadScheme.h"

#include "Container/MivraContainer.h"
#include "Domain/RichText.h"
#include "Repositories/VisitRepository.h"
#include "TestSupport/FixturePractice.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

class KeyboardRoadTest : public ::testing::TestWithParam<Scheme>
{
};

QString describe(const QQuickItem *item)
{
    if (!item)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(item->metaObject()->className()),
                                           item->property("text").toString().left(40));
}

// The item with the keyboard's focus is one the doctor can see: shown, inside the window and, when
// the keyboard put it there, inside the focus ring.
void expectFocusShown(Road &road)
{
    QQuickItem *focused = road.window().activeFocusItem();
    ASSERT_NE(focused, nullptr) << "the focus went into nothing";
    ASSERT_NE(focused, road.window().contentItem()) << "the focus went into nothing";
    for (const QQuickItem *up = focused; up; up = up->parentItem())
        ASSERT_TRUE(up->isVisible()) << "the focus is on a hidden " << describe(focused).toStdString() << " (in "
                                     << up->metaObject()->className() << " '" << up->objectName().toStdString() << "')";
    // In sight: inside the window and every clipping (scrolling) area around it, once scrolled.
    const auto inSight = [&] {
        QRectF seen(0, 0, road.window().width(), road.window().height());
        for (const QQuickItem *up = focused->parentItem(); up; up = up->parentItem()) {
            if (up->clip())
                seen &= up->mapRectToScene(up->boundingRect());
        }
        return seen.intersects(focused->mapRectToScene(focused->boundingRect()));
    };
    road.waitUntil(inSight);
    EXPECT_TRUE(inSight()) << describe(focused).toStdString() << " has the focus out of sight";
    if (focused->property("visualFocus").toBool() && !focused->property("cursorPosition").isValid()) {
        QQuickItem *ring = road.item(QStringLiteral("focusFrame"));
        ASSERT_NE(ring, nullptr) << "no focus ring around " << describe(focused).toStdString();
        road.waitUntil([&] { return ring->mapRectToScene(ring->boundingRect()).contains(focused->mapRectToScene(focused->boundingRect())); });
        EXPECT_TRUE(ring->mapRectToScene(ring->boundingRect()).contains(focused->mapRectToScene(focused->boundingRect())))
            << "the focus ring is not around " << describe(focused).toStdString();
    }
}

// Presses Tab (or Shift+Tab) until `is` holds for the focused item, checking each stop; false
// when a whole round of the window's controls never reaches it.
bool tabTo(Road &road, const std::function<bool(const QQuickItem *)> &is, bool backwards = false)
{
    for (int press = 0; press < 80; ++press) {
        road.key(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        expectFocusShown(road);
        if (const QQuickItem *focused = road.window().activeFocusItem(); focused && is(focused))
            return true;
    }
    return false;
}

bool isInVisitCard(const QQuickItem *item)
{
    for (const QQuickItem *up = item; up; up = up->parentItem()) {
        if (up->property("notesPreview").isValid())
            return true;
    }
    return false;
}

TEST_P(KeyboardRoadTest, TheRecordItsSheetsAndNotesWithTheKeyboardAlone)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    const Patient &maria = road.practice().maria;

    // The sidebar: its destinations, its search and its patients are stops of the Tab chain.
    QStringList destinations;
    ASSERT_TRUE(tabTo(road, [&](const QQuickItem *item) {
        if (item->property("isActive").isValid())
            destinations.append(item->property("label").toString());
        return item->property("name").toString() == maria.name;
    })) << "María's row in the sidebar is out of the keyboard's reach";
    EXPECT_EQ(destinations.size(), 4) << destinations.join(u", ").toStdString();
    road.shoot(QStringLiteral("keyboard-sidebar"));
    ASSERT_TRUE(tabTo(road, [](const QQuickItem *item) { return item->inherits("QQuickTextInput"); }, true))
        << "Shift+Tab never went back to the search";
    ASSERT_TRUE(tabTo(road, [&](const QQuickItem *item) { return item->property("name").toString() == maria.name; }));
    road.key(Qt::Key_Return);
    ASSERT_NE(road.waitForText(Road::text("PatientHeader", "Reminder")), nullptr) << "Return did not open María's record";

    SCOPED_TRACE("the record");
    // A sheet opened with Space takes the focus; Escape closes it and gives the focus back.
    const QString reminder = Road::text("PatientHeader", "Reminder");
    ASSERT_TRUE(tabTo(road, [&](const QQuickItem *item) { return item->property("text").toString() == reminder; }));
    QQuickItem *pill = road.window().activeFocusItem();
    road.key(Qt::Key_Space);
    QQuickItem *reason = road.waitForItem(QStringLiteral("reminderReason"));
    ASSERT_NE(reason, nullptr) << "Space did not open the new follow-up sheet";
    ASSERT_TRUE(road.waitUntil([&] { return reason->hasActiveFocus(); })) << "the sheet opened without the focus";
    road.type(QStringLiteral("Resultados"));
    road.shoot(QStringLiteral("keyboard-sheet"));
    road.key(Qt::Key_Escape);
    ASSERT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("reminderReason")) == nullptr; })) << "Escape left the sheet open";
    EXPECT_TRUE(road.waitUntil([&] { return pill->hasActiveFocus(); }))
        << "the focus went to " << describe(road.window().activeFocusItem()).toStdString() << ", not back to the pill";

    SCOPED_TRACE("the visit editor");
    // A visit opened from its card; the notes written, left with Ctrl+Tab for the editor's buttons.
    ASSERT_TRUE(tabTo(road, isInVisitCard)) << "no visit card is in the keyboard's reach";
    road.key(Qt::Key_Space);
    ASSERT_NE(road.waitForItem(QStringLiteral("notesEditor")), nullptr) << "Space did not open the visit";
    SCOPED_TRACE("the visit editor, open");
    ASSERT_TRUE(tabTo(road, [](const QQuickItem *item) { return item->inherits("QQuickTextEdit"); }))
        << "the notes are out of the keyboard's reach";
    road.key(Qt::Key_End, Qt::ControlModifier);
    road.type(QStringLiteral(" Sin fiebre"));
    QQuickItem *notes = road.window().activeFocusItem();
    road.key(Qt::Key_Tab, Qt::ControlModifier);
    expectFocusShown(road);
    EXPECT_FALSE(notes->hasActiveFocus()) << "Ctrl+Tab did not leave the notes";
    const QString saveAndReturn = Road::text("VisitEditorScreen", "Save and return");
    ASSERT_TRUE(tabTo(road, [&](const QQuickItem *item) { return item->property("text").toString() == saveAndReturn; }))
        << "the editor's footer is out of the keyboard's reach";
    road.shoot(QStringLiteral("keyboard-editor"));
    road.key(Qt::Key_Space);
    ASSERT_NE(road.waitForText(reminder), nullptr) << "Save and return did not return to the record";
    bool stored = false;
    road.waitUntil([&] {
        for (const Visit &visit : road.container().visitRepository().resolve()->fetchByPatientId(maria.id))
            stored = stored || visit.richNotes.plainText().endsWith(u" Sin fiebre");
        return stored;
    });
    EXPECT_TRUE(stored) << "the notes typed with the keyboard were not stored";

    // The insurance desk from the sidebar.
    const QString insurance = Road::text("SidebarView", "Insurance");
    ASSERT_TRUE(tabTo(road, [&](const QQuickItem *item) { return item->property("label").toString() == insurance; }));
    road.key(Qt::Key_Return);
    EXPECT_TRUE(road.waitUntil([&] {
        return road.itemWhere([&](const QQuickItem *item) {
                   return item->property("isActive").toBool() && item->property("label").toString() == insurance;
               }) != nullptr;
    })) << "Return did not open the insurance desk";
    road.shoot(QStringLiteral("keyboard-insurance"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, KeyboardRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);

} // namespace
} // namespace mivra::test
