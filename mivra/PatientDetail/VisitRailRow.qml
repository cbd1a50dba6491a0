import QtQuick
import QtQuick.Controls
import Mivra.UI
import Mivra.PatientDetail

// One visit in the visit editor's rail: its type, its date with the time (or "draft"), a check
// mark once a claim was generated. The open visit is tinted and does nothing when clicked.
AbstractButton {
    id: root

    required property string typeName
    required property string railDate
    required property bool isOpen
    required property string claimState

    signal opened()

    implicitHeight: lines.implicitHeight + 18
    Accessible.name: root.typeName + ", " + root.railDate
    onClicked: if (!root.isOpen) root.opened()

    background: Rectangle {
        radius: 10
        color: root.isOpen ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.09) : "transparent"
        border.width: root.isOpen ? 1 : 0
        border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
    }

    Column {
        id: lines
        x: 10
        y: 9
        width: root.width - 20
        spacing: 2
        Row {
            spacing: 7
            Rectangle {
                visible: root.isOpen
                width: 6
                height: 6
                radius: 3
                color: Theme.accent
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: root.typeName
                font.pixelSize: 13
                font.weight: root.isOpen ? Font.Bold : Font.DemiBold
                color: Theme.primaryText
                elide: Text.ElideRight
                width: Math.min(implicitWidth, lines.width - 13)
            }
        }
        Row {
            leftPadding: root.isOpen ? 13 : 0
            spacing: 4
            Text {
                text: root.railDate
                font.pixelSize: 11
                color: root.isOpen ? Theme.accent : Theme.secondaryText
            }
            Symbol {
                visible: root.claimState === "generated"
                name: "checkmark.circle.fill"
                size: 9
                color: root.isOpen ? Theme.accent : Theme.secondaryText
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
