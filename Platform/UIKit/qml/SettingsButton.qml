import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Mivra.UI

// The settings rows' button: 12 px text on the control fill with a hairline border; destructive
// ones bold and red with a pale red border; disabled ones at 35 % opacity.
T.Button {
    id: root

    property bool destructive: false

    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 6
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: root.enabled ? 1 : 0.35
    focusPolicy: Qt.StrongFocus
    Accessible.name: root.text

    contentItem: Label {
        // The button says its text; the label would say it a second time.
        Accessible.ignored: true
        text: root.text
        font.pixelSize: 12
        font.weight: root.destructive ? Font.Bold : Font.DemiBold
        color: root.destructive ? Theme.red : Theme.primaryText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 9
        color: root.down ? Qt.darker(Theme.controlBackground, 1.08) : Theme.controlBackground
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Theme.accent
                                       : root.destructive ? Qt.alpha(Theme.red, 0.32) : Theme.separator
    }
}
