import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Mivra.UI

// The import half of the "Encrypted export & import" row: the open panel, the alerts of each
// step and the result, driven by the view model's state.
Item {
    id: root

    required property var viewModel

    function pick() { openDialog.open() }

    FileDialog {
        id: openDialog
        fileMode: FileDialog.OpenFile
        //: File type of the archive in the open dialog
        nameFilters: [qsTr("Mivra archive (*.mivra)"), qsTr("All files (*)")]
        currentFolder: SaveLocation.folder("archives")
        onAccepted: {
            SaveLocation.remember("archives", selectedFile)
            root.viewModel.pickFile(selectedFile.toString())
        }
    }

    // Each alert takes the keyboard when it shows; Escape closes it through the view model, so the
    // flow's state never outlives its dialog.
    AlertDialog {
        visible: root.viewModel.state === 1
        focus: true
        onRejected: root.viewModel.dismiss()
        //: Alert title when a picked file isn't an encrypted archive
        title: qsTr("File Not Supported")
        message: root.viewModel.alertMessage
        SecondaryButton { text: qsTr("OK"); onClicked: root.viewModel.dismiss() }
    }

    AlertDialog {
        visible: root.viewModel.state === 2
        focus: true
        onRejected: root.viewModel.dismiss()
        //: Alert title before importing an archive
        title: qsTr("Import Archive?")
        //: Import confirmation message
        message: qsTr("This adds the archive's patients to your existing records as new entries — nothing is deleted or replaced. If you've already imported this file before, you'll get duplicates.")
        SecondaryButton { text: qsTr("Cancel"); onClicked: root.viewModel.dismiss() }
        PrimaryButton {
            id: confirmButton
            objectName: "confirmImportButton"
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            //: Confirm import button
            text: qsTr("Import")
            onClicked: root.viewModel.confirm()
        }
        onOpened: confirmButton.forceActiveFocus()
    }

    AlertDialog {
        id: codePrompt
        visible: root.viewModel.state === 3
        focus: true
        // A click beside the alert keeps the code typed; Escape is its Cancel.
        closePolicy: Popup.CloseOnEscape
        onRejected: root.viewModel.dismiss()
        //: Alert title prompting for the code an archive was encrypted with
        title: qsTr("Enter Export Code")
        //: Explanation shown before importing an encrypted archive
        message: qsTr("Enter the export code this archive was encrypted with.")
        onOpened: codeField.forceActiveFocus()
        // A column, not a layout: its height follows the message as it wraps (longer in Spanish),
        // so the alert grows with it.
        contentItem: Column {
            spacing: 12
            Label {
                width: parent.width
                text: codePrompt.message
                color: Theme.secondaryText
                wrapMode: Text.WordWrap
            }
            TextField {
                id: codeField
                objectName: "importCodeField"
                echoMode: TextInput.Password
                //: Export code field placeholder
                placeholderText: qsTr("12-word export code")
                Accessible.name: placeholderText
                width: parent.width
                text: root.viewModel.code
                onTextEdited: root.viewModel.code = text
                onAccepted: root.viewModel.startImport()
            }
        }
        SecondaryButton { text: qsTr("Cancel"); onClicked: root.viewModel.dismiss() }
        PrimaryButton { text: qsTr("Import"); onClicked: root.viewModel.startImport() }
    }

    // While the import runs the settings page's import overlay shows its progress.

    Popup {
        id: resultPopup
        visible: root.viewModel.state === 5
        parent: Overlay.overlay
        anchors.centerIn: Overlay.overlay
        modal: true
        padding: 0
        closePolicy: Popup.NoAutoClose
        Overlay.modal: Rectangle { color: Qt.alpha("black", Theme.dark ? 0.45 : 0.25) }
        onOpened: resultSheet.forceActiveFocus()
        DialogName {
            popup: resultPopup
            value: root.viewModel.resultTitle
        }
        contentItem: ArchiveImportResultSheet {
            id: resultSheet
            viewModel: root.viewModel
            maximumHeight: Math.min(560, resultPopup.parent ? resultPopup.parent.height - 40 : 560)
            onDoneRequested: root.viewModel.dismiss()
            // The file picker opens once the sheet has gone.
            onTryAgainRequested: {
                root.viewModel.dismiss()
                Qt.callLater(root.pick)
            }
        }
    }
}
