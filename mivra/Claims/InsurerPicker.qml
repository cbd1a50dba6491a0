import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// The insurer of a claim or a visit: a borderless menu button that shows the chosen insurer and
// offers "No insurer", the insurers the practice accepts and "Add insurer…". It keeps nothing:
// the caller owns the selection and hears each choice through `chosen` ("" for none).
RowLayout {
    id: root

    property string label
    // The chosen insurer's key and display name; "" for none.
    property string selectionKey
    property string selectionName
    // [{key, name}], in the order offered.
    property var accepted: []
    property bool showsLabel: true

    signal chosen(string key)
    signal addNew()

    spacing: 6

    Label {
        visible: root.showsLabel
        text: root.label
        color: Theme.primaryText
    }
    Item {
        visible: root.showsLabel
        Layout.fillWidth: true
        Layout.minimumWidth: 8
    }

    AbstractButton {
        id: button
        objectName: "insurerPickerButton"
        Layout.maximumWidth: 260
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: root.label + ": " + face.text
        onClicked: menu.popup(button, 0, button.height)
        Keys.onSpacePressed: menu.popup(button, 0, button.height)
        padding: 4

        background: HoverHighlight {
            radius: 4
            border.width: button.visualFocus ? 2 : 0
            border.color: Theme.accent
        }
        contentItem: RowLayout {
            spacing: 4
            Label {
                id: face
                Layout.fillWidth: true
                elide: Text.ElideRight
                maximumLineCount: 1
                //: No insurer selected
                text: root.selectionKey.length > 0 ? root.selectionName : qsTr("No insurer")
                color: root.selectionKey.length > 0 ? Theme.primaryText : Theme.secondaryText
            }
            Item { Layout.minimumWidth: 4 }
            Symbol {
                name: "chevron.up.chevron.down"
                size: 9
                color: Theme.tertiaryText
            }
        }

        // A click beside the open menu only closes it: it reaches nothing under it.
        Menu {
            id: menu
            modal: true
            dim: false
            MenuItem {
                text: qsTr("No insurer")
                onTriggered: root.chosen("")
            }
            MenuSeparator {}
            Instantiator {
                model: root.accepted
                delegate: MenuItem {
                    required property var modelData
                    text: modelData.name
                    onTriggered: root.chosen(modelData.key)
                }
                onObjectAdded: (index, object) => menu.insertItem(index + 2, object)
                onObjectRemoved: (index, object) => menu.removeItem(object)
            }
            MenuSeparator {}
            MenuItem {
                //: Add an insurer not in the list, opens Settings
                text: qsTr("Add insurer…")
                icon.source: "image://symbol/plus.circle?color=" + String(Theme.primaryText).substring(1) + "&weight=regular"
                onTriggered: root.addNew()
            }
        }
    }
}
