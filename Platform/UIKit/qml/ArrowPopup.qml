import QtQuick
import QtQuick.Controls
import Mivra.UI

// A popover tied to an item: below it, or above when the window has no room below, with an arrow
// pointing at it, kept inside the window. Opening one first closes the popups already open in the
// window (PopupGuard).
//
// The card is as wide as its content asks and at least `minimumContentWidth` plus the padding. A
// content given as `contentItem` (a layout) is sized to the card, so its rows fill it; whatever
// content reaches past the card is clipped, so nothing beside the drawn card takes a click.
//
// Modal without a dimmer, as desktop popovers are: a press outside only closes it, and reaches
// nothing under it (a non-modal popup passes that press on to the control below).
Popup {
    id: root

    required property Item anchorItem
    readonly property real arrowSize: 8
    // Whether it opens above the item, decided when it opens.
    property bool above: false
    // The narrowest the content is laid out, whatever it asks.
    property real minimumContentWidth: 0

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
    // Room for the arrow and the shadow at the window's edges.
    margins: 8
    contentWidth: Math.max(root.minimumContentWidth, root.implicitContentWidth)
    padding: DesignSystem.spacing.lg
    modal: true
    dim: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Binding {
        target: root.contentItem
        property: "clip"
        value: true
    }

    background: Item {
        id: backdrop

        // Where the arrow's point sits along the card: under the middle of the item, wherever
        // the window made the card move (x is where the popup is after it was kept inside the
        // window), and never beyond the rounded corners.
        readonly property real arrowX: Math.max(card.radius + arrowShape.width / 2,
                                                Math.min(root.width - card.radius - arrowShape.width / 2,
                                                         root.anchorItem.width / 2 - root.x))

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
            id: arrowShape
            objectName: "popoverArrow"
            width: root.arrowSize * 1.6
            height: width
            rotation: 45
            x: backdrop.arrowX - width / 2
            y: root.above ? parent.height - height / 2 - 1 : -height / 2 + 1
            color: Theme.controlBackground
            border.width: 1
            border.color: Theme.separator
        }
        Rectangle {
            id: card
            objectName: "popoverCard"
            anchors.fill: parent
            radius: DesignSystem.cornerRadius.lg
            color: Theme.controlBackground
            border.width: 1
            border.color: Theme.separator
        }
        Rectangle {
            // Covers the inner half of the arrow, so only its point shows outside the card.
            width: arrowShape.width
            height: width
            rotation: 45
            x: arrowShape.x
            y: root.above ? parent.height - height / 2 - 2 : -height / 2 + 2
            color: Theme.controlBackground
        }
    }
}
