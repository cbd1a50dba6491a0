import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Mivra.UI

// A segmented choice: one segment per option ({label, value}, and an `accessibleLabel` where the
// label is a sign rather than words), in order, on one track; choosing
// one reports its value through `activated`, and the segment whose value equals `selection` is
// shown chosen. It keeps its own size. Arrow keys move the choice.
Rectangle {
    id: root

    required property var options
    required property var selection
    property string accessibleName: ""

    signal activated(var value)

    implicitWidth: segments.implicitWidth + 4
    implicitHeight: segments.implicitHeight + 4
    radius: 7
    color: Theme.controlBackground
    border.width: 1
    border.color: Theme.separator
    // A named group of radio buttons: a screen reader says which choice a segment is of ("System"
    // of Language or of Appearance) and which one is chosen.
    Accessible.role: Accessible.Grouping
    Accessible.name: root.accessibleName

    Row {
        id: segments
        anchors.centerIn: parent
        spacing: 0

        Repeater {
            model: root.options
            // A radio button of its own role: a control sets its own role over Accessible.role,
            // and a checkable plain button is said as a check box. Not exclusive by itself: its
            // checked state follows `selection`, which only the owner changes.
            T.RadioButton {
                id: segment
                required property var modelData
                required property int index
                readonly property bool chosen: segment.modelData.value === root.selection

                implicitWidth: Math.max(64, label.implicitWidth + 24)
                implicitHeight: 24
                focusPolicy: Qt.StrongFocus
                // Checked as the button itself: the button sets its accessible state from its
                // own checked state, over any value given to Accessible.checked.
                autoExclusive: false
                checked: segment.chosen
                // An option drawn as a sign ("—") says its words instead.
                Accessible.name: segment.modelData.accessibleLabel ?? segment.modelData.label
                onClicked: {
                    root.activated(segment.modelData.value)
                    segment.checked = Qt.binding(() => segment.chosen)
                }
                Keys.onLeftPressed: if (segment.index > 0) root.activated(root.options[segment.index - 1].value)
                Keys.onRightPressed: if (segment.index < root.options.length - 1) root.activated(root.options[segment.index + 1].value)

                background: Rectangle {
                    radius: 5
                    color: segment.chosen ? Theme.accent : "transparent"
                    border.width: segment.visualFocus ? 2 : 0
                    border.color: segment.chosen ? Theme.onAccent : Theme.accent
                }
                contentItem: Label {
                    id: label
                    text: segment.modelData.label
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 13
                    color: segment.chosen ? Theme.onAccent : Theme.primaryText
                }
            }
        }
    }
}
