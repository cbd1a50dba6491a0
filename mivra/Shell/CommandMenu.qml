import QtQuick
import QtQuick.Controls

// A menu of the menu bar whose items are made the first time it opens, one for each of its
// `commands` (null places a separator). The commands themselves belong to the menu bar, so their
// shortcuts work from the window's first frame.
Menu {
    id: root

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
