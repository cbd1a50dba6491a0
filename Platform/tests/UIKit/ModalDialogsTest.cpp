#include "Waiting.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"
#include "UIKit/ModalDialogs.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace mivra {
namespace {

// A window filled by a button, with a file dialog and a dialog of the screen's own over it.
constexpr char windowWithDialogs[] = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
Item {
    property int clicks: 0
    Button { anchors.fill: parent; onClicked: parent.clicks++ }
    FileDialog { objectName: "picker" }
    Dialog { objectName: "ownDialog"; width: 200; height: 100 }
}
)";

// Offscreen there is no platform dialog: FileDialog is Qt's own QML dialog, a popup in the window,
// as on a desktop without a portal.
TEST(ModalDialogsTest, QtsOwnFileDialogBlocksTheWindowBehindIt)
{
    test::ScreenHarness harness;
    test::QmlWarningCatcher catcher(&harness.engine());
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("Dialogs.qml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(windowWithDialogs);
    file.close();
    QQuickView *view = harness.show(QUrl::fromLocalFile(file.fileName()), QSize(1000, 800));
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    QObject *root = view->rootObject();
    EXPECT_FALSE(ModalDialogs::isQtDialog(root->findChild<QObject *>(QStringLiteral("ownDialog"))))
        << "the screens' own dialogs keep their own modality";

    QObject *picker = root->findChild<QObject *>(QStringLiteral("picker"));
    ASSERT_NE(picker, nullptr);
    // The root item was made before its window: the dialog is told where to open, as a sheet's is.
    picker->setProperty("parentWindow", QVariant::fromValue<QWindow *>(view));
    QMetaObject::invokeMethod(picker, "open");
    QObject *shown = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (QObject *child : view->children()) {
            if (ModalDialogs::isQtDialog(child) && child->property("opened").toBool())
                shown = child;
        }
        return shown != nullptr;
    })) << "Qt's dialog never opened in the window";
    EXPECT_TRUE(shown->property("modal").toBool());

    // A click in the window's corner, beside the dialog, on the button under it.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    test::ScreenHarness::waitForFrame(*view);
    EXPECT_EQ(root->property("clicks").toInt(), 0) << "the click beside the dialog reached the button";
    EXPECT_TRUE(shown->property("visible").toBool()) << "the click beside the dialog closed it";
    EXPECT_TRUE(picker->property("visible").toBool());

    QMetaObject::invokeMethod(picker, "reject");
    ASSERT_TRUE(test::waitUntil([&] { return !shown->property("visible").toBool(); }));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(test::waitUntil([&] { return root->property("clicks").toInt() == 1; })) << "the window stayed blocked";
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

// An object whose type changes under it at one address: as when a QML type's meta-object goes
// (its engine went) and another type's is made where it was.
class RetypedObject : public QObject
{
public:
    explicit RetypedObject(const QMetaObject &type)
        : m_type(type)
    {
    }
    const QMetaObject *metaObject() const override { return &m_type; }
    void retype(const QMetaObject &type) { m_type = type; }

private:
    QMetaObject m_type;
};

// The dialogs are told by type at every press and key; a type that came where a dialog's type was
// is no dialog. Taken for one, an item of the screen counted as an open dialog with no window, and
// every window ignored every click and key.
TEST(ModalDialogsTest, ATypeMadeWhereADialogTypeWasIsNoDialog)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick.Dialogs\nFileDialog {}", QUrl());
    const std::unique_ptr<QObject> dialog(component.create());
    ASSERT_NE(dialog, nullptr) << component.errorString().toStdString();
    RetypedObject object(*dialog->metaObject());
    EXPECT_TRUE(ModalDialogs::isDialog(&object));
    object.retype(QQuickItem::staticMetaObject);
    EXPECT_FALSE(ModalDialogs::isDialog(&object)) << "an item taken for the dialog whose type was where its type is";
}

} // namespace
} // namespace mivra
