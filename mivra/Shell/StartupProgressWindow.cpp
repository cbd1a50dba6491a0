/*
 * Shows a file move's progress from inside the main thread's wait. Each poll that passes the time
 * check reads the shared snapshot, makes the QML window once there is something to show, feeds the
 * view model and lets Qt handle events briefly so the window gets painted.
 */
#include "Shell/StartupProgressWindow.h"

#include "Infrastructure/AppLogger.h"
#include "Shell/ShellLog.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace mivra {

namespace {

// How often the window is kept in step: the main thread otherwise only answers the QML loader.
constexpr qint64 drawEveryMs = 100;

} // namespace

StartupProgressWindow::StartupProgressWindow(QQmlEngine &engine)
    : m_engine(engine)
{
}

StartupProgressWindow::~StartupProgressWindow()
{
    // Runs before the members are destroyed, so the window goes while the view model it points to
    // still exists. Without a window this deletes null, which does nothing.
    delete m_window.data();
}

void StartupProgressWindow::poll()
{
    // A timer not yet started counts as due, so the first call passes.
    if (m_sinceDrawn.isValid() && m_sinceDrawn.elapsed() < drawEveryMs)
        return;
    m_sinceDrawn.start();
    const MigrationProgress::Snapshot snapshot = MigrationProgress::shared().snapshot();
    if (!m_window && StartupProgressViewModel::isWorthShowing(snapshot)) {
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/Mivra/Shell/StartupProgressWindow.qml")));
        QObject *made = component.isReady() ? component.createWithInitialProperties({{QStringLiteral("viewModel"),
                                                                                      QVariant::fromValue(&m_viewModel)}})
                                            : nullptr;
        m_window = qobject_cast<QQuickWindow *>(made);
        if (!m_window) {
            // The root object may have been made without being a QQuickWindow; the cast then gives
            // null and the object would leak.
            delete made;
            ShellLog::warning(AppLogger::appCategory(),
                              QStringLiteral("The start-up progress window could not be loaded: ") + component.errorString());
            m_sinceDrawn.invalidate();
            return;
        }
        ShellLog::info(AppLogger::appCategory(), QStringLiteral("Showing the progress of the files' update"));
    }
    // Until a window exists, poll handles no events.
    if (!m_window)
        return;
    m_viewModel.update(snapshot);
    // Only while it shows: the window is drawn and moved, nothing else has started yet.
    QCoreApplication::processEvents(QEventLoop::AllEvents, int(drawEveryMs / 2));
}

} // namespace mivra
