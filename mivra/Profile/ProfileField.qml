import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// A labelled text field of the profile sections: the label right-aligned in its column, the field
// in the control colours. Only typing reports `edited`, never a value set from the model.
RowLayout {
    id: root

    required property string label
    required property string value
    property real labelWidth: 128
    property real fieldWidth: 320
    property string placeholder: ""
    property bool monospaced: false

    signal edited(string text)

    Layout.fillWidth: true
    spacing: 14

    Label {
        Layout.preferredWidth: root.labelWidth
        horizontalAlignment: Text.AlignRight
        text: root.label
        color: Theme.secondaryText
        font.pixelSize: 13
    }
    // At its width where there is room; narrower, down to a floor, in a narrow window.
    TextField {
        Layout.preferredWidth: root.fieldWidth
        Layout.maximumWidth: root.fieldWidth
        Layout.minimumWidth: Math.min(root.fieldWidth, 120)
        Layout.fillWidth: true
        text: root.value
        placeholderText: root.placeholder
        placeholderTextColor: Theme.tertiaryText
        font.pixelSize: 13
        font.family: root.monospaced ? "monospace" : Qt.application.font.family
        color: Theme.primaryText
        leftPadding: 11
        rightPadding: 11
        topPadding: 7
        bottomPadding: 7
        Accessible.name: root.label.length > 0 ? root.label : root.placeholder
        background: Rectangle {
            radius: 8
            color: Theme.controlBackground
            border.color: Theme.separator
        }
        onTextEdited: root.edited(text)
        // A value longer than the field shows its start while the doctor is not typing in it
        // (a field scrolls to its cursor, which a value set from the model leaves at the end).
        onTextChanged: if (!activeFocus) cursorPosition = 0
        onActiveFocusChanged: if (!activeFocus) cursorPosition = 0
    }
}
