// Start-up's long work runs beside the main thread, which keeps the launch window loading.
#include "Shell/WindowEngine.h"

#include "Migrations/MigrationProgress.h"
#include "Shell/StartupProgressViewModel.h"
#include "Shell/StartupProgressWindow.h"

#include <QQuickWindow>
#include <QSignalSpy>

#include <QQmlComponent>
#include <QPointer>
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

struct ProgressCase {
    const char *name;
    MigrationProgress::Snapshot snapshot;
    bool shown;
    double fraction;
    const char *detail;
};

// What the files' update says while the database opens: the share of the bytes moved (a file in
// its row moves out and back) and the files finished; a move with no files, or one that ended,
// shows no window.
TEST(StartupProgressViewModelTest, SaysHowFarTheMoveHasCome)
{
    const ProgressCase cases[] = {
        {"starting", {true, 0, 310, 0, 2000}, true, 0.0, "0% · 0 of 310 files"},
        {"half of the bytes, files set aside only", {true, 0, 310, 1000, 2000}, true, 0.5, "50% · 0 of 310 files"},
        {"rounded down", {true, 205, 310, 1999, 2000}, true, 0.9995, "99% · 205 of 310 files"},
        {"done", {true, 3, 3, 50, 50}, true, 1.0, "100% · 3 of 3 files"},
        {"empty files only", {true, 1, 2, 0, 0}, true, 0.5, "50% · 1 of 2 files"},
        {"no files", {true, 0, 0, 0, 0}, false, 0.0, "0% · 0 of 0 files"},
        {"ended", {false, 3, 3, 50, 50}, false, 1.0, "100% · 3 of 3 files"},
    };
    for (const ProgressCase &c : cases) {
        SCOPED_TRACE(c.name);
        StartupProgressViewModel model;
        QSignalSpy changed(&model, &StartupProgressViewModel::progressChanged);
        model.update(c.snapshot);
        model.update(c.snapshot);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(StartupProgressViewModel::isWorthShowing(c.snapshot), c.shown);
        EXPECT_DOUBLE_EQ(model.fraction(), c.fraction);
        EXPECT_EQ(model.detail(), QString::fromUtf8(c.detail));
    }
}

// While the database opens beside the main thread, a move of files shows a window that follows
// it; the window goes with start-up's progress object, before Mivra's window opens.
TEST(StartupProgressWindowTest, ShowsTheMoveWhileTheWorkBesideRunsItAndGoesAfter)
{
    WindowEngine windows;
    QPointer<QQuickWindow> shown;
    {
        StartupProgressWindow progress(windows.engine());
        std::atomic<bool> sawHalf = false;
        windows.runBeside(
            [&] {
                MigrationProgress &moving = MigrationProgress::shared();
                moving.begin(2, 400);
                moving.advance(1, 200);
                while (!sawHalf) // the test program's time-out ends a window that never shows it
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                moving.advance(1, 200);
                moving.end();
            },
            [&] {
                progress.poll();
                if (QQuickWindow *window = progress.window()) {
                    shown = window;
                    const QObject *detail = window->findChild<QObject *>(QStringLiteral("startupProgressDetail"));
                    sawHalf = detail && detail->property("text").toString() == QStringLiteral("50% · 1 of 2 files")
                              && window->isVisible();
                }
            });
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title(), QStringLiteral("Updating the practice's files"));
    }
    EXPECT_TRUE(shown.isNull());
    // Nothing to move: no window.
    StartupProgressWindow idle(windows.engine());
    windows.runBeside([] {}, [&idle] { idle.poll(); });
    EXPECT_EQ(idle.window(), nullptr);
}

TEST(WindowEngineTest, WorkBesideRethrowsWhatItThrew)
{
    WindowEngine windows;
    EXPECT_THROW(windows.runBeside([] { throw std::runtime_error("the database did not open"); }),
                 std::runtime_error);
}

} // namespace
} // namespace mivra
