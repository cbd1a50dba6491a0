import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.FollowUps

// The small menu of a card or row: one action and Delete.
Popover {
    id: root

    alignRight: true

    property string primaryLabel
    property string primaryIcon: ""

    signal primaryTriggered()
    signal deleteTriggered()

    padding: 4

    ColumnLayout {
        spacing: 0
        implicitWidth: 200
        width: 200
        ItemDelegate {
            Layout.fillWidth: true
            text: root.primaryLabel
            icon.width: 0
            focus: true
            contentItem: Row {
                spacing: 7
                Symbol {
                    visible: root.primaryIcon.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    name: root.primaryIcon.length > 0 ? root.primaryIcon : "circle"
                    size: 12.5
                    color: Theme.primaryText
                }
                Text { text: root.primaryLabel; font.pixelSize: 13; font.weight: Font.Medium; color: Theme.primaryText }
            }
            background: Rectangle { radius: 6; color: parent.hovered || parent.visualFocus ? Qt.alpha(Theme.accent, 0.1) : "transparent" }
            onClicked: {
                root.close()
                root.primaryTriggered()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }
        ItemDelegate {
            Layout.fillWidth: true
            //: Delete timeline menu item
            text: qsTr("Delete")
            contentItem: Row {
                spacing: 7
                Symbol { anchors.verticalCenter: parent.verticalCenter; name: "trash"; size: 12.5; color: Theme.error }
                Text { text: parent.parent.text; font.pixelSize: 13; font.weight: Font.Medium; color: Theme.error }
            }
            background: Rectangle { radius: 6; color: parent.hovered || parent.visualFocus ? Qt.alpha(Theme.error, 0.1) : "transparent" }
            onClicked: {
                root.close()
                root.deleteTriggered()
            }
        }
    }
}
