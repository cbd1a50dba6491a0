import QtQuick
import QtQuick.Layouts
import Mivra.UI

// A figure with its label above it, on the control surface; tiles side by side share the row.
Rectangle {
    id: root

    required property string label
    required property string value
    // The creation forms' tiles are a little larger than the detail views'.
    property bool large: false

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + (root.large ? 20 : 18)
    radius: root.large ? 11 : 10
    color: Theme.controlBackground
    border.width: 1
    border.color: Theme.separator

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 3
        Text {
            Layout.fillWidth: true
            text: root.label
            font.pixelSize: 11
            color: Theme.secondaryText
            elide: Text.ElideRight
        }
        Text {
            Layout.fillWidth: true
            text: root.value
            font.pixelSize: root.large ? 15 : 14
            font.bold: true
            color: Theme.primaryText
            elide: Text.ElideRight
        }
    }
}
