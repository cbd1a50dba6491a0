import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Mivra.UI

// A bordered action of the profile screens: white on glass over the wizard's dark background,
// the control colours elsewhere. `destructive` draws the label in red.
T.Button {
    id: root

    property bool onDarkBackground: false
    property bool destructive: false
    property string symbol: ""
    // Shown on hover; the accessible name of a button with a symbol only.
    property string toolTip: ""

    hoverEnabled: true
    leftPadding: 13
    rightPadding: 13
    topPadding: 7
    bottomPadding: 7
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: enabled ? 1 : 0.45
    Accessible.name: root.text.length > 0 ? root.text : root.toolTip
    ToolTip.text: root.toolTip
    ToolTip.visible: root.toolTip.length > 0 && root.hovered
    ToolTip.delay: 500

    contentItem: ButtonLabel {
        text: root.text
        symbol: root.symbol
        color: root.destructive ? (root.onDarkBackground ? "#ffc9c9" : Theme.error)
                                : (root.onDarkBackground ? "white" : Theme.primaryText)
    }
    background: Rectangle {
        radius: root.onDarkBackground ? height / 2 : 10
        color: root.onDarkBackground ? Qt.rgba(1, 1, 1, root.down ? 0.28 : root.hovered ? 0.22 : 0.16)
                                     : (root.hovered ? Qt.darker(Theme.controlBackground, 1.04) : Theme.controlBackground)
        border.color: root.onDarkBackground ? Qt.rgba(1, 1, 1, 0.3) : Theme.separator
    }
}
