import QtQuick
import QtQuick.Layouts

// The header most wizard steps share (emoji, title, note) above the step's content.
ColumnLayout {
    id: root

    property string emoji: ""
    required property string title
    property string note: ""
    default property alias content: body.data
    // Work of the step's own is under way that leaving the step would drop.
    property bool busy: false

    spacing: 16

    Text {
        Layout.alignment: Qt.AlignHCenter
        visible: root.emoji.length > 0
        text: root.emoji
        // Named, or the fallback may pick a font that draws some emojis as black outlines.
        font.family: "Noto Color Emoji"
        font.pixelSize: 48
    }
    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: root.title
        font.pixelSize: 30
        font.bold: true
        color: "white"
    }
    Text {
        Layout.fillWidth: true
        visible: root.note.length > 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: root.note
        font.pixelSize: 15
        color: Qt.rgba(1, 1, 1, 0.85)
    }
    ColumnLayout {
        id: body
        Layout.fillWidth: true
        Layout.topMargin: 8
        spacing: 10
    }
}
