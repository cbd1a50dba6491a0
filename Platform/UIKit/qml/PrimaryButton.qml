import QtQuick
import QtQuick.Templates as T
import Mivra.UI

// The main action of a screen or sheet: a white label on an accent capsule. The capsule alone
// fades with the state (disabled, pressed, hovered, in that order of precedence); the label never.
T.Button {
    id: root

    property string symbol: ""
    // The capsule's colour: the accent, or the error colour for an action that destroys data.
    property color tint: Theme.accent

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
        color: Theme.onAccent
    }

    background: Rectangle {
        radius: height / 2
        color: root.tint
        opacity: !root.enabled ? 0.4 : root.down ? 0.85 : root.hovered ? 0.92 : 1

        Behavior on opacity { NumberAnimation { duration: DesignSystem.motion.quickDuration; easing.type: DesignSystem.motion.quickEasing(Theme.reduceMotion) } }
    }
}
