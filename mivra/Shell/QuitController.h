#pragma once

#include <QObject>

#include <chrono>
#include <functional>

namespace mivra {

struct LaunchServices;

// The one quit path of the application: the Quit command, closing the last window, a relaunch and
// the system's requests (SystemQuitRequests) all come here. With no recording session running the application quits at once; otherwise the
// session is ended first, so its last segment is kept, but never for longer than the bound: a
// session that does not end in time is left behind and the application quits anyway.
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
    void finish();

    const LaunchServices &m_services;
    std::chrono::milliseconds m_recordingBound;
    std::function<void()> m_exit;
    bool m_isQuitting = false;
    bool m_finished = false;
};

} // namespace mivra
