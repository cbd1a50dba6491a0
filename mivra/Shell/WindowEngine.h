#pragma once

#include <QString>

#include <map>
#include <memory>

class QQmlComponent;
class QQmlEngine;

namespace mivra {

// The QML engine of the shell's windows, with their files compiled once. Start-up names the
// window it will open before anything else is ready: that file, its imports and their plugins
// compile on the QML loader thread while the main thread goes on opening the database.
// Main thread.
class WindowEngine
{
public:
    WindowEngine();
    ~WindowEngine();
    WindowEngine(const WindowEngine &) = delete;
    WindowEngine &operator=(const WindowEngine &) = delete;

    // Starts compiling the shell's window `file` ("MainWindow.qml") in the background.
    void preload(const QString &file);
    // The window's compiled component: waits for a preload still under way, or compiles now.
    QQmlComponent &component(const QString &file);

    QQmlEngine &engine() const { return *m_engine; }

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::map<QString, std::unique_ptr<QQmlComponent>> m_components;
};

} // namespace mivra
