#pragma once

#include "UIKit/ThemeColors.h"

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace mivra {

class DesktopAppearance;

// The colours of the light or dark scheme and the reduce-motion setting. The scheme follows the
// desktop (its portal preference, else the lightness of the palette the application started with)
// unless the doctor's appearance setting picks one. Reduce motion is on when the desktop turned
// animations off. GUI thread; QML reaches the one instance as the singleton Theme.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Appearance appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(bool dark READ isDark NOTIFY colorsChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY colorsChanged)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY colorsChanged)
    Q_PROPERTY(QColor error READ red NOTIFY colorsChanged)
    Q_PROPERTY(QColor warning READ orange NOTIFY colorsChanged)
    Q_PROPERTY(QColor success READ green NOTIFY colorsChanged)
    Q_PROPERTY(QColor red READ red NOTIFY colorsChanged)
    Q_PROPERTY(QColor orange READ orange NOTIFY colorsChanged)
    Q_PROPERTY(QColor green READ green NOTIFY colorsChanged)
    Q_PROPERTY(QColor blue READ blue NOTIFY colorsChanged)
    Q_PROPERTY(QColor purple READ purple NOTIFY colorsChanged)
    Q_PROPERTY(QColor windowBackground READ windowBackground NOTIFY colorsChanged)
    Q_PROPERTY(QColor controlBackground READ controlBackground NOTIFY colorsChanged)
    Q_PROPERTY(QColor textBackground READ textBackground NOTIFY colorsChanged)
    Q_PROPERTY(QColor separator READ separator NOTIFY colorsChanged)
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY colorsChanged)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY colorsChanged)
    Q_PROPERTY(QColor tertiaryText READ tertiaryText NOTIFY colorsChanged)
public:
    // The doctor's choice; System follows the desktop.
    enum Appearance { System, Light, Dark };
    Q_ENUM(Appearance)

    // desktop: where the desktop's preferences come from; paletteLooksDark: the fallback when the
    // desktop states no colour scheme.
    Theme(std::unique_ptr<DesktopAppearance> desktop, bool paletteLooksDark, QObject *parent = nullptr);
    ~Theme() override;

    // The application's theme, made on first use over the desktop portal.
    static Theme *instance();
    static Theme *create(QQmlEngine *, QJSEngine *);

    // The stored setting's text ("system", "light", "dark"); nothing for other text.
    static std::optional<Appearance> appearanceFromText(const QString &text);

    Appearance appearance() const { return m_appearance; }
    void setAppearance(Appearance appearance);
    bool isDark() const { return m_dark; }
    bool reduceMotion() const { return m_reduceMotion; }
    const ThemeColors &colors() const { return m_colors; }

    QColor accent() const { return m_colors.accent; }
    QColor onAccent() const { return m_colors.onAccent; }
    QColor red() const { return m_colors.red; }
    QColor orange() const { return m_colors.orange; }
    QColor green() const { return m_colors.green; }
    QColor blue() const { return m_colors.blue; }
    QColor purple() const { return m_colors.purple; }
    QColor windowBackground() const { return m_colors.windowBackground; }
    QColor controlBackground() const { return m_colors.controlBackground; }
    QColor textBackground() const { return m_colors.textBackground; }
    QColor separator() const { return m_colors.separator; }
    QColor primaryText() const { return m_colors.primaryText; }
    QColor secondaryText() const { return m_colors.secondaryText; }
    QColor tertiaryText() const { return m_colors.tertiaryText; }

    // The scheme as a widget palette, for the controls' Basic style.
    QPalette palette() const;
    // Keeps the application palette in step with the scheme from now on.
    void applyToApplication();

signals:
    void appearanceChanged();
    void colorsChanged();
    void reduceMotionChanged();

private:
    void update();

    std::unique_ptr<DesktopAppearance> m_desktop;
    bool m_paletteLooksDark;
    Appearance m_appearance = System;
    bool m_dark = false;
    bool m_reduceMotion = false;
    bool m_drivesApplication = false;
    ThemeColors m_colors = ThemeColors::light();
};

} // namespace mivra
