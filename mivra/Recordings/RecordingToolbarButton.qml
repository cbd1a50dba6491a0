import QtQuick
import QtQuick.Controls
import Mivra.UI
import Mivra.Recordings

// The record button of the focused patient: a ring with a mark that tells the state (a red
// pulsing dot while recording, orange when the microphone was refused); its tooltip, also its
// accessible name, says what a click does.
AbstractButton {
    id: root

    required property PatientRecordingToolbarModel toolbar

    enabled: root.toolbar.enabled
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: 22
    implicitHeight: 22
    Accessible.name: root.toolbar.helpText
    ToolTip.visible: root.hovered || root.visualFocus
    ToolTip.delay: 600
    ToolTip.text: root.toolbar.helpText
    onClicked: root.toolbar.handleTap()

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
    }
}
