import QtQuick
import QtQuick.Controls

// A text field of the wizard: centred white text on glass, its title as the placeholder. Only
// typing reports `edited`.
TextField {
    id: root

    required property string title
    required property string value
    signal edited(string text)

    text: root.value
    placeholderText: root.title
    placeholderTextColor: Qt.rgba(1, 1, 1, 0.6)
    horizontalAlignment: Text.AlignHCenter
    color: "white"
    font.pixelSize: 20
    padding: 15
    implicitWidth: 440
    Accessible.name: root.title
    background: GlassPanel {}
    onTextEdited: root.edited(text)
}
