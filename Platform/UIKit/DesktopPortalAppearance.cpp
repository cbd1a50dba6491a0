/*
 * Asks the desktop portal over D-Bus for the colour scheme and the animation setting and keeps
 * both answers up to date. The constructor subscribes to changes and then starts two asynchronous
 * reads. Replies and change signals both end in apply(), which alone writes the two cached answers
 * and emits changed(). Until a reply arrives the answers are empty, so users of the class have to
 * listen for changed() as well as read.
 */
#include "UIKit/DesktopPortalAppearance.h"
#include "Infrastructure/LogCategories.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace mivra {

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");

// Unwraps the variants D-Bus nests around a setting's value.
QVariant unwrap(QVariant value)
{
    // Peels one layer each time round: a variant holding a variant holding 1 ends as the plain 1.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    // Qt leaves types it has not demarshalled as a QDBusArgument. A variant in there is opened and
    // unwrapped again; anything else is returned as it is and then fails the callers' type checks.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::VariantType)
            return unwrap(qdbus_cast<QDBusVariant>(argument).variant());
    }
    return value;
}

} // namespace

DesktopPortalAppearance::DesktopPortalAppearance(QDBusConnection bus, const QString &service, QObject *parent)
    : DesktopAppearance(parent)
    , m_bus(std::move(bus))
    , m_service(service)
{
    if (!m_bus.isConnected())
        return;
    // Qt D-Bus finds the slot's parameter types by name, and Qt registers the name of
    // QDBusVariant only once a variant has crossed a bus; at start-up none has, and connect()
    // failed without a word: the desktop's changes never reached the app.
    qRegisterMetaType<QDBusVariant>();
    // Subscribed before the reads start, so a change made while they are under way is not missed.
    if (!m_bus.connect(m_service, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                       SLOT(onSettingChanged(QString, QString, QDBusVariant))))
        qCWarning(lcUIKit) << "The desktop's appearance changes cannot be followed:" << m_bus.lastError().message();
    read(appearanceGroup, colorSchemeKey, QStringLiteral("ReadOne"));
    read(interfaceGroup, animationsKey, QStringLiteral("ReadOne"));
}

std::optional<bool> DesktopPortalAppearance::prefersDarkFromValue(const QVariant &value)
{
    const QVariant plain = unwrap(value);
    bool ok = false;
    const uint scheme = plain.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    // 0 and numbers above 2 both end here, so an unknown scheme counts as no preference and not as
    // light.
    return std::nullopt;
}

std::optional<bool> DesktopPortalAppearance::booleanFromValue(const QVariant &value)
{
    const QVariant plain = unwrap(value);
    // Checks the type instead of calling toBool() at once, because QVariant would turn numbers and
    // text into a boolean as well: the text "yes" would become true.
    if (plain.userType() != QMetaType::Bool)
        return std::nullopt;
    return plain.toBool();
}

void DesktopPortalAppearance::read(const QString &group, const QString &key, const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, portalPath, settingsInterface, method);
    call << group << key;
    // The watcher is a child of this object, so destroying the object also drops a pending reply
    // and the lambda does not run on a dead object.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, group, key, method](QDBusPendingCallWatcher *w) {
        // Deferred, because the watcher is still emitting its signal and is read on the next line.
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            apply(group, key, reply.arguments().constFirst());
        } else if (method == QLatin1String("ReadOne")
                   && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
            // Portals before version 2 only have Read.
            read(group, key, QStringLiteral("Read"));
        }
    });
}

void DesktopPortalAppearance::onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    // The signal reports settings of other groups too; apply() ignores what it does not know.
    apply(group, key, value.variant());
}

void DesktopPortalAppearance::apply(const QString &group, const QString &key, const QVariant &value)
{
    if (group == appearanceGroup && key == colorSchemeKey) {
        const auto prefersDark = prefersDarkFromValue(value);
        // Compares optionals, so empty equals empty: a first answer of "no preference" emits
        // nothing, while going from dark to no preference does.
        if (prefersDark == m_prefersDark)
            return;
        // Stored before the signal, so a listener that calls prefersDark() from its slot gets the
        // new value.
        m_prefersDark = prefersDark;
        emit changed();
    } else if (group == interfaceGroup && key == animationsKey) {
        const auto enabled = booleanFromValue(value);
        if (enabled == m_animationsEnabled)
            return;
        m_animationsEnabled = enabled;
        emit changed();
    }
}

} // namespace mivra
