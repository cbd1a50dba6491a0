// The keyboard's focus kept on something shown, and its ring drawn, as a doctor working with the
// keyboard alone needs: a popup whose opener went while it was open closes, and the focus goes on
// to a control still shown, ringed since a key closed it.
#include "Waiting.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"
#include "UIKit/KeyboardFocus.h"
#include "UIKit/KeyboardUse.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace mivra {
namespace {

// A button that opens a popup and steps aside while the popup is open (as a form steps aside for
// the settings it sends the doctor to), and one that stays.
constexpr char keeperScene[] = R"(
import QtQuick
import QtQuick.Controls
import Mivra.UI

Item {
    id: root
    property alias popup: popup
    Column {
        spacing: 8
        Button { objectName: "staying"; text: "Staying" }
        Button {
            id: opener
            objectName: "opener"
            text: "Opener"
            visible: !popup.used
            onClicked: popup.open()
        }
    }
    Popup {
        id: popup
        property bool used: false
        focus: true
        width: 200
        height: 100
        onOpened: used = true
        Button { objectName: "inside"; text: "Inside"; focus: true }
    }
    FocusFrame { window: root.Window.window }
}
)";

class FocusKeeperTest : public ::testing::Test
{
protected:
    test::ScreenHarness harness;
    test::QmlWarningCatcher catcher{&harness.engine()};
    QTemporaryDir folder;
    QQuickView *view = nullptr;

    void SetUp() override
    {
        const QString path = folder.filePath(QStringLiteral("KeeperScene.qml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(keeperScene);
        file.close();
        view = harness.show(QUrl::fromLocalFile(path), {400, 300});
        ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
        view->requestActivate();
        ASSERT_TRUE(test::waitUntil([&] { return view->isActive(); }));
    }

    void TearDown() override { EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString(); }

    QQuickItem *named(const char *name) const
    {
        return view->rootObject()->findChild<QQuickItem *>(QLatin1String(name));
    }
    QString focused() const
    {
        const QQuickItem *item = view->activeFocusItem();
        return item ? item->objectName() : QString();
    }
    // The ring is shown around the item.
    bool ringed(const QQuickItem *item) const
    {
        const QQuickItem *ring = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("focusFrame"));
        return ring && ring->isVisible()
               && ring->mapRectToScene(ring->boundingRect()).contains(item->mapRectToScene(item->boundingRect()));
    }
};

TEST_F(FocusKeeperTest, APopupWhoseOpenerWentGivesTheFocusToAControlStillShownRingedAfterAKey)
{
    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClick(view, Qt::Key_Tab);
    ASSERT_EQ(focused(), u"opener");
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return focused() == u"inside"; })) << "the popup took no focus: " << focused().toStdString();
    EXPECT_TRUE(KeyboardUse::instance()->isActive());

    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([&] { return focused() == u"staying"; }))
        << "the focus went to '" << focused().toStdString() << "', not to the control still shown";
    EXPECT_TRUE(test::waitUntil([&] { return ringed(named("staying")); })) << "the control given the focus is not ringed";
}

// A sheet gone hands the keyboard back to the control that opened it, when that control still
// shows: ringed while the doctor works with the keyboard; a hidden one takes nothing.
TEST_F(FocusKeeperTest, TheKeyboardGivenBackOnlyToAControlStillShown)
{
    QTest::keyClick(view, Qt::Key_Tab);
    ASSERT_EQ(focused(), u"staying");
    QQuickItem *opener = named("opener");
    opener->setVisible(false);
    EXPECT_FALSE(KeyboardFocus::giveBack(opener));
    EXPECT_FALSE(KeyboardFocus::giveBack(nullptr));
    EXPECT_EQ(focused(), u"staying");

    opener->setVisible(true);
    EXPECT_TRUE(KeyboardFocus::giveBack(opener));
    EXPECT_EQ(focused(), u"opener");
    EXPECT_TRUE(test::waitUntil([&] { return ringed(opener); })) << "the control given the keyboard back is not ringed";
}

} // namespace
} // namespace mivra
