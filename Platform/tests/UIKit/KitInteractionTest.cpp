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
    if (value.canConvert<QJSValue>() && value.userType() == qMetaTypeId<QJSValue>())
        return value.value<QJSValue>().toVariant().toMap();
    return value.toMap();
}

// Types ASCII text into the window key by key, as a keyboard would.
void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// Drives the kit's real QML with keys and clicks, where the behaviour lives in the interaction.
class KitInteractionTest : public ::testing::Test
{
protected:
    test::ScreenHarness harness;
    test::QmlWarningCatcher catcher{&harness.engine()};
    QQuickView *view = nullptr;

    void show(const char *type, const QVariantMap &properties, QSize size = {560, 360})
    {
        view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/UI/%1.qml").arg(QLatin1String(type))), size, properties);
        ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    }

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
    QSignalSpy edited(root(), SIGNAL(edited()));

    typeText(view, QStringLiteral("TA "));
    QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
    typeText(view, QStringLiteral("120"));
    QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
    typeText(view, QStringLiteral("/80"));
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_I, Qt::ControlModifier);
    typeText(view, QStringLiteral("ok"));

    RichTextRun plain{QStringLiteral("TA "), false, false, false, false, std::nullopt};
    RichTextRun bold{QStringLiteral("120"), true, false, false, false, std::nullopt};
    RichTextRun rest{QStringLiteral("/80\n"), false, false, false, false, std::nullopt};
    RichTextRun italic{QStringLiteral("ok"), false, true, false, false, std::nullopt};
    EXPECT_EQ(controller->richText(), RichText({plain, bold, rest, italic})) << controller->richText().toJson().toStdString();
    EXPECT_GT(edited.count(), 0);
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
        QMetaObject::invokeMethod(textArea, "select", Q_ARG(int, backwards ? 4 : 2), Q_ARG(int, backwards ? 2 : 4));

        QQuickItem *bulletButton = nullptr;
        for (QQuickItem *item : root()->findChildren<QQuickItem *>()) {
            if (item->property("symbol").toString() == QLatin1String("list.bullet"))
                bulletButton = item;
        }
        ASSERT_NE(bulletButton, nullptr);
        QTest::mouseClick(view, Qt::LeftButton, {},
                          bulletButton->mapToScene(QPointF(bulletButton->width() / 2, bulletButton->height() / 2)).toPoint());
        ASSERT_EQ(controller->richText().plainText(), QStringLiteral("abcd\n\u2022 ef"));
        EXPECT_EQ(textArea->property("selectedText").toString(), QStringLiteral("cd"));
        EXPECT_EQ(textArea->property("cursorPosition").toInt(), backwards ? 2 : 4);
        EXPECT_TRUE(textArea->hasActiveFocus()) << "the toolbar never takes the focus";

        typeText(view, QStringLiteral("x"));
        EXPECT_EQ(controller->richText().plainText(), QStringLiteral("abx\n\u2022 ef"));
    }
}

// The owner's zoom is kept within the limits the view was made with, and what the view settles on
// is written back; Ctrl+wheel steps a tenth per notch from what is shown.
TEST_F(KitInteractionTest, TheZoomViewKeepsTheOwnersZoomWithinItsLimits)
{
    show("ZoomableScrollView", {{QStringLiteral("minZoom"), 0.5}, {QStringLiteral("maxZoom"), 3.0}, {QStringLiteral("zoom"), 5.0}}, {200, 200});
    const auto zoom = [&] { return root()->property("zoom").toDouble(); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return zoom() == 3.0; }, 1000)) << zoom();

    root()->setProperty("zoom", 0.1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return zoom() == 0.5; }, 1000)) << zoom();

    // Limits changed after the view was made stay as they were first set.
    root()->setProperty("maxZoom", 10.0);
    root()->setProperty("zoom", 7.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return zoom() == 3.0; }, 1000)) << zoom();
    QQuickItem *content = nullptr;
    for (QQuickItem *item : qobject_cast<QQuickItem *>(root())->findChildren<QQuickItem *>()) {
        if (item->transformOrigin() == QQuickItem::TopLeft && item->scale() != 1.0)
            content = item;
    }
    ASSERT_NE(content, nullptr);
    EXPECT_DOUBLE_EQ(content->scale(), 3.0) << "never drawn beyond the limit";

    root()->setProperty("zoom", 1.0);
    QTest::qWait(20);
    const QPointF centre(100, 100);
    QWheelEvent wheel(centre, view->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
    EXPECT_NEAR(zoom(), 1.1, 1e-9);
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
    auto *field = root()->findChild<QQuickItem *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();

    typeText(view, QStringLiteral("Mar"));
    EXPECT_TRUE(root()->property("showingSuggestions").toBool());
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(asMap(selected.takeFirst().at(0)).value(QStringLiteral("name")).toString(), QStringLiteral("Mario Núñez"));

    // Down to the create-new row, a Down more is left to the field, and Return creates.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_TRUE(asMap(selected.takeFirst().at(0)).isEmpty()) << "no patient: create one";
    EXPECT_EQ(root()->property("text").toString(), QStringLiteral("Mar")) << "choosing leaves the text to the owner";
}

TEST_F(KitInteractionTest, EditableDateCommitsOnlyAChangedDate)
{
    const QDateTime date(QDate(2026, 3, 12), QTime(10, 30));
    show("EditableDate", {{QStringLiteral("date"), date}, {QStringLiteral("showsTime"), true}});
    QSignalSpy committed(root(), SIGNAL(committed(QDateTime)));

    QMetaObject::invokeMethod(root(), "beginEditing");
    QMetaObject::invokeMethod(root(), "commitEdit");
    EXPECT_EQ(committed.count(), 0) << "saving an unchanged date reports nothing";

    QMetaObject::invokeMethod(root(), "beginEditing");
    root()->setProperty("editingDate", QDateTime(QDate(2026, 3, 12), QTime(16, 5)));
    QMetaObject::invokeMethod(root(), "commitEdit");
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(committed.takeFirst().at(0).toDateTime(), QDateTime(QDate(2026, 3, 12), QTime(16, 5)));

    // An abandoned edit is forgotten: the next one starts from the date given.
    QMetaObject::invokeMethod(root(), "beginEditing");
    root()->setProperty("editingDate", QDateTime(QDate(2027, 1, 1), QTime(8, 0)));
    QMetaObject::invokeMethod(root(), "beginEditing");
    EXPECT_EQ(root()->property("editingDate").toDateTime(), date);
}

TEST_F(KitInteractionTest, PresentingClosesTheOpenPopupsButNotTheOneThatPresents)
{
    show("EditableDate", {{QStringLiteral("date"), QDateTime(QDate(2026, 3, 12), QTime(10, 30))}});
    QMetaObject::invokeMethod(root(), "beginEditing");
    QTest::qWait(50);
    auto popups = root()->findChildren<QObject *>();
    popups.removeIf([](QObject *object) { return !object->inherits("QQuickPopup"); });
    ASSERT_FALSE(popups.isEmpty());
    QObject *editor = popups.front();
    ASSERT_TRUE(editor->property("opened").toBool() || editor->property("visible").toBool());

    auto *inside = editor->property("contentItem").value<QQuickItem *>();
    EXPECT_EQ(PopupGuard::closePopups(view, inside), 0) << "the editor presents from inside itself";
    EXPECT_TRUE(editor->property("visible").toBool());

    EXPECT_EQ(PopupGuard::closePopups(view), 1);
    QTest::qWait(50);
    EXPECT_FALSE(editor->property("visible").toBool());
    QQuickItem *focus = view->activeFocusItem();
    EXPECT_TRUE(focus == nullptr || focus == view->contentItem()) << "no field keeps editing under the next presentation";
}

} // namespace
} // namespace mivra
