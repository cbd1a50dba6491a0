import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// The bar above a screen: its title and, at the trailing end, its one primary action.
Rectangle {
    id: root

    required property string title
    property string actionText: ""
    property string actionSymbol: "plus"
    property string actionHelp: ""
    signal actionTriggered()

    implicitHeight: 52
    color: Theme.windowBackground

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 16
        spacing: 12

        Text {
            Layout.fillWidth: true
            text: root.title
            color: Theme.primaryText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        SecondaryButton {
            visible: root.actionText.length > 0
            text: root.actionText
            symbol: root.actionSymbol
            topPadding: 6
            bottomPadding: 6
            ToolTip.visible: hovered && root.actionHelp.length > 0
            ToolTip.delay: 600
            ToolTip.text: root.actionHelp
            onClicked: root.actionTriggered()
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.separator
    }
}
