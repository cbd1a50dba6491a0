import QtQuick
import QtQuick.Controls
import Mivra.UI
import Mivra.PatientDetail

// The editor model's error: its description, a blank line and its suggestion; "OK" clears it.
Dialog {
    id: root

    required property EditorViewModel editor

    anchors.centerIn: parent
    modal: true
    visible: root.editor.hasError
    width: Math.min(parent ? parent.width - 64 : 420, 420)
    //: Error alert title
    title: qsTr("Error")
    standardButtons: Dialog.Ok
    onClosed: root.editor.clearError()

    contentItem: Label {
        wrapMode: Text.WordWrap
        color: Theme.primaryText
        text: root.editor.errorSuggestion.length > 0
              ? root.editor.errorDescription + "\n\n" + root.editor.errorSuggestion
              : root.editor.errorDescription
    }
}
