import QtQuick
import QtQuick.Controls

// One destination of the sidebar; the active one is tinted.
ItemDelegate {
    id: root

    required property string label
    required property bool isActive

    text: root.label
    highlighted: root.isActive
    font.pixelSize: 13
    font.weight: root.isActive ? Font.DemiBold : Font.Medium
    Accessible.name: root.label
    Accessible.selected: root.isActive
}
