import QtQuick
import QtQuick.Controls
import Mivra.UI

// A settings block's title: bold 13 px text in the caller's colour.
Label {
    id: root

    property color titleColor: Theme.primaryText

    font.pixelSize: 13
    font.bold: true
    color: root.titleColor
    wrapMode: Text.WordWrap
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
