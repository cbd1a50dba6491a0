/*
 * Loads single controls of the kit into a window and works them with simulated keys, clicks,
 * pointer moves and wheel turns. Each test calls show() first, then reaches the control through
 * root() and finds inner parts by property, class name or place in the item tree, so a change in a
 * control's structure can break a test although its behaviour is the same. Effects that take time
 * are polled with waitUntil, while immediate ones are read at once. Signals are counted with
 * spies, and after each test the teardown fails it if QML gave a warning.
 */
#include "Waiting.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"
#include "UIKit/PopupGuard.h"
#include "UIKit/RichTextController.h"

#include <QJSValue>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace mivra {
namespace {

// A QML object handed to C++ (a JavaScript object, or null) as a map; empty for null.
QVariantMap asMap(const QVariant &value)
{
    // Only a variant that holds a QJSValue itself is unwrapped; a variant that already holds a map
    // goes straight to toMap().
    if (value.canConvert<QJSValue>() && value.userType() == qMetaTypeId<QJSValue>())
        return value.value<QJSValue>().toVariant().toMap();
    return value.toMap();
}

// Types ASCII text into the window key by key, as a keyboard would.
void typeText(QWindow *window, const QString &text)
{
    // A character outside Latin-1 would turn into 0 here, so callers keep to plain ASCII.
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// Drives the kit's real QML with keys and clicks, where the behaviour lives in the interaction.
class KitInteractionTest : public ::testing::Test
{
protected:
    test::ScreenHarness harness;
    // Declared after the harness because it needs its engine: members are built in this order and
    // destroyed in reverse.
    test::QmlWarningCatcher catcher{&harness.engine()};
    QQuickView *view = nullptr;

    // Loads one QML file of the kit by its bare type name. A test may call it again, which
    // replaces the view, so items found through root() must be looked up anew after each call. A
    // failed assertion returns from here only; the calling test goes on.
    void show(const char *type, const QVariantMap &properties, QSize size = {560, 360})
    {
        view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/UI/%1.qml").arg(QLatin1String(type))), size, properties);
        ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    }

    // Usable only after show() has succeeded, as the view is null until then.
    QObject *root() const { return view->rootObject(); }

    void TearDown() override { EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString(); }
};

TEST_F(KitInteractionTest, TypingAfterCtrlBInTheNotesEditorWritesBold)
{
    show("RichTextEditor", {});
    auto *textArea = root()->property("textArea").value<QQuickItem *>();
    auto *controller = root()->property("controller").value<RichTextController *>();
    ASSERT_TRUE(textArea && controller);
    textArea->forceActiveFocus();
    // The signal is declared in QML and has no C++ member to point to, so the spy takes it by its
    // text signature.
    QSignalSpy edited(root(), SIGNAL(edited()));

    typeText(view, QStringLiteral("TA "));
    // With nothing selected, the shortcut sets the format of what is typed next; the same keys two
    // lines on switch it off again.
    QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
    typeText(view, QStringLiteral("120"));
    QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
    typeText(view, QStringLiteral("/80"));
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_I, Qt::ControlModifier);
    typeText(view, QStringLiteral("ok"));

    RichTextRun plain{QStringLiteral("TA "), false, false, false, false, std::nullopt};
    RichTextRun bold{QStringLiteral("120"), true, false, false, false, std::nullopt};
    // The line break is typed before Ctrl+I, so it belongs to the plain run and not to the italic
    // one.
    RichTextRun rest{QStringLiteral("/80\n"), false, false, false, false, std::nullopt};
    RichTextRun italic{QStringLiteral("ok"), false, true, false, false, std::nullopt};
    EXPECT_EQ(controller->richText(), RichText({plain, bold, rest, italic})) << controller->richText().toJson().toStdString();
    EXPECT_GT(edited.count(), 0);
    // The text kept for storage must read back as the same runs the controller holds.
    EXPECT_EQ(RichText::fromStoredText(root()->property("storedText").toString()), controller->richText());
}

// A list button with text selected puts its marker after the selection; the area's own selection
// must stay on the selected text, so the next keystroke replaces that text and never the marker.
TEST_F(KitInteractionTest, AListButtonKeepsTheSelectionOffItsMarker)
{
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "selected backwards" : "selected forwards");
        show("RichTextEditor", {});
        auto *textArea = root()->property("textArea").value<QQuickItem *>();
        auto *controller = root()->property("controller").value<RichTextController *>();
        ASSERT_TRUE(textArea && controller);
        textArea->forceActiveFocus();
        typeText(view, QStringLiteral("abcdef"));
        // Both calls select "cd" in "abcdef". The cursor ends at the second argument, at 4
        // forwards and at 2 backwards, and the check further down expects it to stay there.
        QMetaObject::invokeMethod(textArea, "select", Q_ARG(int, backwards ? 4 : 2), Q_ARG(int, backwards ? 2 : 4));

        QQuickItem *bulletButton = nullptr;
        // The toolbar button is recognised by its symbol, as it has no text to search for.
        for (QQuickItem *item : root()->findChildren<QQuickItem *>()) {
            if (item->property("symbol").toString() == QLatin1String("list.bullet"))
                bulletButton = item;
        }
        ASSERT_NE(bulletButton, nullptr);
        QTest::mouseClick(view, Qt::LeftButton, {},
                          bulletButton->mapToScene(QPointF(bulletButton->width() / 2, bulletButton->height() / 2)).toPoint());
        // The marker starts a new line right after the selection, between "cd" and "ef".
        ASSERT_EQ(controller->richText().plainText(), QStringLiteral("abcd\n\u2022 ef"));
        EXPECT_EQ(textArea->property("selectedText").toString(), QStringLiteral("cd"));
        EXPECT_EQ(textArea->property("cursorPosition").toInt(), backwards ? 2 : 4);
        EXPECT_TRUE(textArea->hasActiveFocus()) << "the toolbar never takes the focus";

        // The typed letter replaces the selected "cd", giving "abx". Had the selection grown over
        // the marker, the bullet would be gone too.
        typeText(view, QStringLiteral("x"));
        EXPECT_EQ(controller->richText().plainText(), QStringLiteral("abx\n\u2022 ef"));
    }
}

// The owner's zoom is kept within the limits the view was made with, and what the view settles on
// is written back; Ctrl+wheel steps a tenth per notch from what is shown.
TEST_F(KitInteractionTest, TheZoomViewKeepsTheOwnersZoomWithinItsLimits)
{
    // The zoom of 5.0 is above the upper limit from the start, so the first check covers the
    // initial value and not only later changes.
    show("ZoomableScrollView", {{QStringLiteral("minZoom"), 0.5}, {QStringLiteral("maxZoom"), 3.0}, {QStringLiteral("zoom"), 5.0}}, {200, 200});
    const auto zoom = [&] { return root()->property("zoom").toDouble(); };
    EXPECT_TRUE(test::waitUntil([&] { return zoom() == 3.0; })) << zoom();

    root()->setProperty("zoom", 0.1);
    EXPECT_TRUE(test::waitUntil([&] { return zoom() == 0.5; })) << zoom();

    // Limits changed after the view was made stay as they were first set.
    root()->setProperty("maxZoom", 10.0);
    // 7.0 lies between the first limit of 3 and the new one of 10, so settling at 3.0 shows that
    // the first limit still holds.
    root()->setProperty("zoom", 7.0);
    EXPECT_TRUE(test::waitUntil([&] { return zoom() == 3.0; })) << zoom();
    QQuickItem *content = nullptr;
    for (QQuickItem *item : qobject_cast<QQuickItem *>(root())->findChildren<QQuickItem *>()) {
        // The scaled content is told apart by its scale, so it has to be found while the zoom is
        // still 3.0; at 1.0 this condition would match nothing.
        if (item->transformOrigin() == QQuickItem::TopLeft && item->scale() != 1.0)
            content = item;
    }
    ASSERT_NE(content, nullptr);
    EXPECT_DOUBLE_EQ(content->scale(), 3.0) << "never drawn beyond the limit";

    root()->setProperty("zoom", 1.0);
    // Waits for the content itself and not just the property, because the wheel step starts from
    // what is shown.
    ASSERT_TRUE(test::waitUntil([&] { return content->scale() == 1.0; })) << "the owner's zoom is shown";
    const QPointF centre(100, 100);
    // An angle of 120 is one notch of an ordinary wheel, so a zoom of 1.0 becomes 1.1. The event
    // is sent directly and handled before sendEvent returns, hence no waiting afterwards.
    QWheelEvent wheel(centre, view->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
    EXPECT_NEAR(zoom(), 1.1, 1e-9);
}

// The visible item under `root` whose "text" is `text` (a button), or null.
QQuickItem *itemWithText(QObject *root, const QString &text)
{
    for (QQuickItem *item : root->findChildren<QQuickItem *>()) {
        // The class check skips the label inside a button, which can carry the same text. Items in
        // a closed popup are not visible, so buttons of a popover can be found only after it has
        // opened.
        if (item->isVisible() && item->property("text").toString() == text && item->inherits("QQuickAbstractButton"))
            return item;
    }
    return nullptr;
}

void click(QQuickView *view, QQuickItem *item)
{
    // Clicks the middle of the item, mapped to the scene because the mouse event takes window
    // coordinates.
    QTest::mouseClick(view, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// The unset date field offers Choose Date; its popover keeps a draft that Cancel forgets and Save
// reports, and the field never keeps the date itself.
TEST_F(KitInteractionTest, TheUnsetDateFieldsPopoverSavesOrForgetsItsDraft)
{
    show("CalendarDateField", {{QStringLiteral("label"), QStringLiteral("Fecha de parto")}}, {560, 720});
    QSignalSpy chosen(root(), SIGNAL(dateChosen(QDateTime)));
    QQuickItem *choose = itemWithText(root(), QStringLiteral("Choose Date"));
    ASSERT_NE(choose, nullptr);
    QObject *popup = nullptr;
    for (QObject *object : root()->findChildren<QObject *>()) {
        // The popover is picked by the item it is anchored to, so another popup in the field
        // cannot be taken for it.
        if (object->inherits("QQuickPopup") && object->property("anchorItem").value<QQuickItem *>() == choose)
            popup = object;
    }
    ASSERT_NE(popup, nullptr);
    // A popup stays visible until its closing transition has ended, so waiting for false here
    // means it has really gone.
    const auto opened = [&] { return popup->property("visible").toBool(); };

    click(view, choose);
    ASSERT_TRUE(test::waitUntil(opened));
    QQuickItem *cancel = itemWithText(root(), QStringLiteral("Cancel"));
    ASSERT_NE(cancel, nullptr);
    click(view, cancel);
    EXPECT_TRUE(test::waitUntil([&] { return !opened(); }));
    EXPECT_EQ(chosen.count(), 0) << "Cancel reports nothing";

    // Opened again after Cancel, so the save below also shows that the cancelled round left
    // nothing behind.
    click(view, choose);
    ASSERT_TRUE(test::waitUntil(opened));
    QQuickItem *save = itemWithText(root(), QStringLiteral("Save"));
    ASSERT_NE(save, nullptr);
    click(view, save);
    EXPECT_TRUE(test::waitUntil([&] { return !opened(); }));
    ASSERT_EQ(chosen.count(), 1);
    // takeFirst() empties the spy, which is why the last count in this test is again 1 and not 2.
    EXPECT_EQ(chosen.takeFirst().at(0).toDateTime().date(), QDate::currentDate()) << "the draft starts today";
    EXPECT_FALSE(root()->property("hasDate").toBool()) << "the owner decides whether the date is kept";
    // With no date kept by the owner, the field still offers the same button, ready for the next
    // round.
    EXPECT_TRUE(itemWithText(root(), QStringLiteral("Choose Date")) != nullptr);

    // Return in the popover saves as well.
    click(view, choose);
    ASSERT_TRUE(test::waitUntil(opened));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(test::waitUntil([&] { return !opened(); }));
    EXPECT_EQ(chosen.count(), 1);
}

// The kit's buttons: a click acts once, a disabled button never acts, and a pressed one sinks.
TEST_F(KitInteractionTest, TheButtonsActOnClickOnlyWhileEnabledAndSinkWhilePressed)
{
    for (const char *type : {"PrimaryButton", "SecondaryButton", "GlassPrimaryButton"}) {
        SCOPED_TRACE(type);
        show(type, {{QStringLiteral("text"), QStringLiteral("Guardar")}}, {200, 80});
        auto *button = qobject_cast<QQuickItem *>(root());
        QSignalSpy clicked(button, SIGNAL(clicked()));
        // Taken while the button has its full size, and used for the press, the release and the
        // later click.
        const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();

        QTest::mousePress(view, Qt::LeftButton, {}, centre);
        // Press and release are sent apart so the button can be watched while held; its scale is
        // polled because it may take several frames to reach 0.97.
        EXPECT_TRUE(test::waitUntil([&] { return qFuzzyCompare(button->scale(), 0.97); })) << button->scale();
        QTest::mouseRelease(view, Qt::LeftButton, {}, centre);
        EXPECT_EQ(clicked.count(), 1);
        EXPECT_TRUE(test::waitUntil([&] { return qFuzzyCompare(button->scale(), 1.0); })) << button->scale();

        button->setEnabled(false);
        QTest::mouseClick(view, Qt::LeftButton, {}, centre);
        // The count still includes the first click, so 1 means that the second one did nothing.
        EXPECT_EQ(clicked.count(), 1) << "a disabled button never acts";
    }
}

// A raised card grows by its scale and casts its shadow while the pointer is over it, and settles
// back when the pointer leaves.
// A button label given less room than its words wraps them, and reads on one line again as soon
// as the room is back, however narrow it was: its width follows the room, not its narrowest pass.
TEST_F(KitInteractionTest, AButtonLabelWidensAgainWhenTheRoomComesBack)
{
    const QString words = QStringLiteral("Reclamación generada");
    show("ButtonLabel", {{QStringLiteral("text"), words}, {QStringLiteral("symbol"), QStringLiteral("checkmark.circle.fill")}},
         {400, 200});
    QQuickItem *label = nullptr;
    for (QQuickItem *child : qobject_cast<QQuickItem *>(root())->childItems()) {
        // The label is found by its words, since the symbol is a child of the same root.
        if (child->property("text").toString() == words)
            label = child;
    }
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->property("lineCount").toInt(), 1);
    for (const qreal room : {140.0, 60.0, 30.0}) {
        root()->setProperty("maximumWidth", room);
        // Waits until the words have really wrapped. Without this, the check for one line could
        // pass on the layout from before the room shrank.
        EXPECT_TRUE(test::waitUntil([&] { return label->property("lineCount").toInt() > 1; })) << "room " << room;
        // The room goes back to 400 after each narrow width, so the steps at 140, 60 and 30 do not
        // build on one another.
        root()->setProperty("maximumWidth", 400.0);
        EXPECT_TRUE(test::waitUntil([&] { return label->property("lineCount").toInt() == 1; }))
            << "after a room of " << room << " px the label stays " << label->width() << " px wide in "
            << label->property("lineCount").toInt() << " lines";
    }
}

// A label with room for its words reads on one line: measured widths and laid-out glyphs round
// apart at some sizes, and a width of exactly the measured words broke "Reminder" into
// "Reminde" and "r", and "Cerrar" before its last letter.
TEST_F(KitInteractionTest, AButtonLabelWithRoomNeverBreaksItsWords)
{
    show("ButtonLabel", {{QStringLiteral("text"), QString()}}, {600, 200});
    QQuickItem *label = nullptr;
    for (QQuickItem *child : qobject_cast<QQuickItem *>(root())->childItems()) {
        // The text is still empty at this point, so the label is found by its class instead of its
        // words.
        if (child->inherits("QQuickText") && child->isVisible())
            label = child;
    }
    ASSERT_NE(label, nullptr);
    // Gathers the failures of the 22 texts at 5 sizes, so one run names each broken pair instead
    // of stopping at the first.
    QStringList broken;
    for (const char *words : {"Cerrar", "Close", "Guardar", "Cancelar", "Imprimir…", "Exportar PDF…", "Reminder",
                              "Recordatorio", "Pregnancy", "Embarazo", "Custom", "Personalizado", "New Visit",
                              "Nueva consulta", "Save and return", "Guardar y volver", "Generate claim",
                              "Generar reclamación", "Add Insurance Invoice", "Optimize…", "Draw…", "Upload…"}) {
        for (const int pixelSize : {11, 12, 13, 14, 15}) {
            root()->setProperty("text", QString::fromUtf8(words));
            // Changes only the pixel size and keeps the rest of the label's font, so the widths
            // measured are those of the kit's own typeface.
            label->setProperty("font", QVariant::fromValue([&] {
                QFont font = label->property("font").value<QFont>();
                font.setPixelSize(pixelSize);
                return font;
            }()));
            // Lets pending layout work finish before the lines are counted.
            QCoreApplication::processEvents();
            if (label->property("lineCount").toInt() != 1)
                broken << QStringLiteral("%1 at %2 px").arg(QString::fromUtf8(words)).arg(pixelSize);
        }
    }
    EXPECT_TRUE(broken.isEmpty()) << broken.join(u", ").toStdString();
}

TEST_F(KitInteractionTest, HoverRaiseLiftsTheCardOnlyWhileThePointerIsOverIt)
{
    show("HoverRaise", {{QStringLiteral("raisedScale"), 1.01}, {QStringLiteral("shadowRadius"), 10.0}}, {300, 200});
    auto *card = qobject_cast<QQuickItem *>(root());
    // The card covers 200 by 100 of a 300 by 200 window, so the point (100, 50) is its middle and
    // (280, 180) lies outside it.
    card->setSize(QSizeF(200, 100));
    ASSERT_FALSE(card->childItems().isEmpty());
    // The parts are reached by position: the first child is what grows, and its first child is the
    // shadow. Putting another item before either of them in the QML breaks this test.
    QQuickItem *lifted = card->childItems().constFirst();
    ASSERT_FALSE(lifted->childItems().isEmpty());
    QQuickItem *shadow = lifted->childItems().constFirst();
    QTest::mouseMove(view, QPoint(280, 180)); // the pointer starts outside the card
    // The opacity is compared with 0.0 directly, because qFuzzyCompare is of no use against zero.
    EXPECT_TRUE(test::waitUntil([&] { return !root()->property("raised").toBool() && shadow->opacity() == 0.0; }));

    QTest::mouseMove(view, QPoint(100, 50));
    EXPECT_TRUE(test::waitUntil([&] { return root()->property("raised").toBool(); }));
    EXPECT_TRUE(test::waitUntil([&] { return qFuzzyCompare(lifted->scale(), 1.01) && qFuzzyCompare(shadow->opacity(), 1.0); }))
        << lifted->scale() << " " << shadow->opacity();

    QTest::mouseMove(view, QPoint(280, 180));
    EXPECT_TRUE(test::waitUntil([&] { return !root()->property("raised").toBool(); }));
    EXPECT_TRUE(test::waitUntil([&] { return qFuzzyCompare(lifted->scale(), 1.0) && shadow->opacity() == 0.0; }))
        << lifted->scale() << " " << shadow->opacity();
}

TEST_F(KitInteractionTest, TheAutocompleteListFollowsTheArrowKeysAndReturnCreates)
{
    const QVariantList suggestions{
        QVariantMap{{QStringLiteral("id"), QStringLiteral("1")}, {QStringLiteral("name"), QStringLiteral("María Peña")},
                    {QStringLiteral("visitCount"), 2}, {QStringLiteral("lastVisitDate"), QDateTime::currentDateTime()}},
        QVariantMap{{QStringLiteral("id"), QStringLiteral("2")}, {QStringLiteral("name"), QStringLiteral("Mario Núñez")},
                    {QStringLiteral("visitCount"), 0}, {QStringLiteral("lastVisitDate"), QVariant()}}};
    show("AutocompleteField", {{QStringLiteral("suggestions"), suggestions}});
    qobject_cast<QQuickItem *>(root())->setWidth(300);
    QSignalSpy selected(root(), SIGNAL(patientSelected(QVariant)));
    // With no name to match, this takes the first direct child that is an item, which has to be
    // the text field.
    auto *field = root()->findChild<QQuickItem *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();

    typeText(view, QStringLiteral("Mar"));
    EXPECT_TRUE(root()->property("showingSuggestions").toBool());
    // One Down reaches Mario, the second suggestion, so typing must already have put the highlight
    // on María, the first.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(asMap(selected.takeFirst().at(0)).value(QStringLiteral("name")).toString(), QStringLiteral("Mario Núñez"));

    // Down to the create-new row, a Down more is left to the field, and Return creates.
    QTest::keyClick(view, Qt::Key_Down);
    // This extra Down must not wrap round: from the create-new row it would land on María, and
    // Return would then report her instead of nothing.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_TRUE(asMap(selected.takeFirst().at(0)).isEmpty()) << "no patient: create one";
    EXPECT_EQ(root()->property("text").toString(), QStringLiteral("Mar")) << "choosing leaves the text to the owner";
}

TEST_F(KitInteractionTest, EditableDateCommitsOnlyAChangedDate)
{
    const QDateTime date(QDate(2026, 3, 12), QTime(10, 30));
    // The control is given its date by the owner and only reports a new one, so this property
    // keeps 10:30 for the whole test.
    show("EditableDate", {{QStringLiteral("date"), date}, {QStringLiteral("showsTime"), true}});
    QSignalSpy committed(root(), SIGNAL(committed(QDateTime)));

    QMetaObject::invokeMethod(root(), "beginEditing");
    QMetaObject::invokeMethod(root(), "commitEdit");
    EXPECT_EQ(committed.count(), 0) << "saving an unchanged date reports nothing";

    QMetaObject::invokeMethod(root(), "beginEditing");
    // Only the time differs, 16:05 instead of 10:30, so a comparison of the days alone would miss
    // the change.
    root()->setProperty("editingDate", QDateTime(QDate(2026, 3, 12), QTime(16, 5)));
    QMetaObject::invokeMethod(root(), "commitEdit");
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(committed.takeFirst().at(0).toDateTime(), QDateTime(QDate(2026, 3, 12), QTime(16, 5)));

    // An abandoned edit is forgotten: the next one starts from the date given.
    QMetaObject::invokeMethod(root(), "beginEditing");
    root()->setProperty("editingDate", QDateTime(QDate(2027, 1, 1), QTime(8, 0)));
    // Beginning again without a commit must drop the 2027 draft. The expected value is 10:30 and
    // not the 16:05 committed earlier, as the owner never took that over.
    QMetaObject::invokeMethod(root(), "beginEditing");
    EXPECT_EQ(root()->property("editingDate").toDateTime(), date);
}

TEST_F(KitInteractionTest, PresentingClosesTheOpenPopupsButNotTheOneThatPresents)
{
    show("EditableDate", {{QStringLiteral("date"), QDateTime(QDate(2026, 3, 12), QTime(10, 30))}});
    QMetaObject::invokeMethod(root(), "beginEditing");
    auto popups = root()->findChildren<QObject *>();
    // The popup class is matched by name, and the first match is taken as the editor.
    popups.removeIf([](QObject *object) { return !object->inherits("QQuickPopup"); });
    ASSERT_FALSE(popups.isEmpty());
    QObject *editor = popups.front();
    // Waits for "opened", which turns true only once the opening transition is over, unlike
    // "visible".
    ASSERT_TRUE(test::waitUntil([&] { return editor->property("opened").toBool(); })) << "the editor never opened";

    auto *inside = editor->property("contentItem").value<QQuickItem *>();
    // Passing an item from inside the editor marks it as the presenter, so it is spared and
    // nothing is counted as closed.
    EXPECT_EQ(PopupGuard::closePopups(view, inside), 0) << "the editor presents from inside itself";
    EXPECT_TRUE(editor->property("visible").toBool());

    // Without a presenter no popup is spared; the result of 1 also shows that the editor was the
    // only one open.
    EXPECT_EQ(PopupGuard::closePopups(view), 1);
    ASSERT_TRUE(test::waitUntil([&] { return !editor->property("visible").toBool(); })) << "the editor stayed open";
    // Focus may be nowhere or on the window's bare content item; an input field still holding it
    // would go on taking keys.
    QQuickItem *focus = view->activeFocusItem();
    EXPECT_TRUE(focus == nullptr || focus == view->contentItem()) << "no field keeps editing under the next presentation";
}

} // namespace
} // namespace mivra
