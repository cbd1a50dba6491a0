import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Recordings

// The record button of the focused patient: a ring with a mark that tells the state (a red
// pulsing dot while recording, orange when the last start found no microphone or could not start
// it); its tooltip, also its accessible name, says what a click does. A small warning sign, and a
// second line of the tooltip, tell while recordings wait for a transcription model. When a click
// recorded nothing, a card under the button says why until the doctor closes it (its close button
// or Escape) or clicks again.
AbstractButton {
    id: root

    required property PatientRecordingToolbarModel toolbar

    enabled: root.toolbar.enabled
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: 22
    implicitHeight: 22
    Accessible.name: root.toolbar.helpText
    Accessible.description: root.toolbar.modelWarning
    onClicked: root.toolbar.handleTap()
    // Escape closes the card of why nothing was recorded, as it closes a popover; with no card it
    // goes on to the screen.
    Keys.onEscapePressed: (event) => {
        if (root.toolbar.notice.length > 0)
            root.toolbar.dismissNotice()
        else
            event.accepted = false
    }

    // A tooltip of its own, bound to the model: the shared attached one keeps the text it had
    // when it was asked to show, so a click that changes the state left it stale.
    ToolTip {
        objectName: "recordButtonToolTip"
        visible: root.hovered || root.visualFocus
        delay: 600
        text: root.toolbar.modelWarning.length > 0 ? root.toolbar.helpText + "\n" + root.toolbar.modelWarning
                                                   : root.toolbar.helpText
    }

    Rectangle {
        objectName: "recordNotice"
        visible: root.toolbar.notice.length > 0
        anchors.top: parent.bottom
        anchors.topMargin: 6
        anchors.right: parent.right
        width: 300
        height: noticeRow.implicitHeight + 20
        radius: 8
        color: Theme.windowBackground
        border.width: 1
        border.color: Qt.rgba(Theme.orange.r, Theme.orange.g, Theme.orange.b, 0.6)
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.toolbar.notice

        RowLayout {
            id: noticeRow
            anchors.fill: parent
            anchors.margins: 10
            spacing: 8
            Symbol {
                Layout.alignment: Qt.AlignTop
                name: "exclamationmark.triangle.fill"
                size: 13
                color: Theme.orange
            }
            Text {
                objectName: "recordNoticeText"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                color: Theme.primaryText
                text: root.toolbar.notice
            }
            AbstractButton {
                objectName: "recordNoticeClose"
                Layout.alignment: Qt.AlignTop
                implicitWidth: 18
                implicitHeight: 18
                focusPolicy: Qt.StrongFocus
                //: Closes the note beside the record button that says why nothing was recorded
                Accessible.name: qsTr("Close")
                contentItem: Symbol { name: "xmark.circle.fill"; size: 16; color: Theme.secondaryText }
                onClicked: root.toolbar.dismissNotice()
            }
        }
    }

    background: Rectangle {
        radius: 6
        color: root.hovered ? Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, 0.06) : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Theme.accent
    }

    contentItem: Item {
        Rectangle {
            anchors.centerIn: parent
            width: 16
            height: 16
            radius: 8
            color: "transparent"
            border.width: 1.5
            border.color: Theme.secondaryText
        }
        Rectangle {
            id: mark
            anchors.centerIn: parent
            width: 8
            height: 8
            radius: 4
            color: root.toolbar.indicator === "recording" ? Theme.red
                 : root.toolbar.indicator === "microphone" ? Theme.orange : Theme.secondaryText
            SequentialAnimation on opacity {
                running: root.toolbar.indicator === "recording" && !Theme.reduceMotion
                loops: Animation.Infinite
                onRunningChanged: if (!running) mark.opacity = 1
                NumberAnimation { from: 1; to: 0.35; duration: 700; easing.type: Easing.InOutQuad }
                NumberAnimation { from: 0.35; to: 1; duration: 700; easing.type: Easing.InOutQuad }
            }
        }
        Symbol {
            objectName: "modelWarningBadge"
            anchors.right: parent.right
            anchors.top: parent.top
            visible: root.toolbar.modelWarning.length > 0
            name: "exclamationmark.triangle.fill"
            size: 9
            color: Theme.orange
        }
    }
}
