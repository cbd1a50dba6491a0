#include "Shell/QuitController.h"

#include "Shell/HeldKeyEvents.h"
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
        // The keys a listening screen reader's bridge still holds (those of Ctrl+Q) are given back
        // to their windows first. Then the windows close, as a platform quit would have closed
        // them, and the loop ends without a Quit event (those come from outside, see
        // SystemQuitRequests).
        HeldKeyEvents::letGo([] {
            for (QWindow *window : QGuiApplication::topLevelWindows()) {
                if (window->handle())
                    window->close();
            }
            QCoreApplication::exit(0);
        });
    })
{
}

void QuitController::requestQuit()
{
    if (m_isQuitting)
        return;
    m_isQuitting = true;
    Q_EMIT isQuittingChanged();

    const bool recording = m_services.endRecordingSession && m_services.isRecordingIdle && !m_services.isRecordingIdle();
    const bool importing = m_services.stopImports && m_services.isImportRunning && m_services.isImportRunning();
    // Counted before either wait starts: one that ends at once must not quit before the other began.
    m_waiting = 1 + int(recording) + int(importing);
    QPointer<QuitController> self(this);
    if (importing) {
        ShellLog::info(AppLogger::appCategory(), QStringLiteral("Quit deferred until the archive import has stopped"));
        m_services.stopImports([self] {
            if (self)
                self->waited();
        });
    }
    if (recording) {
        ShellLog::info(AppLogger::appCategory(), QStringLiteral("Quit deferred until the recording session has ended"));
        const auto recordingDone = [self] {
            if (!self || self->m_recordingWaited)
                return;
            self->m_recordingWaited = true;
            self->waited();
        };
        QTimer::singleShot(m_recordingBound, this, [this, recordingDone] {
            if (m_recordingWaited)
                return;
            ShellLog::warning(AppLogger::appCategory(), QStringLiteral("Recording session did not end in time — quitting anyway"));
            recordingDone();
        });
        m_services.endRecordingSession(recordingDone);
    }
    waited();
}

void QuitController::waited()
{
    if (--m_waiting == 0)
        finish();
}

void QuitController::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_exit();
}

} // namespace mivra
