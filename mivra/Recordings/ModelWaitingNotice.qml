import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Mivra.UI
import Mivra.Recordings

// The sidebar's warning while recordings wait for a transcription model (their audio is deleted
// untranscribed after 3 days), with the choice of the model file.
Rectangle {
    id: root

    required property RecordingScreens screens
    // Set once the doctor picked a file here: the chooser's answer then shows below.
    property bool picked: false

    visible: root.screens.modelWarning.length > 0
    implicitHeight: column.implicitHeight + 16
    radius: 8
    color: Qt.rgba(Theme.orange.r, Theme.orange.g, Theme.orange.b, 0.12)
    border.width: 1
    border.color: Qt.rgba(Theme.orange.r, Theme.orange.g, Theme.orange.b, 0.3)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Symbol {
                Layout.alignment: Qt.AlignTop
                name: "exclamationmark.triangle.fill"
                size: 12
                color: Theme.orange
            }
            Text {
                objectName: "modelWarningText"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                font.pixelSize: 11
                color: Theme.primaryText
                text: root.screens.modelWarning
            }
        }
        Text {
            Layout.fillWidth: true
            visible: root.picked && root.screens.modelChooser.state !== "installed"
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: Theme.secondaryText
            text: root.screens.modelChooser.message
        }
        SecondaryButton {
            objectName: "chooseSpeechModelFromSidebar"
            enabled: root.screens.modelChooser.state !== "checking" || !root.picked
            //: Button: choose the transcription model file
            text: qsTr("Choose Model…")
            onClicked: modelFile.open()
        }
    }

    FileDialog {
        id: modelFile
        parentWindow: root.Window.window
        //: File dialog title: choosing the transcription model
        title: qsTr("Choose a transcription model")
        nameFilters: [qsTr("Whisper models (*.bin)"), qsTr("All files (*)")]
        currentFolder: SaveLocation.folder("models")
        onAccepted: {
            SaveLocation.remember("models", selectedFile)
            root.picked = true
            root.screens.modelChooser.choose(selectedFile)
        }
    }
}
