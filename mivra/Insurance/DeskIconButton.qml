import QtQuick
import QtQuick.Controls
import Mivra.UI

// A borderless button that shows only its symbol; its text is the spoken label and the tooltip.
AbstractButton {
    id: root

    required property string symbol

    implicitWidth: 28
    implicitHeight: 28
    hoverEnabled: true
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.text
    ToolTip.text: root.text
    ToolTip.visible: root.hovered
    ToolTip.delay: 500
    Keys.onReturnPressed: root.clicked()

    contentItem: Item {
        Symbol {
            anchors.centerIn: parent
            name: root.symbol
            size: 14
            weight: "semibold"
            color: Theme.secondaryText
        }
    }
    background: Rectangle {
        radius: 6
        color: "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Qt.alpha(Theme.accent, 0.6)
        HoverHighlight { anchors.fill: parent; radius: 6 }
    }
}
