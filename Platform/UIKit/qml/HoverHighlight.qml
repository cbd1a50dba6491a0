import QtQuick
import Mivra.UI

// A list row's hover tint: the primary colour at the faint opacity while the pointer is over the
// row, clear otherwise, switching at once (no animation). Put it under the row's content, filling
// the row (a control's background, or a first child anchored to fill it); it tracks the pointer
// itself, or follows `hovered` where the row binds its own.
Rectangle {
    id: root

    property bool hovered: pointer.hovered

    color: root.hovered ? Qt.alpha(Theme.primaryText, DesignSystem.opacity.faint) : "transparent"

    HoverHandler { id: pointer }
}
