#pragma once

#include <QColor>

namespace mivra {

// The colours of one scheme. The named colours (red ... purple) are the standard colours of
// status and of text in notes; error, warning and success are red, orange and green.
struct ThemeColors {
    QColor accent;
    QColor onAccent;
    QColor red;
    QColor orange;
    QColor green;
    QColor blue;
    QColor purple;
    QColor windowBackground;
    QColor controlBackground;
    QColor textBackground;
    QColor separator;
    QColor primaryText;
    QColor secondaryText;
    QColor tertiaryText;

    static ThemeColors light();
    static ThemeColors dark();

    bool operator==(const ThemeColors &) const = default;
};

} // namespace mivra
