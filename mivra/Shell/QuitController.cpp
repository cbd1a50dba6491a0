#include "Shell/QuitController.h"

#include "Shell/LaunchServices.h"
#include "Shell/ShellLog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QPointer>
#include <QTimer>

namespace mivra {

QuitController::QuitController(const LaunchServices &services, std::chrono::milliseconds recordingBound,
                               std::function<void()> exit, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_recordingBound(recordingBound)
    , m_exit(exit ? std::move(exit) : [] {
        // The windows close first, as a platform quit would have closed them, then the loop ends
        // without a Quit event (those come from outside, see SystemQuitRequests).
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->handle())
                window->close();
        }
        QCoreApplication::exit(0);
    })
{
}

void QuitController::requestQuit()
{
    if (m_isQuitting)
        return;
    m_isQuitting = true;
    Q_EMIT isQuittingChanged();

    const bool idle = !m_services.isRecordingIdle || m_services.isRecordingIdle();
    if (idle || !m_services.endRecordingSession) {
        finish();
        return;
    }
    ShellLog::info(AppLogger::appCategory(), QStringLiteral("Quit deferred until the recording session has ended"));
    QPointer<QuitController> self(this);
    QTimer::singleShot(m_recordingBound, this, [this] {
        if (m_finished)
            return;
        ShellLog::warning(AppLogger::appCategory(), QStringLiteral("Recording session did not end in time — quitting anyway"));
        finish();
    });
    m_services.endRecordingSession([self] {
        if (self)
            self->finish();
    });
}

void QuitController::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_exit();
}

} // namespace mivra
