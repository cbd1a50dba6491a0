import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// One text row of the claim form: its label, and a field that reports every keystroke.
ClaimFieldRow {
    id: root

    property string text
    property bool multiline: false
    // What a screen reader says for the field: its label, unless another field of the form has
    // the same one.
    property string accessibleName: root.label

    signal edited(string text)

    labelOnTop: root.multiline
    contentWidth: 160

    Loader {
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        sourceComponent: root.multiline ? area : line
    }
    Component {
        id: line
        SettingsTextField {
            objectName: "claimField"
            text: root.text
            Accessible.name: root.accessibleName
            onTextEdited: root.edited(text)
        }
    }
    Component {
        id: area
        TextArea {
            text: root.text
            color: Theme.primaryText
            background: Rectangle {
                radius: 8
                color: Theme.controlBackground
                border.width: 1
                border.color: parent.activeFocus ? Theme.accent : Theme.separator
            }
            Accessible.name: root.accessibleName
            wrapMode: TextEdit.Wrap
            selectByMouse: true
            Keys.onTabPressed: event => { nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason); event.accepted = true }
            onTextChanged: if (activeFocus) root.edited(text)
        }
    }
}
