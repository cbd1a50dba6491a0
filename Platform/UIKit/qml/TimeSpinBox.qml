import QtQuick
import QtQuick.Controls
import Mivra.UI

// A two-digit stepper for an hour or a minute, drawn in the theme's colours: the style's own
// stepper took its colours from a palette a popover does not pass on (its digits sat in a
// black box in dark mode) and left the digits a sliver between two wide buttons.
SpinBox {
    id: root

    from: 0
    editable: true
    font.pixelSize: DesignSystem.fontSize.body
    implicitWidth: 96
    implicitHeight: 30
    leftPadding: root.down.indicator.width
    rightPadding: root.up.indicator.width
    topPadding: 0
    bottomPadding: 0
    textFromValue: (value) => (value < 10 ? "0" : "") + value
    valueFromText: (text) => parseInt(text, 10)

    contentItem: TextInput {
        text: root.displayText
        font: root.font
        color: root.enabled ? Theme.primaryText : Theme.tertiaryText
        selectionColor: Theme.accent
        selectedTextColor: Theme.onAccent
        horizontalAlignment: Qt.AlignHCenter
        verticalAlignment: Qt.AlignVCenter
        readOnly: !root.editable
        validator: root.validator
        inputMethodHints: Qt.ImhDigitsOnly
        selectByMouse: true
    }

    down.indicator: Rectangle {
        x: 0
        implicitWidth: 28
        implicitHeight: root.implicitHeight
        height: root.height
        radius: 6
        color: root.down.pressed ? Theme.separator : root.down.hovered ? Theme.controlBackground : "transparent"
        Symbol {
            anchors.centerIn: parent
            name: "minus"
            size: 12
            color: root.enabled ? Theme.primaryText : Theme.tertiaryText
        }
    }
    up.indicator: Rectangle {
        x: root.width - width
        implicitWidth: 28
        implicitHeight: root.implicitHeight
        height: root.height
        radius: 6
        color: root.up.pressed ? Theme.separator : root.up.hovered ? Theme.controlBackground : "transparent"
        Symbol {
            anchors.centerIn: parent
            name: "plus"
            size: 12
            color: root.enabled ? Theme.primaryText : Theme.tertiaryText
        }
    }

    background: Rectangle {
        radius: 6
        color: Theme.textBackground
        border.width: root.activeFocus ? 2 : 1
        border.color: root.activeFocus ? Theme.accent : Theme.separator
    }
}
