import QtQuick
import QtQuick.Controls
import Mivra.UI

// A borderless text button in a chosen colour, dimmed while disabled; the hover tint marks it.
AbstractButton {
    id: root

    property color color: Theme.secondaryText

    padding: 4
    Accessible.name: root.text
    Accessible.role: Accessible.Button

    contentItem: Label {
        text: root.text
        font: root.font
        color: root.color
        opacity: root.enabled ? 1 : 0.4
    }
    background: HoverHighlight { radius: 4 }
}
