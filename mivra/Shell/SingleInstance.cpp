/*
 * Holds both ends of a hand-over on D-Bus. The copy that stays calls exportOn, and its Activate
 * slot turns an incoming call into the activated signal. A later launch uses the static
 * activateRunning, which blocks its thread between tries and while waiting for a reply.
 */
#include "Shell/SingleInstance.h"

#include "DBus/ShortcutsDBusService.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QThread>

namespace mivra {

namespace {

const QString interfaceName = QStringLiteral("org.freedesktop.Application");

// The application's one name on the bus, shared with its shortcuts.
QString serviceName()
{
    return ShortcutsDBusService::serviceName();
}

} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
}

bool SingleInstance::exportOn(QDBusConnection connection)
{
    if (!connection.isConnected())
        return false;
    // The object goes up before the name, so a caller that finds the name owned also finds
    // something to answer it.
    if (!connection.registerObject(objectPath(), this, QDBusConnection::ExportScriptableSlots))
        return false;
    if (!connection.registerService(serviceName())) {
        // Without the name the export is taken back, so a failed call leaves nothing behind.
        connection.unregisterObject(objectPath());
        return false;
    }
    m_connection = connection;
    m_exported = true;
    return true;
}

void SingleInstance::withdraw()
{
    if (!m_exported)
        return;
    m_exported = false;
    // The reverse of exportOn: the name goes first, so it never points at a missing object.
    m_connection.unregisterService(serviceName());
    m_connection.unregisterObject(objectPath());
}

bool SingleInstance::activateRunning(QDBusConnection connection, std::chrono::milliseconds patience)
{
    if (!connection.isConnected())
        return false;
    const QDeadlineTimer deadline(patience);
    for (;;) {
        QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName,
                                                           QStringLiteral("Activate"));
        call.setArguments({QVariantMap()});
        // Never started by the bus: only a copy that is running answers.
        call.setAutoStartService(false);
        // The deadline is checked only after a try. Even zero patience makes one call, and a reply
        // that never comes can hold the last one for 5 seconds more.
        const QDBusMessage reply = connection.call(call, QDBus::Block, 5000);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
}

void SingleInstance::Activate(const QVariantMap &platformData)
{
    Q_UNUSED(platformData);
    Q_EMIT activated();
}

} // namespace mivra
