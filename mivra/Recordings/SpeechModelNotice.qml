import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Mivra.UI
import Mivra.Recordings

// Whether recordings can be transcribed on this computer, and the choice of the model file that
// transcribes them. Shown only while no usable model is installed, or while one is being checked.
Rectangle {
    id: root

    required property SpeechModelChooser chooser

    visible: !root.chooser.isInstalled
    radius: 10
    color: Qt.rgba(Theme.orange.r, Theme.orange.g, Theme.orange.b, 0.08)
    implicitHeight: row.implicitHeight + 20

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 10
        Symbol { name: "exclamationmark.triangle"; size: 14; color: Theme.orange }
        Text {
            Layout.fillWidth: true
            text: root.chooser.message
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: Theme.primaryText
        }
        SecondaryButton {
            objectName: "chooseSpeechModel"
            enabled: root.chooser.state !== "checking"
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
            root.chooser.choose(selectedFile)
        }
    }
}
