import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Mivra.UI

// A menu button that shows the chosen option's label and offers every option.
T.Button {
    id: root

    required property var field
    required property string optionLabel
    signal chosen(string value)

    hoverEnabled: true
    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    text: root.optionLabel
    Accessible.name: root.field.label + ": " + root.optionLabel
    Accessible.role: Accessible.ButtonMenu
    onClicked: menu.open()

    contentItem: Row {
        spacing: 6
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.primaryText
        }
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            size: 10
            weight: "bold"
            color: Theme.secondaryText
        }
    }
    background: Rectangle {
        radius: 9
        color: Theme.controlBackground
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Qt.alpha(Theme.accent, 0.6) : Theme.separator
    }

    // A click beside the open menu only closes it: it reaches nothing under it.
    Menu {
        id: menu
        modal: true
        dim: false
        y: root.height
    }
    Instantiator {
        model: root.field.options
        delegate: MenuItem {
            required property var modelData
            text: modelData.label
            onTriggered: root.chosen(modelData.value)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
