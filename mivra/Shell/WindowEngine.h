#pragma once

#include "UIKit/FontWarmUp.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

class QQmlComponent;
class QQmlEngine;

namespace mivra {

// The QML engine of the shell's windows, with their files compiled once. Start-up names the
// window it will open before anything else is ready: that file, its imports and their plugins
// compile on the QML loader thread while start-up goes on. The loader hands each plugin's set-up
// to the main thread and waits for it, so the main thread must not block for long meanwhile:
// long work runs beside it (`runBeside`). Main thread.
class WindowEngine
{
public:
    WindowEngine();
    ~WindowEngine();
    WindowEngine(const WindowEngine &) = delete;
    WindowEngine &operator=(const WindowEngine &) = delete;

    // Starts compiling the shell's window `file` ("MainWindow.qml") in the background. `faces` are
    // the faces its first frame draws: this thread opens them while it waits for the loader, once
    // `isFontListRead` (when given) says the system's font list has been read.
    void preload(const QString &file, std::span<const UIKit::FontFace> faces = {},
                 std::function<bool()> isFontListRead = {});
    // The window's compiled component: waits for a preload still under way, or compiles now.
    QQmlComponent &component(const QString &file);
    // Runs `work` on a thread of its own and returns when it ends, rethrowing what it threw. This
    // thread meanwhile opens the preloaded window's faces and answers the loader, so a preload
    // never waits for `work`. `whileWaiting`, when given, is called between the loader's answers
    // (a window that shows how far `work` has come).
    void runBeside(const std::function<void()> &work, const std::function<void()> &whileWaiting = {});

    QQmlEngine &engine() const { return *m_engine; }

private:
    void openFirstFrameFaces();

    std::unique_ptr<QQmlEngine> m_engine;
    std::map<QString, std::unique_ptr<QQmlComponent>> m_components;
    std::vector<UIKit::FontFace> m_firstFrameFaces;
    std::function<bool()> m_isFontListRead;
};

} // namespace mivra
