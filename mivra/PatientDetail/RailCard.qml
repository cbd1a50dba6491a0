import QtQuick
import QtQuick.Layouts
import Mivra.UI
import Mivra.PatientDetail

// A card of the patient's rail: a titled box with its content and one action at the bottom.
PlainCard {
    id: root

    required property string title
    required property string symbol
    required property string actionText
    default property alias content: body.data

    signal actionTriggered()

    cornerRadius: 14
    implicitHeight: layout.implicitHeight + 28

    ColumnLayout {
        id: layout
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
        spacing: 8

        RowLayout {
            spacing: 6
            Symbol { name: root.symbol; size: 14; color: Theme.accent }
            Text {
                text: root.title
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
        }
        ColumnLayout {
            id: body
            Layout.fillWidth: true
            spacing: 4
        }
        Text {
            text: root.actionText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.accent
            Accessible.role: Accessible.Button
            Accessible.name: text
            TapHandler { onTapped: root.actionTriggered() }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
    }
}
