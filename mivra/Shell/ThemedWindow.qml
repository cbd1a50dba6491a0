import QtQuick
import QtQuick.Controls
import Mivra.UI

// A window of the application: the theme's background, and the theme's colours as the palette
// that the controls, menus and popups inside it draw with, in light and dark alike.
ApplicationWindow {
    id: root

    // The room the screen leaves to windows (its panels excluded), in the window's scaled pixels:
    // what a window's opening and least sizes are fitted into (WindowFit).
    readonly property rect availableArea: WindowFit.availableArea(root)

    color: Theme.windowBackground

    FocusFrame {
        window: root
    }

    palette {
        window: Theme.windowBackground
        windowText: Theme.primaryText
        base: Theme.textBackground
        alternateBase: Theme.controlBackground
        text: Theme.primaryText
        placeholderText: Theme.tertiaryText
        button: Theme.controlBackground
        buttonText: Theme.primaryText
        highlight: Theme.accent
        highlightedText: Theme.onAccent
        link: Theme.accent
        mid: Theme.separator
        dark: Theme.secondaryText
        light: Theme.controlBackground
        toolTipBase: Theme.controlBackground
        toolTipText: Theme.primaryText
    }
}
