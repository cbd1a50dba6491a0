import QtQuick
import QtQuick.Controls
import Mivra.UI

// A small card under the item that opened it, kept inside the window; opening it first closes
// the other popovers of the window (the sheet that holds the item stays).
Popup {
    id: root

    required property Item anchorItem
    // Which edge of the item the card lines up with.
    property bool alignRight: false

    function show(): void {
        PopupGuard.closePopups(root.anchorItem.Window.window, root.anchorItem)
        root.open()
    }

    parent: root.anchorItem
    x: root.alignRight ? root.anchorItem.width - root.width : 0
    y: root.anchorItem.height + 6
    margins: 8
    padding: 4
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

    background: Rectangle {
        radius: 10
        color: Theme.controlBackground
        border.width: 1
        border.color: Theme.separator
    }
}
