pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Mivra.UI
import Mivra.PatientDetail

// The visit types side by side in one row; the selected one tinted. Every click reports its type,
// also on the selected chip; the look follows `selectedIndex` as the owner passes it.
Row {
    id: root

    required property var options
    property int selectedIndex: -1

    signal chosen(int index)

    spacing: 7

    Repeater {
        model: root.options
        // Radio buttons, since one type is chosen of all: a button of its own role, not a plain
        // button given that role (a control sets its own role over Accessible.role, and a
        // checkable plain button is said as a check box). Not exclusive by themselves: each
        // chip's checked state follows `selectedIndex`, which only the owner changes.
        delegate: T.RadioButton {
            id: chip
            required property string modelData
            required property int index
            readonly property bool selected: chip.index === root.selectedIndex

            implicitWidth: label.implicitWidth + 28
            implicitHeight: label.implicitHeight + 16
            // Checked as the button itself, so that a screen reader says which type is chosen: the
            // button sets its accessible state from its own checked state.
            autoExclusive: false
            checked: chip.selected
            text: chip.modelData
            Accessible.name: chip.modelData
            onClicked: {
                root.chosen(chip.index)
                chip.checked = Qt.binding(() => chip.selected)
            }

            background: Rectangle {
                radius: 10
                color: chip.selected ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.09) : Theme.controlBackground
                border.width: 1
                border.color: chip.selected ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.42) : Theme.separator
            }
            contentItem: Text {
                id: label
                text: chip.modelData
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 13
                font.weight: chip.selected ? Font.Bold : Font.DemiBold
                color: chip.selected ? Theme.accent : Theme.secondaryText
            }
        }
    }
}
