import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Mivra.UI

// The text colours of notes: the default colour, then the five named ones. A ring marks the one in
// force; none is marked when the text carries another colour or several.
Row {
    id: root

    required property var colors
    // 0 the default colour, 1 to 5 the colours in order, -1 none.
    required property int activeSwatch

    signal colorSelected(string color)

    spacing: 3
    height: 28

    component Swatch: T.AbstractButton {
        id: swatch
        required property color fill
        required property string colorValue
        required property string name
        required property int swatchIndex
        readonly property bool marked: root.activeSwatch === swatch.swatchIndex

        implicitWidth: 18
        implicitHeight: 28
        // Reached with Tab; a click leaves the keyboard in the notes.
        focusPolicy: Qt.TabFocus
        hoverEnabled: true
        Accessible.name: swatch.name
        Accessible.role: Accessible.Button
        ToolTip.visible: swatch.hovered
        ToolTip.delay: 600
        ToolTip.text: swatch.name
        onClicked: root.colorSelected(swatch.colorValue)

        contentItem: Item {
            Rectangle {
                anchors.centerIn: parent
                width: 14
                height: 14
                radius: 7
                color: swatch.fill
            }
            Rectangle {
                anchors.centerIn: parent
                width: 18
                height: 18
                radius: 9
                color: "transparent"
                border.width: 2
                border.color: Theme.accent
                visible: swatch.marked
            }
        }
    }

    Swatch {
        fill: Theme.primaryText
        colorValue: ""
        swatchIndex: 0
        name: qsTranslate("Mivra", "Default Color")
    }
    Repeater {
        model: root.colors
        Swatch {
            required property var modelData
            required property int index
            swatchIndex: index + 1
            fill: modelData.color
            colorValue: modelData.color
            name: modelData.name
        }
    }
}
