import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.FollowUps

// An active follow-up of the tracking history: title, ACTIVE badge with its menu, progress (or
// the note), and the next date. A click elsewhere opens its detail.
Rectangle {
    id: root

    required property int index
    required property string title
    required property bool hasProgress
    required property real progress
    required property string progressLabel
    required property string percentText
    required property string note
    required property string nextText
    required property string primaryLabel
    required property bool canOpen

    signal openRequested()
    signal completeRequested()
    signal deleteRequested()

    implicitHeight: column.implicitHeight + 26
    radius: 14
    color: Theme.controlBackground
    border.width: root.activeFocus ? 2 : 1
    border.color: Qt.alpha(Theme.accent, root.activeFocus ? 0.6 : 0.26)
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    // Reached with Tab and opened with Return or Space, like a click.
    activeFocusOnTab: root.canOpen
    Keys.onReturnPressed: root.openRequested()
    Keys.onSpacePressed: root.openRequested()

    TapHandler { enabled: root.canOpen; onTapped: root.openRequested() }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 13
        anchors.bottomMargin: 13
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Text { text: root.title; font.pixelSize: 14; font.bold: true; color: Theme.primaryText }
            Item { Layout.fillWidth: true }
            AbstractButton {
                id: badge
                objectName: "activeBadge"
                padding: 0
                leftPadding: 8
                rightPadding: 8
                topPadding: 2
                bottomPadding: 2
                //: Active status badge
                text: qsTr("ACTIVE")
                Accessible.name: text
                onClicked: menu.show()
                contentItem: Text { text: badge.text; font.pixelSize: 10; font.bold: true; color: Theme.onAccent }
                background: Rectangle {
                    radius: 6
                    color: Theme.accent
                    border.width: badge.visualFocus ? 2 : 0
                    border.color: Theme.primaryText
                }
                ActionsMenu {
                    id: menu
                    anchorItem: badge
                    primaryLabel: root.primaryLabel
                    onPrimaryTriggered: root.completeRequested()
                    onDeleteTriggered: root.deleteRequested()
                }
            }
        }
        ColumnLayout {
            visible: root.hasProgress
            Layout.fillWidth: true
            spacing: 5
            RowLayout {
                Layout.fillWidth: true
                Text { text: root.progressLabel; font.pixelSize: 12; color: Theme.secondaryText }
                Item { Layout.fillWidth: true }
                Text { text: root.percentText; font.pixelSize: 12; color: Theme.secondaryText }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 6
                radius: 3
                color: Qt.alpha(Theme.accent, 0.16)
                Rectangle { width: parent.width * root.progress; height: parent.height; radius: 3; color: Theme.accent }
            }
        }
        Text {
            visible: !root.hasProgress && root.note.length > 0
            Layout.fillWidth: true
            text: root.note
            font.pixelSize: 12
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
        }
        Text {
            visible: root.nextText.length > 0
            text: root.nextText
            font.pixelSize: 12
            color: Theme.secondaryText
        }
    }
}
