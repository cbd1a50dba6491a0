import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Claims

// A full-width notice of the settlement desk: a symbol and a message, then one borderless action;
// in a box too narrow for the message beside the action (a narrow window), the action goes under
// the message, so the message keeps a readable width.
Rectangle {
    id: root

    required property string symbol
    required property color symbolColor
    required property string text
    required property string actionText
    property color fill: Theme.controlBackground
    signal actionTriggered()

    // The box's own width comes from the layout that holds it; the rest is the margins, the
    // symbol and the spacing beside the action.
    readonly property bool stacked: root.width > 0
        && root.width - 2 * row.anchors.margins - glyph.size - 3 * row.columnSpacing - spacer.Layout.minimumWidth
           - action.implicitWidth < 160

    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: root.fill
    border.width: 1
    border.color: Theme.separator

    GridLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        columnSpacing: 8
        rowSpacing: 6

        Symbol {
            id: glyph
            Layout.row: 0
            Layout.column: 0
            Layout.alignment: Qt.AlignTop
            name: root.symbol
            color: root.symbolColor
            size: 14
        }
        Text {
            Layout.row: 0
            Layout.column: 1
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: root.text
            wrapMode: Text.WordWrap
            color: Theme.primaryText
            font.pixelSize: 12
        }
        Item {
            id: spacer
            Layout.row: 0
            Layout.column: 2
            Layout.minimumWidth: 8
            visible: !root.stacked
        }
        PlainTextButton {
            id: action
            Layout.row: root.stacked ? 1 : 0
            Layout.column: root.stacked ? 1 : 3
            Layout.alignment: Qt.AlignTop
            text: root.actionText
            color: Theme.accent
            font.pixelSize: 12
            font.weight: Font.DemiBold
            onClicked: root.actionTriggered()
        }
    }
}
