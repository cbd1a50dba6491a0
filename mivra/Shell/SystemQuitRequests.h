#pragma once

#include <QObject>

class QSocketNotifier;

namespace mivra {

class QuitController;

// Brings the system's requests to end the application onto the one quit path (QuitController), so
// notes being typed are saved, a staged update is installed and the log is flushed as with the
// Quit command: SIGTERM, SIGINT and SIGHUP (logout, shutdown, a terminal closing), and the quit
// the platform or the session manager asks of the application object. While it lives it owns
// those signals' handlers; it puts the defaults back when it goes. One at a time. Main thread.
class SystemQuitRequests : public QObject
{
    Q_OBJECT

public:
    explicit SystemQuitRequests(QuitController &quit, QObject *parent = nullptr);
    ~SystemQuitRequests() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readSignal();

    QuitController &m_quit;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace mivra
