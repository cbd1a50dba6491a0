import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// A patient in a list: initials in a circle, the name and the last visit with the insurer. The
// selected look tints the row, as the pointer does faintly; a newly added patient's highlight
// fades out over 2.5 s.
AbstractButton {
    id: root

    required property string name
    required property string initials
    required property string caption
    property bool isSelected: false
    property bool isNewlyAdded: false
    property real highlightOpacity: 1

    padding: 10
    hoverEnabled: true
    Accessible.name: root.name
    Accessible.description: root.caption

    function tint(alpha: real): color {
        return Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, alpha)
    }
    function fadeHighlight() {
        fade.stop()
        root.highlightOpacity = 1
        fade.start()
    }
    Component.onCompleted: if (root.isNewlyAdded) fade.start()
    onIsNewlyAddedChanged: if (root.isNewlyAdded) root.fadeHighlight()
    NumberAnimation {
        id: fade
        target: root
        property: "highlightOpacity"
        to: 0
        duration: 2500
        easing.type: Easing.OutCubic
    }

    background: Item {
        HoverHighlight {
            anchors.fill: parent
            radius: 8
            visible: !root.isSelected
            hovered: root.hovered
        }
        Rectangle {
            anchors.fill: parent
            visible: root.isNewlyAdded
            radius: 8
            color: root.tint(0.15 * root.highlightOpacity)
        }
        Rectangle {
            anchors.fill: parent
            visible: root.isSelected
            radius: 8
            color: root.tint(0.15)
            border.width: 1
            border.color: root.tint(0.3)
        }
    }

    contentItem: RowLayout {
        spacing: 12
        Rectangle {
            Layout.preferredWidth: 34
            Layout.preferredHeight: 34
            radius: 17
            color: root.isSelected ? Theme.accent : Theme.controlBackground
            border.width: root.isSelected ? 0 : 1
            border.color: Theme.separator
            gradient: root.isSelected ? selectedGradient : null
            Gradient {
                id: selectedGradient
                orientation: Gradient.Vertical
                GradientStop { position: 0; color: Theme.accent }
                GradientStop { position: 1; color: root.tint(0.75) }
            }
            Text {
                anchors.centerIn: parent
                text: root.initials
                color: root.isSelected ? "white" : Theme.secondaryText
                font.pixelSize: 13
                font.weight: Font.Bold
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: root.name
                elide: Text.ElideRight
                color: Theme.primaryText
                font.pixelSize: 13
                font.weight: root.isSelected ? Font.DemiBold : Font.Medium
            }
            Text {
                Layout.fillWidth: true
                text: root.caption
                elide: Text.ElideRight
                color: Theme.secondaryText
                font.pixelSize: 11
            }
        }
        Rectangle {
            visible: root.isSelected
            Layout.preferredWidth: 8
            Layout.preferredHeight: 8
            radius: 4
            color: Theme.accent
        }
    }
}
