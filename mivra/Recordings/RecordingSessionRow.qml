import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// One day of recordings: the day, its time span and count, and the chip of how far its audio is
// transcribed. A click opens the day.
AbstractButton {
    id: root

    required property string title
    required property string subtitle
    required property string chipTitle
    required property string chipColor

    readonly property color chipTint: root.chipColor === "green" ? Theme.green
                                    : root.chipColor === "orange" ? Theme.orange
                                    : root.chipColor === "red" ? Theme.red : Theme.secondaryText

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: root.title + ", " + root.subtitle + ", " + root.chipTitle
    padding: 0
    implicitHeight: content.implicitHeight + 28

    background: Rectangle {
        radius: 16
        color: Theme.controlBackground
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Theme.accent : Theme.separator
    }

    contentItem: Item {
        RowLayout {
            id: content
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 14

            Rectangle {
                implicitWidth: 40
                implicitHeight: 40
                radius: 10
                color: Theme.windowBackground
                Symbol { anchors.centerIn: parent; name: "waveform"; size: 17; color: Theme.secondaryText }
            }
            ColumnLayout {
                spacing: 3
                Layout.fillWidth: true
                Text {
                    text: root.title
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Text {
                    text: root.subtitle
                    font.pixelSize: 12
                    color: Theme.secondaryText
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            Rectangle {
                implicitWidth: chip.implicitWidth + 16
                implicitHeight: chip.implicitHeight + 6
                radius: height / 2
                color: Qt.rgba(root.chipTint.r, root.chipTint.g, root.chipTint.b, 0.12)
                Text {
                    id: chip
                    anchors.centerIn: parent
                    text: root.chipTitle
                    font.pixelSize: 11
                    font.bold: true
                    color: root.chipTint
                }
            }
            Symbol { name: "chevron.right"; size: 12; color: Theme.tertiaryText }
        }
    }
}
