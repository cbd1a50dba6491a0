import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Profile

// The sheet a signature is drawn in: a white pad with a baseline, Clear, Cancel and "Use this
// signature", which hands the ink as a transparent PNG to `completed`.
Popup {
    id: root

    signal completed(var png)
    signal cancelled()

    modal: true
    anchors.centerIn: Overlay.overlay
    width: 560
    padding: 20
    closePolicy: Popup.NoAutoClose
    // Each opening starts on a blank pad; Escape and Return reach the sheet through its focus.
    focus: true
    onAboutToShow: pad.clear()
    onOpened: content.forceActiveFocus()

    function confirm() {
        if (pad.isEmpty)
            return
        const png = pad.exportPng()
        if (png.byteLength > 0)
            root.completed(png)
        else
            root.cancelled()
    }

    background: Rectangle {
        color: Theme.windowBackground
        radius: DesignSystem.cornerRadius.lg
        border.color: Theme.separator
    }

    contentItem: ColumnLayout {
        id: content
        spacing: 14
        focus: true

        Keys.onEscapePressed: root.cancelled()
        Keys.onReturnPressed: root.confirm()
        Keys.onEnterPressed: root.confirm()

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                Layout.alignment: Qt.AlignHCenter
                font.pixelSize: 17
                font.bold: true
                color: Theme.primaryText
                //: Draw signature title
                text: qsTr("Draw your signature")
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                color: Theme.secondaryText
                //: Draw signature help
                text: qsTr("Sign with your mouse or trackpad. We'll drop the background automatically.")
            }
        }

        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 520
            implicitHeight: 220

            Rectangle {
                anchors.fill: parent
                radius: 12
                color: "white"
            }
            Rectangle {
                // The baseline, below the middle.
                x: 28
                width: parent.width - 56
                height: 1
                y: parent.height / 2 + parent.height * 0.22 - 0.5
                color: Qt.rgba(0, 0, 0, 0.12)
            }
            SignaturePad {
                id: pad
                objectName: "signaturePad"
                anchors.fill: parent
            }
            Label {
                anchors.centerIn: parent
                visible: pad.isEmpty
                font.pixelSize: 12
                color: Qt.alpha(Theme.secondaryText, 0.6)
                //: Empty signature canvas hint
                text: qsTr("Sign here")
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: "transparent"
                border.color: Theme.separator
            }
        }

        RowLayout {
            Layout.fillWidth: true
            SecondaryButton {
                //: Clear drawn signature
                text: qsTr("Clear")
                enabled: !pad.isEmpty
                onClicked: pad.clear()
            }
            Item { Layout.fillWidth: true }
            SecondaryButton {
                //: Cancel drawing
                text: qsTr("Cancel")
                onClicked: root.cancelled()
            }
            PrimaryButton {
                objectName: "useDrawnSignature"
                //: Confirm drawn signature
                text: qsTr("Use this signature")
                enabled: !pad.isEmpty
                onClicked: root.confirm()
            }
        }
    }
}
