#pragma once

#include <QObject>

#include <chrono>
#include <functional>

namespace mivra {

struct LaunchServices;

// The one quit path of the application: the Quit command, closing the last window, a relaunch and
// the system's requests (SystemQuitRequests) all come here. With no recording session and no
// archive import running the application quits at once. A recording session is ended first, so
// its last segment is kept, but never for longer than the bound: a session that does not end in
// time is left behind and the application quits anyway. A running archive import is stopped at
// its next safe point, where it has undone everything it wrote, and the quit waits for that: an
// import must not run on unseen behind the closed windows, nor be cut off by the system half-way;
// the next start tells the doctor it did not finish.
// Main thread; emits nothing but isQuittingChanged.
class QuitController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isQuitting READ isQuitting NOTIFY isQuittingChanged)

public:
    static constexpr std::chrono::milliseconds defaultRecordingBound{10000};

    // `exit` ends the event loop (QCoreApplication::exit when empty; never a Quit event, which
    // SystemQuitRequests brings back here).
    explicit QuitController(const LaunchServices &services,
                            std::chrono::milliseconds recordingBound = defaultRecordingBound,
                            std::function<void()> exit = {}, QObject *parent = nullptr);

    bool isQuitting() const { return m_isQuitting; }

    // Later requests while a quit is under way change nothing.
    Q_INVOKABLE void requestQuit();

Q_SIGNALS:
    void isQuittingChanged();

private:
    // One of the things the quit waits for is done.
    void waited();
    void finish();

    const LaunchServices &m_services;
    std::chrono::milliseconds m_recordingBound;
    std::function<void()> m_exit;
    bool m_isQuitting = false;
    bool m_finished = false;
    int m_waiting = 0;
    bool m_recordingWaited = false;
};

} // namespace mivra
