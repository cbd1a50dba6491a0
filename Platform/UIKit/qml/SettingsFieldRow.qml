import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// A labelled row: the label right-aligned in a column `labelWidth` wide (stacked rows line up),
// then the content at its own size.
RowLayout {
    id: root

    required property string label
    property real labelWidth: 128
    default property alias content: contentRow.data

    spacing: 14

    Label {
        Layout.preferredWidth: root.labelWidth
        Layout.maximumWidth: root.labelWidth
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideRight
        font.pixelSize: 13
        color: Theme.secondaryText
        text: root.label
    }
    RowLayout {
        id: contentRow
        spacing: 8
    }
}
