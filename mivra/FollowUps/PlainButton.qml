import QtQuick
import QtQuick.Templates as T
import Mivra.UI

// A borderless text button with an optional symbol, in the colour it is given.
T.Button {
    id: root

    property string symbol: ""
    property color color: Theme.accent
    property int textSize: 13

    hoverEnabled: true
    padding: 4
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: root.enabled ? (root.down ? 0.6 : 1) : 0.4
    Accessible.name: root.text

    contentItem: Row {
        spacing: 6
        Symbol {
            visible: root.symbol.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: root.symbol.length > 0 ? root.symbol : "circle"
            size: root.textSize
            weight: "semibold"
            color: root.color
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font.pixelSize: root.textSize
            font.weight: Font.DemiBold
            color: root.color
        }
    }

    background: Rectangle {
        radius: 6
        color: root.hovered ? Qt.alpha(root.color, 0.08) : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Qt.alpha(Theme.accent, 0.6)
    }
}
