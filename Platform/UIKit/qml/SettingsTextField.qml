import QtQuick
import QtQuick.Controls
import Mivra.UI

// A single-line field on the control fill with a hairline border; `monospaced` changes only the
// typeface.
TextField {
    id: root

    property bool monospaced: false

    font.pixelSize: 13
    font.family: root.monospaced ? "monospace" : Qt.application.font.family
    leftPadding: 11
    rightPadding: 11
    topPadding: 7
    bottomPadding: 7
    color: Theme.primaryText
    placeholderTextColor: Theme.tertiaryText
    selectByMouse: true
    Accessible.name: root.placeholderText
    background: Rectangle {
        radius: 8
        color: Theme.controlBackground
        border.width: 1
        border.color: root.activeFocus ? Theme.accent : Theme.separator
    }
}
