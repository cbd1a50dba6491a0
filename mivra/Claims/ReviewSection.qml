import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// A section of the grouped review form: an optional heading over a rounded group of rows.
ColumnLayout {
    id: root

    property string title
    default property alias rows: group.data

    Layout.fillWidth: true
    Layout.leftMargin: 16
    Layout.rightMargin: 16
    spacing: 6

    Label {
        visible: root.title.length > 0
        leftPadding: 4
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: Theme.secondaryText
        text: root.title
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: group.implicitHeight + 24
        radius: 8
        color: Theme.controlBackground
        border.width: 1
        border.color: Theme.separator
        ColumnLayout {
            id: group
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
            spacing: 8
        }
    }
}
