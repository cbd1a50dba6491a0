import QtQuick
import QtQuick.Layouts
import Mivra.UI

// The placeholder of an empty or unmatched list: a symbol, a title, a description and at most one
// action, centred in the space it is given.
Item {
    id: root

    required property string symbol
    required property string title
    property string description: ""
    property string actionText: ""
    property string actionSymbol: ""
    property real titleSize: 17
    signal actionTriggered()

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(root.width - 48, 420)
        spacing: 8

        Symbol {
            Layout.alignment: Qt.AlignHCenter
            name: root.symbol
            color: Theme.secondaryText
            size: 40
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 4
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.title
            color: Theme.primaryText
            font.pixelSize: root.titleSize
            font.weight: Font.Bold
        }
        Text {
            Layout.fillWidth: true
            visible: root.description.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.description
            color: Theme.secondaryText
            font.pixelSize: 13
        }
        // Made only for a placeholder that offers an action.
        Loader {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            active: root.actionText.length > 0
            visible: active
            sourceComponent: PrimaryButton {
                text: root.actionText
                symbol: root.actionSymbol
                onClicked: root.actionTriggered()
            }
        }
    }
}
