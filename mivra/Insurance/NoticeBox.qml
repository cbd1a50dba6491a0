import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Claims

// A full-width notice of the settlement desk: a symbol and a message, then one borderless action.
Rectangle {
    id: root

    required property string symbol
    required property color symbolColor
    required property string text
    required property string actionText
    property color fill: Theme.controlBackground
    signal actionTriggered()

    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: root.fill
    border.width: 1
    border.color: Theme.separator

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        Symbol {
            Layout.alignment: Qt.AlignTop
            name: root.symbol
            color: root.symbolColor
            size: 14
        }
        Text {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: root.text
            wrapMode: Text.WordWrap
            color: Theme.primaryText
            font.pixelSize: 12
        }
        Item { Layout.minimumWidth: 8 }
        PlainTextButton {
            Layout.alignment: Qt.AlignTop
            text: root.actionText
            color: Theme.accent
            font.pixelSize: 12
            font.weight: Font.DemiBold
            onClicked: root.actionTriggered()
        }
    }
}
