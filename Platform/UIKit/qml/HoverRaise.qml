import QtQuick
import Mivra.UI

// Lifts its content while the pointer is over it: slightly larger, with a soft shadow, both
// coming and going in 0.12 s. With reduce motion on only the shadow shows, never the growth.
Item {
    id: root

    default property alias content: holder.data
    property real raisedScale: 1.01
    property real shadowRadius: 10
    // The corner radius of the content, which the shadow follows.
    property real cornerRadius: DesignSystem.cornerRadius.lg
    readonly property bool raised: hover.hovered

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    HoverHandler { id: hover }

    Item {
        id: lifted
        anchors.fill: parent
        scale: root.raised && !Theme.reduceMotion ? root.raisedScale : 1

        Behavior on scale { NumberAnimation { duration: DesignSystem.motion.quickDuration; easing.type: DesignSystem.motion.quickEasing(Theme.reduceMotion) } }

        Item {
            // The shadow: black at 0.16 in all, spread over rings that widen with the radius, 2 down.
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.bottomMargin: -2
            opacity: root.raised ? 1 : 0

            Behavior on opacity { NumberAnimation { duration: DesignSystem.motion.quickDuration; easing.type: DesignSystem.motion.quickEasing(Theme.reduceMotion) } }

            Repeater {
                model: 4
                Rectangle {
                    required property int index
                    readonly property real spread: root.shadowRadius * (index + 1) / 4
                    anchors.fill: parent
                    anchors.margins: -spread / 2
                    radius: root.cornerRadius + spread / 2
                    color: Qt.rgba(0, 0, 0, 0.16 / 4)
                }
            }
        }

        Item {
            id: holder
            anchors.fill: parent
        }
    }
}
