#pragma once

#include "Shell/StartupProgressViewModel.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQuickWindow>

class QQmlEngine;

namespace mivra {

// The window that shows an update's move of the practice's files while the database opens beside
// the main thread: made once the move reports files, kept in step and drawn each time poll() is
// called (from the main thread's wait), and gone with this object. Main thread.
class StartupProgressWindow
{
public:
    explicit StartupProgressWindow(QQmlEngine &engine);
    ~StartupProgressWindow();
    StartupProgressWindow(const StartupProgressWindow &) = delete;
    StartupProgressWindow &operator=(const StartupProgressWindow &) = delete;

    // Reads MigrationProgress; shows, updates and draws the window when there is a move to show.
    void poll();
    // The window while it shows; nothing before.
    QQuickWindow *window() const { return m_window.data(); }

private:
    QQmlEngine &m_engine;
    StartupProgressViewModel m_viewModel;
    QPointer<QQuickWindow> m_window;
    QElapsedTimer m_sinceDrawn;
};

} // namespace mivra
