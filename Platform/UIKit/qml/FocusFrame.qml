import QtQuick
import QtQuick.Controls
import Mivra.UI

// The keyboard's focus made visible: a ring around the control that Tab, Shift+Tab or a shortcut
// gave the focus to, as the desktop draws one, or that was handed the focus while the doctor works
// with the keyboard, scrolled into sight when it lies below the fold. One per window, in the window's overlay so that it
// draws above the sheets and popovers too, following its control as it scrolls or slides. A
// control clicked with the mouse gets no ring (its visualFocus is false, the keyboard not in use), and text fields, which
// show their caret and draw a ring of their own, are left to it.
Rectangle {
    id: root

    // The window whose focus is shown (a QQuickWindow, an ApplicationWindow or a QQuickView).
    required property QtObject window

    readonly property Item target: root.window ? root.window.activeFocusItem : null
    // A control shows the ring when the keyboard reached it (its visualFocus), and also when it
    // was handed the focus while the doctor works with the keyboard (a sheet closed with Escape,
    // a page left with Space giving the focus back to what opened it).
    readonly property bool shown: root.target !== null && root.target.visualFocus !== undefined
                                  && (root.target.visualFocus === true || KeyboardUse.active)
                                  && root.target.cursorPosition === undefined && root.target.visible
                                  && root.target.width > 0 && root.target.height > 0

    objectName: "focusFrame"
    parent: root.window ? root.window.Overlay.overlay : null
    z: 1000000
    visible: root.shown
    color: "transparent"
    // The control's own corners, widened by the ring's gap (a capsule stays a capsule).
    radius: root.target && root.target.background && root.target.background.radius !== undefined
            ? root.target.background.radius + 3 : 6
    border.width: 2
    border.color: Qt.alpha(Theme.accent, 0.8)
    enabled: false

    // Placed at every frame the window draws while it shows: scrolling, a page sliding in or a
    // sheet growing moves the control without telling anything here.
    function place() {
        const target = root.target
        if (!root.shown || !target || !root.parent)
            return
        const rect = target.mapToItem(root.parent, 0, 0, target.width, target.height)
        root.x = rect.x - 3
        root.y = rect.y - 3
        root.width = rect.width + 6
        root.height = rect.height + 6
    }
    // Scrolls every scrolling area around the control just enough to bring it into sight, as the
    // desktop does when Tab reaches a control below the fold. With `keepingTallOnes`, a control
    // taller than an area that shows some of it is left where it is. Of a text field only the line
    // with its caret is brought into sight: a whole notes editor brought up to the area's bottom
    // would push the fields above it (the visit's date and insurer) under the page's header in a
    // low window, though the doctor types on its first line.
    function reveal(keepingTallOnes: bool) {
        const margin = 12
        // The control as the reveal began: scrolling an area can take the focus from it (a list's
        // row scrolled away goes, and the window's focus with it) before the outer areas are done.
        const target = root.target
        if (!target)
            return
        const caret = root.isText && target.cursorRectangle !== undefined ? target.cursorRectangle : null
        for (let area = target.parent; area; area = area.parent) {
            if (area.contentY === undefined || !area.contentItem || area.flicking === undefined)
                continue
            if (!target.parent)
                return
            const whole = target.mapToItem(area.contentItem, 0, 0, target.width, target.height)
            const shown = caret ? target.mapToItem(area.contentItem, caret.x, caret.y, Math.max(1, caret.width),
                                                   caret.height)
                                : whole
            const top = area.contentY - area.originY
            const room = area.height - area.topMargin - area.bottomMargin
            const end = Math.max(0, area.contentHeight - room)
            if (keepingTallOnes && whole.height > room && whole.y < top + room && whole.y + whole.height > top)
                continue
            if (shown.y < top)
                area.contentY = area.originY + Math.max(0, shown.y - margin)
            else if (shown.y + shown.height > top + room)
                area.contentY = area.originY + Math.min(end, shown.y + shown.height - room + margin)
            // Sideways too, in an area wider than its view (a table's amount columns in a narrow
            // sheet): the whole control where it fits, else the caret.
            const roomX = area.width - area.leftMargin - area.rightMargin
            if (area.contentWidth <= roomX)
                continue
            const across = whole.width <= roomX ? whole : shown
            const left = area.contentX - area.originX
            const endX = Math.max(0, area.contentWidth - roomX)
            if (across.x < left)
                area.contentX = area.originX + Math.max(0, across.x - margin)
            else if (across.x + across.width > left + roomX)
                area.contentX = area.originX + Math.min(endX, across.x + across.width - roomX + margin)
        }
    }
    // A text field draws no ring here, yet Tab may reach one below the fold: it is scrolled into
    // sight too, but for a long note partly in sight, which stays where the doctor left it.
    readonly property bool isText: root.target !== null && root.target.cursorPosition !== undefined
                                   && root.target.visible
    // A reveal waits for the next frame's layout pass: a focus change can itself move the page
    // (a list that shows only while a field has the focus goes when Tab leaves it).
    property bool revealPending: false
    property bool keepingTallOnes: false
    function requestReveal(keepingTallOnes: bool) {
        root.revealPending = true
        root.keepingTallOnes = keepingTallOnes
        root.window.requestUpdate()
    }
    onShownChanged: {
        if (root.shown)
            root.requestReveal(false)
        root.place()
    }
    onTargetChanged: {
        if (root.shown)
            root.requestReveal(false)
        else if (root.isText)
            root.requestReveal(true)
        root.place()
    }
    // Where a popup closes or a page goes, the focus stays on something shown.
    FocusKeeper {
        window: root.window
    }

    Connections {
        target: root.window
        enabled: root.shown || root.revealPending
        function onAfterAnimating() {
            if (root.revealPending) {
                root.revealPending = false
                if (root.shown || root.isText)
                    root.reveal(root.keepingTallOnes)
            }
            root.place()
        }
    }
}
