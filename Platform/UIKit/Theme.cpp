/*
 * Works out whether the scheme is dark and whether motion is reduced, and tells QML when either
 * changes. Both answers come from update, which runs at construction, when the desktop reports a
 * change and when the appearance setting changes. It compares them with the stored state and
 * signals only real differences. Once applyToApplication has been called, a scheme change also
 * replaces the application palette.
 */
#include "UIKit/Theme.h"

#include "UIKit/DesktopAppearance.h"
#include "UIKit/DesktopPortalAppearance.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QPalette>

namespace mivra {

Theme::Theme(std::unique_ptr<DesktopAppearance> desktop, bool paletteLooksDark, QObject *parent)
    : QObject(parent)
    , m_desktop(std::move(desktop))
    , m_paletteLooksDark(paletteLooksDark)
{
    if (m_desktop)
        connect(m_desktop.get(), &DesktopAppearance::changed, this, &Theme::update);
    update();
}

Theme::~Theme() = default;

Theme *Theme::instance()
{
    // Made once, on the first call, which needs the QGuiApplication to exist: its palette is read
    // and it becomes the parent.
    static Theme *theme = [] {
        // Read before any palette of ours is applied: the desktop's own palette.
        const bool paletteLooksDark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
        return new Theme(std::make_unique<DesktopPortalAppearance>(), paletteLooksDark, qApp);
    }();
    return theme;
}

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    Theme *theme = instance();
    // Without this the QML engine would take the shared instance as its own and delete it with
    // itself.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

std::optional<Theme::Appearance> Theme::appearanceFromText(const QString &text)
{
    if (text == QLatin1String("system"))
        return System;
    if (text == QLatin1String("light"))
        return Light;
    if (text == QLatin1String("dark"))
        return Dark;
    return std::nullopt;
}

void Theme::setAppearance(Appearance appearance)
{
    if (appearance == m_appearance)
        return;
    // Stored before update, which reads it. Handlers of appearanceChanged still see the old
    // colours; colorsChanged follows if the scheme differs.
    m_appearance = appearance;
    emit appearanceChanged();
    update();
}

void Theme::update()
{
    bool dark = m_appearance == Dark;
    if (m_appearance == System) {
        const auto prefersDark = m_desktop ? m_desktop->prefersDark() : std::nullopt;
        // With System chosen, no stated preference and a dark starting palette, the scheme is
        // dark.
        dark = prefersDark.value_or(m_paletteLooksDark);
    }
    // The members start as the light scheme, so a light result at construction needs no change.
    if (dark != m_dark) {
        m_dark = dark;
        // Colours and palette are in place before the signal, so its handlers read the new scheme.
        m_colors = dark ? ThemeColors::dark() : ThemeColors::light();
        if (m_drivesApplication)
            QGuiApplication::setPalette(palette());
        emit colorsChanged();
    }
    const auto animations = m_desktop ? m_desktop->animationsEnabled() : std::nullopt;
    // A desktop that says nothing about animations counts as having them on.
    const bool reduceMotion = !animations.value_or(true);
    if (reduceMotion != m_reduceMotion) {
        m_reduceMotion = reduceMotion;
        emit reduceMotionChanged();
    }
}

QPalette Theme::palette() const
{
    QPalette palette;
    palette.setColor(QPalette::Window, m_colors.windowBackground);
    palette.setColor(QPalette::WindowText, m_colors.primaryText);
    palette.setColor(QPalette::Base, m_colors.textBackground);
    palette.setColor(QPalette::AlternateBase, m_colors.controlBackground);
    palette.setColor(QPalette::Text, m_colors.primaryText);
    palette.setColor(QPalette::PlaceholderText, m_colors.tertiaryText);
    palette.setColor(QPalette::Button, m_colors.controlBackground);
    palette.setColor(QPalette::ButtonText, m_colors.primaryText);
    palette.setColor(QPalette::Highlight, m_colors.accent);
    palette.setColor(QPalette::HighlightedText, m_colors.onAccent);
    palette.setColor(QPalette::Link, m_colors.accent);
    palette.setColor(QPalette::Mid, m_colors.separator);
    palette.setColor(QPalette::Dark, m_colors.secondaryText);
    palette.setColor(QPalette::Light, m_colors.controlBackground);
    palette.setColor(QPalette::ToolTipBase, m_colors.controlBackground);
    palette.setColor(QPalette::ToolTipText, m_colors.primaryText);
    // The calls above set a role for all colour groups, so these Disabled ones must come after
    // them or be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::Text, m_colors.tertiaryText);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, m_colors.tertiaryText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, m_colors.tertiaryText);
    return palette;
}

void Theme::applyToApplication()
{
    m_drivesApplication = true;
    // Applied here as well, since update sets the palette only when the scheme changes.
    QGuiApplication::setPalette(palette());
}

} // namespace mivra
