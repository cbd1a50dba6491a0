#include "Shell/HeldKeyEvents.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEvent>

#include <utility>

namespace mivra {

HeldKeyEvents::HeldKeyEvents(std::function<void()> then)
    : QObject(QCoreApplication::instance())
    , m_then(std::move(then))
{
    // Installed last, so asked first: before the bridge's own filter.
    QCoreApplication::instance()->installEventFilter(this);
}

HeldKeyEvents::~HeldKeyEvents()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void HeldKeyEvents::letGo(std::function<void()> then, const QString &connectionName, std::chrono::milliseconds bound)
{
    QDBusConnection bus(connectionName);
    if (!bus.isConnected() || !QCoreApplication::instance()) {
        then();
        return;
    }
    auto *keys = new HeldKeyEvents(std::move(then));
    // The registry answers the bridge's calls in the order they came; the bus keeps one sender's
    // order, and their replies reach this thread in that order too.
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(ping, int(bound.count())), keys);
    connect(watcher, &QDBusPendingCallWatcher::finished, keys, &HeldKeyEvents::answered);
}

bool HeldKeyEvents::eventFilter(QObject *watched, QEvent *event)
{
    // The window system's keys (spontaneous) go nowhere; those the bridge gives back pass.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && event->spontaneous())
        return true;
    return QObject::eventFilter(watched, event);
}

void HeldKeyEvents::answered()
{
    // Kept until the application ends: a key pressed between here and the loop's end would be
    // held again.
    if (m_then)
        std::exchange(m_then, {})();
}

} // namespace mivra
