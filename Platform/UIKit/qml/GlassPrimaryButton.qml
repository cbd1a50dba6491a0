import QtQuick
import QtQuick.Templates as T
import Mivra.UI

// The primary action drawn as accent-tinted glass: a translucent accent capsule with a light rim
// and a sheen that brightens under the pointer. Disabled, the whole button fades, label included.
T.Button {
    id: root

    property string symbol: ""

    hoverEnabled: true
    leftPadding: DesignSystem.spacing.lg
    rightPadding: DesignSystem.spacing.lg
    topPadding: 10
    bottomPadding: 10
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: root.enabled ? 1 : 0.4
    scale: root.down ? 0.97 : 1
    Accessible.name: root.text

    Behavior on scale { NumberAnimation { duration: DesignSystem.motion.quickDuration; easing.type: DesignSystem.motion.quickEasing(Theme.reduceMotion) } }

    contentItem: ButtonLabel {
        text: root.text
        symbol: root.symbol
        color: Theme.onAccent
    }

    background: Rectangle {
        radius: height / 2
        color: Qt.alpha(Theme.accent, root.down ? 0.9 : root.hovered ? 0.82 : 0.74)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.25)

        Rectangle {
            // The sheen on the upper half of the glass.
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 1 }
            height: parent.height / 2
            radius: height / 2
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(1, 1, 1, root.hovered ? 0.24 : 0.16) }
                GradientStop { position: 1; color: Qt.rgba(1, 1, 1, 0) }
            }
        }
    }
}
