import QtQuick
import QtQuick.Layouts
import Mivra.UI

// The number of listed files and the total they take on disk, on the bar's background.
Rectangle {
    id: root

    required property string countText
    required property string totalSizeText

    implicitHeight: row.implicitHeight + 16
    color: Theme.windowBackground

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: Theme.separator
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 6
        Text {
            objectName: "footerCount"
            text: root.countText + "  ·  " + root.totalSizeText
            font.pixelSize: 11
            color: Theme.secondaryText
        }
        Item { Layout.fillWidth: true }
    }
}
