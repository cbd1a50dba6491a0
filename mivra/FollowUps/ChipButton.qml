import QtQuick
import QtQuick.Templates as T
import Mivra.UI

// A selectable chip: accent text on a faint accent fill when selected, secondary on the control
// surface otherwise. The owner decides what a press does.
T.Button {
    id: root

    property bool selected: false
    property real radius: 8
    property int textSize: 12

    hoverEnabled: true
    leftPadding: 10
    rightPadding: 10
    topPadding: 6
    bottomPadding: 6
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.name: root.text
    Accessible.checkable: true
    Accessible.checked: root.selected

    contentItem: Text {
        text: root.text
        font.pixelSize: root.textSize
        font.weight: root.selected ? Font.Bold : Font.DemiBold
        color: root.selected ? Theme.accent : Theme.secondaryText
    }

    background: Rectangle {
        radius: root.radius
        color: root.selected ? Qt.alpha(Theme.accent, 0.09) : Theme.controlBackground
        border.width: root.visualFocus ? 2 : 1
        border.color: root.selected || root.visualFocus ? Qt.alpha(Theme.accent, 0.42) : Theme.separator
    }
}
