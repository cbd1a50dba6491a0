// Start-up's long work runs beside the main thread, which keeps the launch window loading.
#include "Shell/WindowEngine.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace mivra {
namespace {

// The loader thread needs the main thread to set up each plugin of the window's imports. Work
// that lasts until the window has loaded therefore ends only if the main thread answered the
// loader while it waited for the work.
TEST(WindowEngineTest, TheWindowLoadsWhileWorkRunsBeside)
{
    WindowEngine windows;
    QQmlComponent window(&windows.engine(), QUrl(QStringLiteral("qrc:/Mivra/Shell/MainWindow.qml")),
                         QQmlComponent::Asynchronous);
    ASSERT_TRUE(window.isLoading());
    std::atomic<bool> loaded = false;
    QObject::connect(&window, &QQmlComponent::statusChanged, [&](QQmlComponent::Status status) {
        loaded = status != QQmlComponent::Loading;
    });

    bool sawLoaded = false;
    windows.runBeside([&] {
        // However long the load takes on a loaded machine: the test program's time-out ends a load
        // that never ends.
        while (!loaded)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sawLoaded = loaded;
    });
    EXPECT_TRUE(sawLoaded);
    EXPECT_TRUE(window.isReady()) << window.errorString().toStdString();
}

// Until the font list is read, the first face would wait for it on the font database's lock: the
// main thread answers the loader instead. Here the list counts as read only once the window has
// loaded, which it never would unless the main thread kept answering meanwhile.
TEST(WindowEngineTest, TheLoaderIsAnsweredWhileTheFontListIsRead)
{
    WindowEngine windows;
    const UIKit::FontFace face{13, QFont::Normal};
    std::atomic<bool> loaded = false;
    windows.preload(QStringLiteral("MainWindow.qml"), {&face, 1}, [&] { return loaded.load(); });
    QQmlComponent window(&windows.engine(), QUrl(QStringLiteral("qrc:/Mivra/Shell/MainWindow.qml")),
                         QQmlComponent::Asynchronous);
    QObject::connect(&window, &QQmlComponent::statusChanged, [&](QQmlComponent::Status status) {
        loaded = status != QQmlComponent::Loading;
    });
    windows.runBeside([] {});
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(windows.component(QStringLiteral("MainWindow.qml")).isReady());
}

// The engine finds Qt's modules through their folders on disk, not Qt's resource folder: every Qt
// module the screens import still resolves, with the files built into Qt's libraries.
TEST(WindowEngineTest, EveryQtModuleTheScreensImportResolves)
{
    WindowEngine windows;
    EXPECT_FALSE(windows.engine().importPathList().contains(QStringLiteral("qrc:/qt-project.org/imports")));
    QQmlComponent component(&windows.engine());
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Dialogs\nimport QtQuick.Layouts\n"
                      "import QtQuick.Templates as T\n"
                      "Item { RowLayout { Button {} T.Control {} } FileDialog {} MessageDialog {} }",
                      QUrl(QStringLiteral("qrc:/Mivra/Shell/ImportCheck.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    const std::unique_ptr<QObject> item(component.create());
    EXPECT_NE(item, nullptr) << component.errorString().toStdString();
}

TEST(WindowEngineTest, WorkBesideRethrowsWhatItThrew)
{
    WindowEngine windows;
    EXPECT_THROW(windows.runBeside([] { throw std::runtime_error("the database did not open"); }),
                 std::runtime_error);
}

} // namespace
} // namespace mivra
