import QtQuick
import QtQuick.Layouts
import Mivra.UI

// The top bar of a follow-up sheet: the accent icon, the title and, when given, a second line.
Rectangle {
    id: root

    required property string symbol
    required property string title
    property string subtitle: ""
    default property alias extra: column.data

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 28
    color: Theme.windowBackground

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 14
        anchors.bottomMargin: 14
        spacing: 12

        RowLayout {
            spacing: 9
            Rectangle {
                implicitWidth: 30
                implicitHeight: 30
                radius: 9
                color: Theme.accent
                Symbol {
                    anchors.centerIn: parent
                    name: root.symbol
                    size: 14
                    color: Theme.onAccent
                }
            }
            ColumnLayout {
                spacing: 1
                Text {
                    text: root.title
                    font.pixelSize: 15
                    font.bold: true
                    color: Theme.primaryText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    visible: root.subtitle.length > 0
                    text: root.subtitle
                    font.pixelSize: 11
                    color: Theme.secondaryText
                }
            }
            Item { Layout.fillWidth: true }
        }
    }
}
