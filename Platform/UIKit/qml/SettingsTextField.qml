import QtQuick
import QtQuick.Controls
import Mivra.UI

// A single-line field on the control fill with a hairline border; `monospaced` changes only the
// typeface.
TextField {
    id: root

    property bool monospaced: false
    // What a screen reader calls the field; its placeholder when none is given.
    property string accessibleLabel

    // Qt gives a field that hides what is typed no accessible name, and writes the placeholder
    // into its description: such a field says its label in the description, before the
    // placeholder, from when it is complete and again whenever the placeholder changes.
    function describeHiddenField(): void {
        if (root.echoMode === TextInput.Normal || root.accessibleLabel.length === 0)
            return
        root.Accessible.description = root.placeholderText.length > 0
                ? root.accessibleLabel + ", " + root.placeholderText : root.accessibleLabel
    }
    Component.onCompleted: root.describeHiddenField()
    onPlaceholderTextChanged: root.describeHiddenField()
    onEchoModeChanged: root.describeHiddenField()

    font.pixelSize: 13
    font.family: root.monospaced ? "monospace" : Qt.application.font.family
    leftPadding: 11
    rightPadding: 11
    topPadding: 7
    bottomPadding: 7
    color: Theme.primaryText
    placeholderTextColor: Theme.tertiaryText
    selectByMouse: true
    Accessible.name: root.accessibleLabel.length > 0 ? root.accessibleLabel : root.placeholderText
    background: Rectangle {
        radius: 8
        color: Theme.controlBackground
        border.width: 1
        border.color: root.activeFocus ? Theme.accent : Theme.separator
    }
}
