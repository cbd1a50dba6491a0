import QtQuick
import QtQuick.Controls
import Mivra.UI

// A plain back button in the accent colour: the "chevron.left" symbol and its text, bold 13.
AbstractButton {
    id: root

    hoverEnabled: true
    padding: 2
    Accessible.name: root.text
    focusPolicy: Qt.StrongFocus
    opacity: root.down ? 0.7 : 1

    contentItem: Row {
        spacing: 4
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.left"
            weight: "bold"
            size: 13
            color: Theme.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font.pixelSize: 13
            font.bold: true
            color: Theme.accent
        }
    }
    background: Rectangle {
        radius: 4
        color: "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Theme.accent
    }
}
