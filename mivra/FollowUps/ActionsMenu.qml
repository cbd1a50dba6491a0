import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.FollowUps

// The small menu of a card or row: one action and Delete, at least 180 wide and as wide as its
// longest label asks.
ArrowPopup {
    id: root

    property string primaryLabel
    property string primaryIcon: ""

    signal primaryTriggered()
    signal deleteTriggered()

    padding: 4
    minimumContentWidth: 180

    contentItem: ColumnLayout {
        spacing: 0
        ItemDelegate {
            objectName: "menuPrimaryEntry"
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
            objectName: "menuDeleteEntry"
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
