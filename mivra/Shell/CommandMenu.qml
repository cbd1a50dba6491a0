import QtQuick
import QtQuick.Controls

// A menu of the menu bar whose items are made the first time it opens, one for each of its
// `commands` (null places a separator). The commands themselves belong to the menu bar, so their
// shortcuts work from the window's first frame. A click beside the open menu only closes it, as
// on every desktop: it reaches nothing under it (a row of the sidebar, a button of the page).
Menu {
    id: root

    modal: true
    dim: false

    required property var commands
    property Component separator: Component { MenuSeparator {} }

    onAboutToShow: {
        if (root.count > 0)
            return
        for (const command of root.commands) {
            if (command)
                root.addAction(command)
            else
                root.addItem(root.separator.createObject(null))
        }
    }
}
