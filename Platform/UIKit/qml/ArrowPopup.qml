import QtQuick
import QtQuick.Controls
import Mivra.UI

// A popover tied to an item: below it, or above when the window has no room below, with an arrow
// pointing at it. Opening one first closes the popups already open in the window (PopupGuard).
Popup {
    id: root

    required property Item anchorItem
    readonly property real arrowSize: 8
    // Whether it opens above the item, decided when it opens.
    property bool above: false

    function show(): void {
        PopupGuard.closePopups(root.anchorItem.Window.window, root.anchorItem)
        const window = root.anchorItem.Window.window
        const bottom = root.anchorItem.mapToItem(null, 0, root.anchorItem.height).y
        root.above = window !== null && bottom + root.arrowSize + root.implicitHeight > window.height
                     && root.anchorItem.mapToItem(null, 0, 0).y > root.implicitHeight + root.arrowSize
        root.open()
    }

    parent: root.anchorItem
    x: Math.round((root.anchorItem.width - root.width) / 2)
    y: root.above ? -root.height - root.arrowSize : root.anchorItem.height + root.arrowSize
    padding: DesignSystem.spacing.lg
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

    background: Item {
        // A soft shadow under the card.
        Rectangle {
            anchors.fill: card
            anchors.topMargin: 3
            anchors.margins: -2
            radius: card.radius + 2
            color: Qt.rgba(0, 0, 0, Theme.dark ? 0.35 : 0.10)
        }
        Rectangle {
            // The arrow: a square turned a quarter, half of it outside the card.
            width: root.arrowSize * 1.6
            height: width
            rotation: 45
            x: root.anchorItem.mapToItem(root.background, root.anchorItem.width / 2, 0).x - width / 2
            y: root.above ? parent.height - height / 2 - 1 : -height / 2 + 1
            color: Theme.controlBackground
            border.width: 1
            border.color: Theme.separator
        }
        Rectangle {
            id: card
            anchors.fill: parent
            radius: DesignSystem.cornerRadius.lg
            color: Theme.controlBackground
            border.width: 1
            border.color: Theme.separator
        }
        Rectangle {
            // Covers the inner half of the arrow, so only its point shows outside the card.
            width: root.arrowSize * 1.6
            height: width
            rotation: 45
            x: root.anchorItem.mapToItem(root.background, root.anchorItem.width / 2, 0).x - width / 2
            y: root.above ? parent.height - height / 2 - 2 : -height / 2 + 2
            color: Theme.controlBackground
        }
    }
}
