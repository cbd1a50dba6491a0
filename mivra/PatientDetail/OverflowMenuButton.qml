import QtQuick
import QtQuick.Controls
import Mivra.UI
import Mivra.PatientDetail

// The round "⋯" button that opens a menu of its actions.
AbstractButton {
    id: root

    default property alias items: menu.contentData

    implicitWidth: 36
    implicitHeight: 36
    //: Overflow menu of the patient header and the visit editor
    Accessible.name: qsTr("More options")
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: Accessible.name
    hoverEnabled: true
    onClicked: menu.popup(root, 0, root.height)

    background: Rectangle {
        radius: width / 2
        color: Theme.controlBackground
        border.width: 1
        border.color: Theme.separator
    }
    contentItem: Item {
        Symbol {
            anchors.centerIn: parent
            name: "ellipsis"
            size: 18
            weight: "semibold"
            color: Theme.secondaryText
        }
    }

    // A click beside the open menu only closes it, as on every desktop: it reaches nothing under it.
    Menu {
        id: menu
        modal: true
        dim: false
    }
}
