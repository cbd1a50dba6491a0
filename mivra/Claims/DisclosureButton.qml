import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// A disclosure group's title: a chevron that turns down while the group is open.
AbstractButton {
    id: root

    checkable: true
    padding: 2
    Accessible.name: root.text
    Accessible.role: Accessible.CheckBox

    contentItem: RowLayout {
        spacing: 4
        Symbol { name: root.checked ? "chevron.down" : "chevron.right"; size: 11; color: Theme.secondaryText }
        Label { text: root.text; font: root.font; color: Theme.primaryText }
    }
    background: HoverHighlight { radius: 4 }
}
