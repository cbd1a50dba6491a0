import QtQuick
import QtQuick.Templates as T
import Mivra.UI

// An on/off switch that reads the same in either appearance: on, the knob at the right of an
// accent track; off, at the left of a quiet one. (Qt's own switch drew a dark knob on a grey track
// in dark, where on and off looked alike.) Callers give it its accessible name.
T.Switch {
    id: root

    implicitWidth: leftPadding + rightPadding + track.implicitWidth
    implicitHeight: topPadding + bottomPadding + track.implicitHeight
    padding: 2
    hoverEnabled: true

    indicator: Rectangle {
        id: track
        implicitWidth: 38
        implicitHeight: 22
        x: root.leftPadding
        y: root.topPadding + (root.availableHeight - height) / 2
        radius: height / 2
        color: root.checked ? Theme.accent : Qt.alpha(Theme.primaryText, 0.2)
        opacity: root.enabled ? 1 : 0.5

        Rectangle {
            width: track.height - 4
            height: width
            radius: width / 2
            y: 2
            x: root.checked ? track.width - width - 2 : 2
            color: "white"
            border.width: 1
            border.color: Qt.alpha("black", 0.15)
            Behavior on x {
                NumberAnimation { duration: DesignSystem.motion.quickDuration; easing.type: DesignSystem.motion.quickEasing(Theme.reduceMotion) }
            }
        }
    }
    contentItem: Item {}
}
