/*
 * Takes quit requests from signals and from Quit events and passes both to
 * QuitController::requestQuit. A signal handler may do very little, so it only writes a byte to a
 * socket pair; a notifier on the other end calls readSignal in the event loop. Quit events are
 * caught by an event filter on the application object. The pair is a file-wide variable because a
 * handler gets no context, so only one instance may exist at a time.
 */
#include "Shell/SystemQuitRequests.h"

#include "Shell/QuitController.h"
#include "Shell/ShellLog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mivra {

namespace {

constexpr std::array handledSignals{SIGTERM, SIGINT, SIGHUP};

// The handler only writes the signal's number to this pair; the event loop reads it.
int signalPipe[2] = {-1, -1};

// Runs in the middle of whatever was interrupted, so only async-signal-safe calls such as write()
// are allowed: no Qt, no logging, no allocation.
extern "C" void onQuitSignal(int number)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
    errno = saved;
}

} // namespace

SystemQuitRequests::SystemQuitRequests(QuitController &quit, QObject *parent)
    : QObject(parent)
    , m_quit(quit)
{
    // Non-blocking on both ends: the handler cannot hang on a full buffer, and the loop in
    // readSignal ends once the pair is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) == 0) {
        m_notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SystemQuitRequests::readSignal);
        struct sigaction action {};
        action.sa_handler = onQuitSignal;
        sigemptyset(&action.sa_mask);
        // Interrupted system calls that can be restarted go on instead of failing with EINTR.
        action.sa_flags = SA_RESTART;
        for (const int number : handledSignals)
            ::sigaction(number, &action, nullptr);
    } else {
        ShellLog::warning(AppLogger::appCategory(), QStringLiteral("Quit signals not handled: no socket pair"));
    }
    QCoreApplication::instance()->installEventFilter(this);
}

SystemQuitRequests::~SystemQuitRequests()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
    if (!m_notifier)
        return;
    // The defaults go back before the pair is closed, so no handler writes to a descriptor that is
    // closed or already used for something else.
    for (const int number : handledSignals)
        ::signal(number, SIG_DFL);
    // Goes before the descriptor it watches is closed.
    delete m_notifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void SystemQuitRequests::readSignal()
{
    char byte = 0;
    bool received = false;
    // Empties the pair, so several signals in a row make one request; the log names the last.
    while (::read(signalPipe[1], &byte, 1) == 1)
        received = true;
    if (!received)
        return;
    ShellLog::info(AppLogger::appCategory(), QStringLiteral("Quit requested by signal %1").arg(int(byte)));
    m_quit.requestQuit();
}

bool SystemQuitRequests::eventFilter(QObject *watched, QEvent *event)
{
    // The quit path ends the event loop itself (QCoreApplication::exit), so any Quit event sent to
    // the application is a request from outside: the session manager, the platform, Qt.quit().
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        ShellLog::info(AppLogger::appCategory(), QStringLiteral("Quit requested by the session"));
        m_quit.requestQuit();
        // Returning true keeps the event from the application, whose own handling would end the
        // event loop at once.
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace mivra
