import QtQuick
import QtQuick.Controls
import Mivra.UI
import Mivra.Recordings

// The record button of the focused patient: a ring with a mark that tells the state (a red
// pulsing dot while recording, orange when the last start found no microphone or could not start
// it); its tooltip, also its accessible name, says what a click does. A small warning sign, and a
// second line of the tooltip, tell while recordings wait for a transcription model.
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

    // A tooltip of its own, bound to the model: the shared attached one keeps the text it had
    // when it was asked to show, so a click that changes the state left it stale.
    ToolTip {
        objectName: "recordButtonToolTip"
        visible: root.hovered || root.visualFocus
        delay: 600
        text: root.toolbar.modelWarning.length > 0 ? root.toolbar.helpText + "\n" + root.toolbar.modelWarning
                                                   : root.toolbar.helpText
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
