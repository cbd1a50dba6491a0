import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Mivra.UI

// A square toolbar button of the notes editor: a symbol, tinted and backed while its style is on.
// A click leaves the keyboard in the notes, so the editor keeps its selection; Tab reaches it, and
// Space applies it to the notes' selection (kept while the button has the keyboard).
T.AbstractButton {
    id: root

    required property string symbol
    // The translated name; the tooltip adds the shortcut letter when there is one.
    required property string label
    property string shortcutLetter: ""
    property bool active: false

    implicitWidth: 28
    implicitHeight: 28
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    Accessible.name: root.label
    Accessible.role: Accessible.Button
    Accessible.checkable: true
    Accessible.checked: root.active

    ToolTip.visible: root.hovered
    ToolTip.delay: 600
    ToolTip.text: root.shortcutLetter.length > 0 ? root.label + " (Ctrl+" + root.shortcutLetter + ")" : root.label

    background: Rectangle {
        radius: DesignSystem.cornerRadius.sm
        color: root.active ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, DesignSystem.opacity.light)
             : root.hovered ? Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, DesignSystem.opacity.faint)
             : "transparent"
    }

    contentItem: Item {
        Symbol {
            anchors.centerIn: parent
            name: root.symbol
            size: 14
            weight: root.active ? "semibold" : "regular"
            color: root.active ? Theme.accent : Theme.primaryText
        }
    }
}
