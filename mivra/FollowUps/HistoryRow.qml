import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.FollowUps

// A completed follow-up of the tracking history: title, "Stopped early" when it ended before its
// date, the note, the completion date and a menu to reopen or delete it.
Item {
    id: root

    required property int index
    required property string title
    required property string note
    required property bool stoppedEarly
    required property string completedText
    required property bool canOpen

    signal openRequested()
    signal reopenRequested()
    signal deleteRequested()

    implicitHeight: row.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    // Reached with Tab and opened with Return or Space, like a click.
    activeFocusOnTab: root.canOpen
    Keys.onReturnPressed: root.openRequested()
    Keys.onSpacePressed: root.openRequested()

    Rectangle {
        anchors.fill: parent
        anchors.margins: -4
        visible: root.activeFocus
        radius: 8
        color: "transparent"
        border.width: 2
        border.color: Qt.alpha(Theme.accent, 0.6)
    }

    TapHandler { enabled: root.canOpen; onTapped: root.openRequested() }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 11
        Rectangle {
            implicitWidth: 26
            implicitHeight: 26
            radius: 8
            color: Qt.alpha(Theme.accent, 0.09)
            Symbol { anchors.centerIn: parent; name: "checkmark"; size: 12; weight: "bold"; color: Theme.accent }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            RowLayout {
                spacing: 6
                Text { text: root.title; font.pixelSize: 13; font.weight: Font.DemiBold; color: Theme.primaryText }
                Rectangle {
                    visible: root.stoppedEarly
                    implicitWidth: early.implicitWidth + 12
                    implicitHeight: early.implicitHeight + 4
                    radius: 5
                    color: Qt.alpha(Theme.orange, 0.14)
                    Text {
                        id: early
                        anchors.centerIn: parent
                        //: Badge for a timeline stopped before its expected end date
                        text: qsTr("Stopped early")
                        font.pixelSize: 9
                        font.bold: true
                        color: Theme.orange
                    }
                }
            }
            Text {
                visible: root.note.length > 0
                Layout.fillWidth: true
                text: root.note
                font.pixelSize: 11
                color: Theme.secondaryText
                elide: Text.ElideRight
            }
        }
        Text { text: root.completedText; font.pixelSize: 11; color: Theme.tertiaryText }
        AbstractButton {
            id: more
            implicitWidth: 22
            implicitHeight: 22
            //: Follow-up actions menu button, read by screen readers
            Accessible.name: qsTr("Actions")
            onClicked: menu.show()
            background: Rectangle {
                radius: 11
                color: Theme.controlBackground
                border.width: more.visualFocus ? 2 : 1
                border.color: more.visualFocus ? Qt.alpha(Theme.accent, 0.6) : Theme.separator
            }
            contentItem: Item {
                Symbol { anchors.centerIn: parent; name: "ellipsis"; size: 12; weight: "bold"; color: Theme.secondaryText }
            }
            ActionsMenu {
                id: menu
                anchorItem: more
                //: Reopen timeline menu item
                primaryLabel: qsTr("Reopen")
                primaryIcon: "arrow.uturn.backward"
                onPrimaryTriggered: root.reopenRequested()
                onDeleteTriggered: root.deleteRequested()
            }
        }
    }
}
