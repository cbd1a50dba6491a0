import QtQuick
import Mivra.UI

// A symbol image by its name ("trash", "checkmark.circle.fill"), drawn in one colour at the
// window's pixel density. Size the box about 1.15 times the text it stands beside.
Item {
    id: root

    required property string name
    property color color: Theme.primaryText
    // "regular", "semibold" or "bold": the stroke grows with the weight.
    property string weight: "regular"
    property real size: 16

    implicitWidth: root.size
    implicitHeight: root.size
    Accessible.ignored: true

    // Drawn only while shown (a hidden symbol costs nothing until it appears), and kept in the
    // image cache: lists repeat the same few symbols in the same colour. A symbol not yet in the
    // cache is drawn on the image thread, so building a screen never waits for its icons.
    Image {
        anchors.fill: parent
        sourceSize: Qt.size(root.width, root.height)
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        source: root.visible && root.name.length > 0
                ? "image://symbol/" + root.name + "?color=" + String(root.color).substring(1) + "&weight=" + root.weight
                : ""
    }
}
