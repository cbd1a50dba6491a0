import QtQuick
import QtQuick.Controls
import Mivra.UI

// A drop-down choice in the theme's colours, light or dark: the control fill with a hairline
// border like SettingsTextField, and its list on the window's background.
ComboBox {
    id: root

    font.pixelSize: 13
    // The controls' own palette does not follow the application's: the list and its rows read these.
    palette.button: Theme.controlBackground
    palette.buttonText: Theme.primaryText
    palette.text: Theme.primaryText
    palette.window: Theme.windowBackground
    palette.base: Theme.controlBackground
    palette.light: Theme.controlBackground
    palette.midlight: Theme.separator
    palette.mid: Theme.separator
    palette.dark: Theme.secondaryText
    palette.highlight: Theme.accent
    palette.highlightedText: Theme.onAccent

    // A click beside the open list only closes it, as with every menu of the application: the
    // list is modal without a dimmer, so the press reaches nothing under it (the box itself too:
    // a press on it closes the list).
    popup.modal: true
    popup.dim: false
    popup.closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // The list's rows do not inherit the palette above: without their own colours the current row
    // is drawn white on near-white in either scheme.
    delegate: ItemDelegate {
        required property var model
        required property var modelData
        required property int index

        width: ListView.view.width
        text: root.textRole ? (Array.isArray(root.model) ? modelData[root.textRole] : model[root.textRole]) : modelData
        font.pixelSize: root.font.pixelSize
        font.weight: root.currentIndex === index ? Font.DemiBold : Font.Normal
        highlighted: root.highlightedIndex === index
        hoverEnabled: root.hoverEnabled
        palette.text: Theme.primaryText
        palette.highlightedText: Theme.onAccent
        palette.light: Theme.accent
        palette.midlight: Theme.accent
    }

    background: Rectangle {
        implicitWidth: 140
        implicitHeight: 32
        radius: 8
        color: root.down ? Theme.separator : Theme.controlBackground
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Theme.accent : Theme.separator
    }
}
