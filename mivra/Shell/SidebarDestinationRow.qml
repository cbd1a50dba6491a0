import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// One destination of the sidebar: its symbol and label; the active one sits on an accent tint.
// The whole row takes clicks; rows have no hover effect.
ItemDelegate {
    id: root

    required property string symbol
    required property string label
    required property bool isActive

    // Reached with Tab like every control of the window; Space or Return chooses it.
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    leftPadding: 10
    rightPadding: 10
    topPadding: 6
    bottomPadding: 6
    Accessible.name: root.label
    // One of the list is the current one. Its state says so, and its description in words: a
    // screen reader speaks a list item's selection only in a list that has a selection of its
    // own, which these rows do not share.
    Accessible.selectable: true
    Accessible.selected: root.isActive
    //: Sidebar: what a screen reader adds to the destination shown
    Accessible.description: root.isActive ? qsTr("Current page") : ""

    contentItem: RowLayout {
        spacing: 10
        Symbol {
            Layout.preferredWidth: 18
            Layout.preferredHeight: 16
            name: root.symbol
            size: 16
            weight: "semibold"
            color: root.isActive ? Theme.accent : Theme.secondaryText
        }
        Text {
            Layout.fillWidth: true
            text: root.label
            elide: Text.ElideRight
            color: root.isActive ? Theme.primaryText : Theme.secondaryText
            font.pixelSize: DesignSystem.fontSize.body
            font.weight: root.isActive ? Font.DemiBold : Font.Medium
        }
    }

    background: Rectangle {
        radius: DesignSystem.cornerRadius.md
        visible: root.isActive
        color: Qt.alpha(Theme.accent, DesignSystem.opacity.light)
        border.width: 1
        border.color: Qt.alpha(Theme.accent, 0.28)
    }
}
