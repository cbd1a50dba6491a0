#pragma once

#include "UIKit/DesktopAppearance.h"

#include <QDBusConnection>
#include <QString>
#include <QVariant>

class QDBusVariant;

namespace mivra {

// The desktop's appearance as the XDG desktop portal's Settings interface reports it:
// "org.freedesktop.appearance" "color-scheme" (1 prefers dark, 2 prefers light, 0 no preference)
// and "org.gnome.desktop.interface" "enable-animations". Both are read once without blocking
// (ReadOne, or the older Read where the portal lacks it) and followed through SettingChanged.
// Without a session bus or portal both stay unknown. GUI thread.
class DesktopPortalAppearance : public DesktopAppearance
{
    Q_OBJECT
public:
    explicit DesktopPortalAppearance(QDBusConnection bus = QDBusConnection::sessionBus(),
                                     const QString &service = QStringLiteral("org.freedesktop.portal.Desktop"),
                                     QObject *parent = nullptr);

    std::optional<bool> prefersDark() const override { return m_prefersDark; }
    std::optional<bool> animationsEnabled() const override { return m_animationsEnabled; }

    // The portal's colour-scheme value as a preference; nothing for "no preference" or junk.
    // Read answers a variant inside a variant; both forms are taken.
    static std::optional<bool> prefersDarkFromValue(const QVariant &value);
    static std::optional<bool> booleanFromValue(const QVariant &value);

private slots:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void read(const QString &group, const QString &key, const QString &method);
    void apply(const QString &group, const QString &key, const QVariant &value);

    QDBusConnection m_bus;
    QString m_service;
    std::optional<bool> m_prefersDark;
    std::optional<bool> m_animationsEnabled;
};

} // namespace mivra
