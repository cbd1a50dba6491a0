import QtQuick
import QtQuick.Templates as T
import Mivra.UI

// A quieter action: a label in the primary text colour inside a thin outlined capsule that fills
// faintly under the pointer. Disabled, only the label turns secondary.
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
    scale: root.down ? 0.97 : 1
    Accessible.name: root.text

    Behavior on scale { NumberAnimation { duration: DesignSystem.motion.quickDuration; easing.type: DesignSystem.motion.quickEasing(Theme.reduceMotion) } }

    contentItem: ButtonLabel {
        text: root.text
        symbol: root.symbol
        color: root.enabled ? Theme.primaryText : Theme.secondaryText
    }

    background: Rectangle {
        radius: height / 2
        color: root.hovered ? Qt.alpha(Theme.primaryText, 0.06) : "transparent"
        border.width: 1
        border.color: Qt.alpha(Theme.primaryText, DesignSystem.opacity.light)

        Behavior on color { ColorAnimation { duration: DesignSystem.motion.quickDuration; easing.type: DesignSystem.motion.quickEasing(Theme.reduceMotion) } }
    }
}
