import QtQuick
import QtQuick.Layouts

// One example the wizard drew: its title above the page on white.
ColumnLayout {
    id: root

    required property string title
    required property url source

    spacing: 6

    Text {
        text: root.title
        font.pixelSize: 15
        font.bold: true
        color: "white"
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: width * (page.implicitHeight > 0 ? page.implicitHeight / page.implicitWidth : 1.3)
        radius: 6
        color: "white"
        clip: true
        Image {
            id: page
            anchors.fill: parent
            fillMode: Image.PreserveAspectFit
            source: root.source
            asynchronous: true
        }
    }
}
