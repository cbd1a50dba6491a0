import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// A row with an icon tile, a title and an optional one-line subtitle, and trailing content.
RowLayout {
    id: root

    required property string icon
    property color iconTint: Theme.secondaryText
    required property string title
    property string subtitle: ""
    property color subtitleColor: Theme.secondaryText
    default property alias trailing: trailingRow.data

    spacing: 12

    Rectangle {
        Layout.preferredWidth: 36
        Layout.preferredHeight: 36
        radius: 10
        color: Qt.alpha(root.iconTint, 0.09)
        Symbol {
            anchors.centerIn: parent
            name: root.icon
            color: root.iconTint
            size: 16
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 1
        Label {
            Layout.fillWidth: true
            text: root.title
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.primaryText
            wrapMode: Text.WordWrap
        }
        Label {
            Layout.fillWidth: true
            visible: root.subtitle.length > 0
            text: root.subtitle
            font.pixelSize: 12
            color: root.subtitleColor
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    RowLayout {
        id: trailingRow
        Layout.leftMargin: 8
        spacing: 8
    }
}
