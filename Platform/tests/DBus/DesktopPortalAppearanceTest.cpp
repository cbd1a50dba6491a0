// The desktop's light or dark preference and its animations switch, read from the desktop portal
// at start and followed while the app runs, against a portal of the test's own on a private
// session bus. The test runs in a program of its own that, like the app at its start, has sent no
// D-Bus variant before the appearance connects.
#include "UIKit/DesktopPortalAppearance.h"

#include "PrivateSessionBus.h"
#include "Waiting.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <gtest/gtest.h>

namespace mivra {
namespace {

// The portal's Settings interface as a desktop serves it, on a connection of its own: it answers
// ReadOne from its values and says SettingChanged when one changes.
class FakeSettingsPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
    QVariantMap values{{QStringLiteral("org.freedesktop.appearance color-scheme"), 1u},
                       {QStringLiteral("org.gnome.desktop.interface enable-animations"), true}};

    bool serve()
    {
        return bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this, QDBusConnection::ExportAllSlots)
               && bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    void change(const QString &group, const QString &key, const QVariant &value)
    {
        values.insert(group + QLatin1Char(' ') + key, value);
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        ASSERT_TRUE(bus.send(signal));
    }

public slots:
    QDBusVariant ReadOne(const QString &group, const QString &key)
    {
        return QDBusVariant(values.value(group + QLatin1Char(' ') + key));
    }
};

// Dark at start; then the desktop turns light, its animations off, and states no preference: each
// reaches the app as it happens.
TEST(DesktopPortalAppearanceTest, FollowsTheDesktopsChangesAsTheyHappen)
{
    if (!test::onPrivateSessionBus())
        return;
    FakeSettingsPortal portal;
    ASSERT_TRUE(portal.serve());
    DesktopPortalAppearance desktop;
    ASSERT_TRUE(test::waitUntil([&] { return desktop.prefersDark() == true && desktop.animationsEnabled() == true; }))
        << "the start's preferences";

    portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2u);
    ASSERT_TRUE(test::waitUntil([&] { return desktop.prefersDark() == false; })) << "light";
    portal.change(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), false);
    EXPECT_TRUE(test::waitUntil([&] { return desktop.animationsEnabled() == false; })) << "animations off";
    portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 0u);
    EXPECT_TRUE(test::waitUntil([&] { return !desktop.prefersDark().has_value(); })) << "no preference";
}

} // namespace
} // namespace mivra

#include "DesktopPortalAppearanceTest.moc"
