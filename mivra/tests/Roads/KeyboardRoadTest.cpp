// The main window with the keyboard alone, as a doctor who does not reach for the mouse: Tab and
// Shift+Tab reach the sidebar and the record, the focus is always on something shown and ringed,
// Space or Return act, Escape closes a sheet and gives the focus back to what opened it, a visit
// opens with the focus in its notes and gives it back to its card when it closes, and the
// notes, where Tab types a tab, are left with Ctrl+Tab; the sidebar's patients are gone through
// with the arrow keys.
#include "RoadHarness.h"
#include "NewReminder.h"
#include "RoadScheme.h"

#include "Container/MivraContainer.h"
#include "Domain/RichText.h"
#include "Infrastructure/AppEvent.h"
#include "Infrastructure/EventBus.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/VisitRepository.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "TestSupport/FixturePractice.h"
#include "TestSupport/RepositoryTestValues.h"

#include <QAccessible>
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
    EXPECT_TRUE(inSight()) << describe(focused).toStdString() << " '" << focused->objectName().toStdString()
                           << "' has the focus out of sight";
    // What a screen reader says of the stop: a name, never just its role.
    const QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(focused);
    ASSERT_NE(accessible, nullptr) << describe(focused).toStdString() << " is hidden from assistive technology";
    EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty())
        << describe(focused).toStdString() << " '" << focused->objectName().toStdString() << "' (in "
        << (focused->parentItem() ? focused->parentItem()->metaObject()->className() : "nothing")
        << ") has no accessible name";
    // Every control the keyboard is on is ringed, however it got there: with Tab, or handed back
    // when a sheet or a page closed (text fields show their caret instead).
    if (focused->property("visualFocus").isValid() && !focused->property("cursorPosition").isValid()) {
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

// Patients seen over the last days, more than the sidebar has room for at the minimum size, all
// found by searching "Prueba"; the sidebar reloads them as after a sync.
constexpr int seenPatientCount = 10;
void addSeenPatients(Road &road)
{
    for (int n = 1; n <= seenPatientCount; ++n) {
        const QDateTime seen = road.practice().now().addDays(-n);
        const Patient patient = makePatient(QStringLiteral("Paciente Prueba %1").arg(n, 2, 10, QLatin1Char('0')), seen);
        road.practice().patients().save(patient, false);
        road.practice().visits().save(makeVisit(patient.id, seen), false);
    }
    EventBus::shared().send(AppEvent::dataReloadRequested());
}

// The patient whose record the detail pane shows, by the name in the record's header.
bool recordShows(Road &road, const QString &name)
{
    return road.itemWhere([&](const QQuickItem *item) {
               if (item->property("text").toString() != name)
                   return false;
               for (const QQuickItem *up = item; up; up = up->parentItem()) {
                   if (up->objectName() == u"patientHeader")
                       return true;
               }
               return false;
           }) != nullptr;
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
    // A sheet opened with Space takes the focus; Escape (and the question's Discard) closes it and gives the focus back.
    const QString reminder = Road::text("PatientHeader", "Reminder");
    ASSERT_TRUE(tabTo(road, [&](const QQuickItem *item) { return item->property("text").toString() == reminder; }));
    QQuickItem *pill = road.window().activeFocusItem();
    road.key(Qt::Key_Space);
    QQuickItem *reason = road.waitForItem(QStringLiteral("reminderReason"));
    ASSERT_NE(reason, nullptr) << "Space did not open the new follow-up sheet";
    ASSERT_TRUE(road.waitUntil([&] { return reason->hasActiveFocus(); })) << "the sheet opened without the focus";
    road.type(QStringLiteral("Resultados"));
    road.shoot(QStringLiteral("keyboard-sheet"));
    // With a reason typed, Escape asks first; the question's "Discard" is in the keyboard's reach.
    road.key(Qt::Key_Escape);
    ASSERT_NE(road.waitForItem(QStringLiteral("discardEdits")), nullptr) << "Escape closed the typed sheet without asking";
    ASSERT_TRUE(tabTo(road, [](const QQuickItem *item) { return item->objectName() == u"discardEdits"; }))
        << "the question's Discard is out of the keyboard's reach";
    road.key(Qt::Key_Space);
    ASSERT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("reminderReason")) == nullptr; })) << "Discard left the sheet open";
    EXPECT_TRUE(road.waitUntil([&] { return pill->hasActiveFocus(); }))
        << "the focus went to " << describe(road.window().activeFocusItem()).toStdString() << ", not back to the pill";
    expectFocusShown(road);

    SCOPED_TRACE("the visit editor");
    // A visit opened from its card; the notes written, left with Ctrl+Tab for the editor's buttons.
    ASSERT_TRUE(tabTo(road, isInVisitCard)) << "no visit card is in the keyboard's reach";
    road.key(Qt::Key_Space);
    ASSERT_NE(road.waitForItem(QStringLiteral("notesEditor")), nullptr) << "Space did not open the visit";
    SCOPED_TRACE("the visit editor, open");
    // The visit opens with the keyboard in its notes.
    ASSERT_TRUE(road.waitUntil([&] {
        const QQuickItem *focused = road.window().activeFocusItem();
        return focused && focused->inherits("QQuickTextEdit");
    })) << "the focus went to " << describe(road.window().activeFocusItem()).toStdString() << ", not to the notes";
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
    EXPECT_TRUE(road.waitUntil([&] { return isInVisitCard(road.window().activeFocusItem()); }))
        << "the focus went to " << describe(road.window().activeFocusItem()).toStdString()
        << ", not back to the card that opened the visit";
    expectFocusShown(road);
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

    SCOPED_TRACE("a new visit");
    // Ctrl+N from any screen: the name is typed at once, and Return creates the patient.
    road.key(Qt::Key_N, Qt::ControlModifier);
    QQuickItem *nameField = road.waitForItem(QStringLiteral("patientNameField"));
    ASSERT_NE(nameField, nullptr) << "Ctrl+N did not start a new visit";
    ASSERT_TRUE(road.waitUntil([&] {
        const QQuickItem *focused = road.window().activeFocusItem();
        return focused && nameField->isAncestorOf(focused);
    })) << "the focus went to " << describe(road.window().activeFocusItem()).toStdString() << ", not to the patient's name";
    expectFocusShown(road);
    const QString newName = QStringLiteral("Rosa Nueva Teclado");
    road.type(newName);
    road.key(Qt::Key_Return);
    EXPECT_TRUE(road.waitUntil([&] { return road.practice().patients().fetchByName(newName).size() == 1; }))
        << "Return did not create the patient typed";
}

// A visit's rail lists the patient's open follow-ups: each is a stop of the Tab chain, named for
// a screen reader, and Space opens its detail, which Escape closes again.
TEST_P(KeyboardRoadTest, TheFollowUpsBesideAVisitWithTheKeyboard)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    const Patient &maria = road.practice().maria;
    const QString reason = QStringLiteral("Resultados de laboratorio");
    ASSERT_TRUE(createReminder(road, maria, reason));
    ASSERT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("reminderReason")) == nullptr; }))
        << "the reminder was not created";

    ASSERT_TRUE(tabTo(road, isInVisitCard)) << "no visit card is in the keyboard's reach";
    road.key(Qt::Key_Space);
    ASSERT_NE(road.waitForItem(QStringLiteral("notesEditor")), nullptr) << "Space did not open the visit";
    ASSERT_TRUE(road.waitUntil([&] {
        const QQuickItem *focused = road.window().activeFocusItem();
        return focused && focused->inherits("QQuickTextEdit");
    }));
    road.key(Qt::Key_Tab, Qt::ControlModifier);
    const auto isFollowUp = [](const QQuickItem *item) { return item->objectName() == u"railFollowUp"; };
    ASSERT_TRUE(tabTo(road, isFollowUp)) << "the follow-up beside the visit is out of the keyboard's reach";
    const QAccessibleInterface *card = QAccessible::queryAccessibleInterface(road.window().activeFocusItem());
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->text(QAccessible::Name).contains(reason)) << card->text(QAccessible::Name).toStdString();
    road.shoot(QStringLiteral("keyboard-editor-follow-up"));

    road.key(Qt::Key_Space);
    ASSERT_NE(road.waitForSurface(QStringLiteral("timelineDetailSheet")), nullptr) << "Space did not open the follow-up";
    ASSERT_NE(road.waitForItem(QStringLiteral("reminderNote")), nullptr) << "the follow-up opened is not the reminder";
    road.key(Qt::Key_Escape);
    EXPECT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("reminderNote")) == nullptr; }))
        << "Escape left the follow-up open";
}

// The row lies wholly inside the list, clear of the margin the list keeps at its bottom.
bool inSightAboveMargin(const QQuickItem *list, const QQuickItem *row)
{
    QRectF seen = list->mapRectToScene(list->boundingRect()).adjusted(-0.5, -0.5, 0.5, 0.5);
    seen.setBottom(seen.bottom() - list->property("bottomMargin").toReal());
    return seen.contains(row->mapRectToScene(row->boundingRect()));
}

// Down from the search reaches the first patient found; Down and Up move the selection row by row
// and show each patient as a click does, the row scrolled wholly into sight above the list's
// bottom margin; the list's ends hold the selection, and Up from the first row goes back to the
// search.
TEST_P(KeyboardRoadTest, TheSidebarsPatientsWithTheArrowKeys)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    addSeenPatients(road);
    QQuickItem *list = road.waitForItem(QStringLiteral("sidebarList"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(tabTo(road, [](const QQuickItem *item) { return item->inherits("QQuickTextInput"); }));
    QQuickItem *search = road.window().activeFocusItem();
    road.type(QStringLiteral("Prueba"));
    ASSERT_TRUE(road.waitUntil([&] { return list->property("count").toInt() == seenPatientCount; }))
        << "the search found " << list->property("count").toInt() << " patients";

    // The row with the focus: selected, shown in the record, wholly inside the list.
    const auto expectOnRow = [&](const char *step) -> QString {
        SCOPED_TRACE(step);
        QQuickItem *row = road.window().activeFocusItem();
        if (!row || !row->property("isSelected").isValid()) {
            ADD_FAILURE() << "the focus is on " << describe(row).toStdString() << ", not on a patient";
            return {};
        }
        expectFocusShown(road);
        const QString name = row->property("name").toString();
        EXPECT_TRUE(road.waitUntil([&] { return row->property("isSelected").toBool(); })) << name.toStdString() << " is not selected";
        EXPECT_TRUE(road.waitUntil([&] { return recordShows(road, name); })) << name.toStdString() << "'s record did not open";
        EXPECT_TRUE(road.waitUntil([&] { return inSightAboveMargin(list, row); }))
            << name.toStdString() << "'s row is not wholly in sight above the list's bottom margin";
        return name;
    };

    road.key(Qt::Key_Down);
    QStringList downwards{expectOnRow("Down from the search")};
    for (int row = 1; row < seenPatientCount; ++row) {
        road.key(Qt::Key_Down);
        downwards.append(expectOnRow("Down"));
    }
    // The record shown last, once it has faded in, takes the doctor's input.
    const auto recordSettled = [&] {
        QQuickItem *header = road.item(QStringLiteral("patientHeader"));
        for (const QQuickItem *up = header; up; up = up->parentItem()) {
            if (up->opacity() < 1.0)
                return false;
        }
        return header != nullptr;
    };
    ASSERT_TRUE(road.waitUntil(recordSettled)) << "the record never finished fading in";
    EXPECT_TRUE(road.item(QStringLiteral("patientHeader"))->isEnabled()) << "the record shown after quick arrows takes no input";
    road.shoot(QStringLiteral("keyboard-sidebar-last"));
    downwards.removeDuplicates();
    EXPECT_EQ(downwards.size(), seenPatientCount) << "Down did not go through every patient: " << downwards.join(u", ").toStdString();
    road.key(Qt::Key_Down);
    EXPECT_EQ(expectOnRow("Down on the last row"), downwards.last());

    for (int row = seenPatientCount - 2; row >= 0; --row) {
        road.key(Qt::Key_Up);
        EXPECT_EQ(expectOnRow("Up"), downwards.value(row));
    }
    road.key(Qt::Key_Up);
    EXPECT_TRUE(road.waitUntil([&] { return search->hasActiveFocus(); }))
        << "Up on the first row went to " << describe(road.window().activeFocusItem()).toStdString() << ", not to the search";
    EXPECT_TRUE(recordShows(road, downwards.first())) << "leaving the list changed the record shown";

    // Tab goes through the same rows, each scrolled into sight, and chooses none of them.
    SCOPED_TRACE("Tab");
    ASSERT_TRUE(tabTo(road, [&](const QQuickItem *item) { return item->property("name").toString() == downwards.last(); }));
    QQuickItem *last = road.window().activeFocusItem();
    EXPECT_TRUE(road.waitUntil([&] { return inSightAboveMargin(list, last); }))
        << "the last row has the focus out of sight or against the list's bottom edge";
    EXPECT_TRUE(recordShows(road, downwards.first())) << "Tab changed the record shown";
}

// Each destination's screen gone through with Tab: its controls are stops, each shown and ringed
// (scrolled into sight below the fold, text fields too), and a round comes back to the sidebar.
TEST_P(KeyboardRoadTest, EveryDestinationGoneThroughWithTab)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    QQuickItem *detail = road.waitForItem(QStringLiteral("detailStack"));
    ASSERT_NE(detail, nullptr);
    for (const char *destination : {"Home", "Patients", "Insurance", "Settings"}) {
        SCOPED_TRACE(destination);
        const QString label = Road::text("SidebarView", destination);
        const auto isDestination = [&](const QQuickItem *item) { return item->property("label").toString() == label; };
        ASSERT_TRUE(tabTo(road, isDestination));
        road.key(Qt::Key_Return);
        ASSERT_TRUE(road.waitUntil([&] {
            return road.itemWhere([&](const QQuickItem *item) { return isDestination(item) && item->property("isActive").toBool(); }) != nullptr;
        })) << "Return did not open the destination";
        if (QLatin1String(destination) == u"Settings") {
            // The sync account's fields lie below the fold at every size.
            ASSERT_TRUE(tabTo(road, [](const QQuickItem *item) { return item->objectName() == u"syncUserName"; }));
            road.shoot(QStringLiteral("keyboard-settings-sync"));
        }
        int screenStops = 0;
        EXPECT_TRUE(tabTo(road, [&](const QQuickItem *item) {
            screenStops += detail->isAncestorOf(item) ? 1 : 0;
            return isDestination(item);
        })) << "Tab never came back to the sidebar";
        EXPECT_GT(screenStops, 0) << "the screen's controls are out of the keyboard's reach";
    }
}

// In a small window (a laptop's screen at 1.25 scaling, the window fitted to it): Return opens a
// visit from its card, the visit's date changed with the keyboard keeps it on the date, and Back
// to record gives it back to the card, ringed, every stop in sight.
TEST_P(KeyboardRoadTest, AVisitOpenedRedatedAndLeftWithTheKeyboardInASmallWindow)
{
    const Scheme scheme = GetParam();
    if (scheme.size == Road::WindowSize::minimum)
        GTEST_SKIP() << "one small size is enough: the window is sized here";
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    const Patient &maria = road.practice().maria;
    road.window().resize(1024, 540);
    ASSERT_TRUE(road.waitUntil([&] { return road.window().width() == 1024 && road.window().height() == 540; }))
        << "the window is " << road.window().width() << " x " << road.window().height();

    ASSERT_TRUE(tabTo(road, [&](const QQuickItem *item) { return item->property("name").toString() == maria.name; }));
    road.key(Qt::Key_Return);
    ASSERT_NE(road.waitForItem(QStringLiteral("patientHeader")), nullptr) << "Return did not open María's record";
    ASSERT_TRUE(tabTo(road, isInVisitCard)) << "no visit card is in the keyboard's reach";
    road.key(Qt::Key_Return);
    ASSERT_NE(road.waitForItem(QStringLiteral("notesEditor")), nullptr) << "Return did not open the visit";
    ASSERT_TRUE(road.waitUntil([&] {
        const QQuickItem *focused = road.window().activeFocusItem();
        return focused && focused->inherits("QQuickTextEdit");
    })) << "the focus went to " << describe(road.window().activeFocusItem()).toStdString() << ", not to the notes";
    road.key(Qt::Key_Tab, Qt::ControlModifier);
    expectFocusShown(road);

    SCOPED_TRACE("the visit's date");
    const QString datePrefix = Road::text("VisitEditorScreen", "Visit date") + QStringLiteral(": ");
    const auto isDate = [&](const QQuickItem *item) {
        const QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(const_cast<QQuickItem *>(item));
        return accessible && accessible->text(QAccessible::Name).startsWith(datePrefix);
    };
    ASSERT_TRUE(tabTo(road, isDate, true)) << "the visit's date is out of the keyboard's reach";
    QQuickItem *date = road.window().activeFocusItem();
    road.key(Qt::Key_Return);
    ASSERT_TRUE(road.waitUntil([&] { return !date->hasActiveFocus(); })) << "Return did not open the date's editor";
    road.shoot(QStringLiteral("keyboard-small-date"));
    road.key(Qt::Key_Return);
    EXPECT_TRUE(road.waitUntil([&] { return date->hasActiveFocus(); }))
        << "the focus went to " << describe(road.window().activeFocusItem()).toStdString() << ", not back to the date";
    expectFocusShown(road);

    SCOPED_TRACE("back to the record");
    const QString back = Road::text("VisitEditorScreen", "Back to record");
    ASSERT_TRUE(tabTo(road, [&](const QQuickItem *item) {
        const QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(const_cast<QQuickItem *>(item));
        return accessible && accessible->text(QAccessible::Name) == back;
    }, true)) << "Back to record is out of the keyboard's reach";
    road.key(Qt::Key_Space);
    ASSERT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("notesEditor")) == nullptr; })) << "Space did not leave the visit";
    EXPECT_TRUE(road.waitUntil([&] { return isInVisitCard(road.window().activeFocusItem()); }))
        << "the focus went to " << describe(road.window().activeFocusItem()).toStdString()
        << ", not back to the card that opened the visit";
    expectFocusShown(road);
    road.shoot(QStringLiteral("keyboard-small-record"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, KeyboardRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);

} // namespace
} // namespace mivra::test
