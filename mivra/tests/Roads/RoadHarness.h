#pragma once

#include "UIKit/Theme.h"
#include "Waiting.h"

#include <QHash>
#include <QPointer>
#include <QQuickWindow>
#include <QPointF>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QQuickItem;

namespace mivra {
class AppWindows;
class LaunchTasks;
class MivraContainer;
class QuitController;
struct LaunchServices;
} // namespace mivra

namespace mivra::test {

class FixturePractice;
class QmlWarningCatcher;
class ScreenHarness;

// A road test's application: the real composition as start-up wires it (the container with the
// launch's background work, AppWindows, MainWindow.qml with MainView.qml, the sidebar and every
// screen's factory) over the fixture practice, in a fresh home of its own (data, settings, AI
// tool folder), offscreen, in one language and appearance, at the main window's default or
// minimum size. Tests drive it with real mouse and key events and wait for what they assert.
//
// Three checks run without being asked, so no road can forget them:
//  - every popup (sheet, popover, menu, dialog) that opens is held to the geometry rule of
//    SurfaceGeometry.h once it has opened: each action below, and waitUntil(), check whatever is
//    open at that moment, and each fault still there 100 ms later (past the layout pass it may
//    belong to) fails the test once; the window is shot at the first, as road-geometry-fault-…;
//  - every screenshot holds the window to the layout rule of checkLayout();
//  - any QML warning, or any other warning Qt logs while the road runs, fails the test when the
//    road ends.
// GUI thread; one road at a time per process.
class Road
{
public:
    enum class WindowSize { standard, minimum };

    struct Options {
        QString language = QStringLiteral("en"); // "en" or "es"
        Theme::Appearance appearance = Theme::Light;
        WindowSize size = WindowSize::standard;
        // Replaces registrations of the fresh container before anything resolves them (an
        // audio input fed from a file, say), in the fresh home.
        std::function<void(MivraContainer &)> prepare = {};
    };

    Road();
    explicit Road(const Options &options);
    ~Road();
    Road(const Road &) = delete;
    Road &operator=(const Road &) = delete;

    const Options &options() const { return m_options; }
    FixturePractice &practice() { return *m_practice; }
    MivraContainer &container() { return *m_container; }
    AppWindows &windows() { return *m_windows; }
    QQuickWindow &window() { return *m_window; }
    // The fresh home: $HOME, with the application's data and settings below it.
    QString home() const { return m_home.path(); }
    // The application's data folder in that home (where the AI tools, files and backups live).
    QString dataFolder() const;

    // Another main window, as the File menu's New Window opens it, at the road's size and with the
    // practice listed; the road drives it from then on. Null when none opened.
    QQuickWindow *openAnotherWindow();
    // Drives `window` (one of the application's main windows) from now on: it becomes the active
    // window, so keys go to it, and finding, clicking and shooting look at it.
    void drive(QQuickWindow *window);
    // What the application's quit does besides ending the event loop (the road has none to end):
    // empty by default, so a road that quits keeps its windows to look at.
    void onQuit(std::function<void()> exit) { m_onQuit = std::move(exit); }
    QuitController &quitController() { return *m_quit; }
    // Ends as the application does once its event loop has returned after a quit: the
    // database's observations stop, background work finishes, then the windows go with whatever
    // they still had to store, and those writes finish. The practice and the container stay, to
    // be read.
    void endLikeTheApplication();

    // How long a wait for a state that must come gives it before failing the test (Waiting.h).
    static constexpr std::chrono::milliseconds stateBudget = mivra::test::stateBudget;

    // Finding, among the window's shown items and the open popups' items. Texts compare whole.
    QQuickItem *item(const QString &objectName) const;
    QQuickItem *itemWithText(const QString &text) const;
    QQuickItem *itemWhere(const std::function<bool(const QQuickItem *)> &matches) const;
    // Waits until the item is shown; null when it never is.
    QQuickItem *waitForItem(const QString &objectName, std::chrono::milliseconds timeout = stateBudget);
    QQuickItem *waitForText(const QString &text, std::chrono::milliseconds timeout = stateBudget);
    // The open popup (see SurfaceGeometry::openSurfaces) with this object name, or holding an
    // item with this text; waits for it; null when none opens.
    QObject *waitForSurface(const QString &objectNameOrText, std::chrono::milliseconds timeout = stateBudget);
    // The file dialog (open or save) shown in the window; waits for it; null when none shows.
    QObject *waitForFileDialog(std::chrono::milliseconds timeout = stateBudget);
    // Clicks the shown file dialog's accepting button (Open, Save), whatever its language.
    void acceptFileDialog();

    // A text of the application in the road's language, as its catalogue gives it (`context` is a
    // QML file's base name, or a C++ class's name with its namespace: "mivra::AppWindows").
    static QString text(const char *context, const char *english, int count = -1);

    // Driving with real events. A click goes to the item's centre, or to `at` in its coordinates,
    // once the item rests (no page sliding in); an item below the fold is first scrolled to with
    // the wheel, and the click fails the test when something else would take the press there.
    void click(QQuickItem *item);
    void click(QQuickItem *item, QPointF at);
    // A click at the item's centre where it is drawn now, without waiting for it to rest: the
    // doctor who clicks what just came on screen, its page still sliding in.
    void clickAtOnce(QQuickItem *item);
    // Clicks the shown item with this text (a button, a row's label); fails the test and answers
    // false when there is none within the time-out.
    bool clickText(const QString &text);
    // Opens the patient's record as a doctor picks a patient: the name in the sidebar's list (the
    // same name on a feed row or a desk card opens nothing). False (the test has failed) when the
    // sidebar never shows it.
    bool openRecordOf(const QString &patientName);
    // Turns the mouse wheel at `at` (window coordinates) by `notches`, up (or left, sideways)
    // when positive, as a hand turns it: each turn later than the last.
    void turnWheel(QPointF at, int notches, Qt::Orientation orientation = Qt::Vertical);
    void type(const QString &text);
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Drops the files on `onto` (its centre) as a file manager would.
    void dropFiles(const QStringList &paths, QQuickItem *onto);

    // A warning the road brings about on purpose (a failure the application logs): the warnings
    // holding `text` fail no test, and the road fails if none comes.
    void expectWarning(const QString &text) { m_expectedWarnings.append(text); }

    // Processes events until `condition` holds (answers whether it did), checking open popups.
    bool waitUntil(const std::function<bool()> &condition,
                   std::chrono::milliseconds timeout = stateBudget);
    // Holds every open popup to the geometry rule now (the actions above call it themselves).
    void checkSurfaces();

    // Holds the page's own layout under `root` (the whole window when null) to the rule of
    // layoutFaults() in DrawnBounds.h: no text runs over what lies below it, no two rows of a
    // column overlap. Waits for a layout pass to settle; fails the test with each fault left,
    // shooting the window as road-layout-fault-….
    void checkLayout(QQuickItem *root = nullptr);

    // Writes the window as drawn to <build>/screenshots/road-<name>-<light|dark>-<language>-<size>.png
    // and returns the path; then holds the window to the layout rule (checkLayout()).
    QString shoot(const QString &name);

    // Writes the window as shoot() does, without checking it: a failure's picture.
    QString grab(const QString &name);

private:
    // Clicks the shown item that `matches` (named `what` in a failure) once it rests.
    bool clickShown(const QString &what, const std::function<bool(const QQuickItem *)> &matches);
    // Sizes a newly shown main window as the road asks and waits for the practice in it.
    void prepareWindow();
    // Counts the frames of the window now driven (see checkSurfaces()).
    void countFrames();

    Options m_options;
    QTemporaryDir m_home;
    QByteArray m_previousHome;
    std::unique_ptr<ScreenHarness> m_screen;
    std::unique_ptr<FixturePractice> m_practice;
    std::unique_ptr<MivraContainer> m_container;
    std::unique_ptr<LaunchServices> m_services;
    std::unique_ptr<LaunchTasks> m_tasks;
    std::unique_ptr<QuitController> m_quit;
    std::unique_ptr<AppWindows> m_windows;
    std::unique_ptr<QmlWarningCatcher> m_catcher;
    QPointer<QQuickWindow> m_window;
    // The frames the driven window has drawn, for telling a passing fault from a lasting one.
    QPointer<QQuickWindow> m_countedWindow;
    QMetaObject::Connection m_frameCount;
    quint64 m_frames = 0;
    // The frame at which checkSurfaces() last looked at the driven window.
    std::optional<quint64> m_surfacesCheckedAt;
    QHash<QString, quint64> m_seenFaults;
    QSet<QString> m_reported;
    bool m_shotGeometryFault = false;
    std::function<void()> m_onQuit;
    QStringList m_expectedWarnings;
};

} // namespace mivra::test
