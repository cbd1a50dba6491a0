import QtQuick
import Mivra.UI

// The short vertical line between groups of toolbar buttons.
Item {
    implicitWidth: 1 + 2 * DesignSystem.spacing.xs
    implicitHeight: 20

    Rectangle {
        anchors.centerIn: parent
        width: 1
        height: parent.height
        color: Theme.separator
    }
}
