import QtQuick
import QtQuick.Controls
import Mivra.UI

// A one-line text field on the control surface: a rounded rectangle with a thin separator border.
TextField {
    id: root

    property real radius: 11
    property bool filled: true

    padding: 10
    font.pixelSize: 13
    color: Theme.primaryText
    placeholderTextColor: Theme.tertiaryText
    selectByMouse: true
    Accessible.name: root.placeholderText

    background: Rectangle {
        radius: root.radius
        color: root.filled ? Theme.controlBackground : "transparent"
        border.width: root.activeFocus ? 2 : 1
        border.color: root.activeFocus ? Qt.alpha(Theme.accent, 0.6) : Theme.separator
    }
}
