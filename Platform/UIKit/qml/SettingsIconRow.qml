import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// A row with an icon tile, a title and an optional subtitle, and trailing content.
RowLayout {
    id: root

    required property string icon
    property color iconTint: Theme.secondaryText
    required property string title
    property string subtitle: ""
    property color subtitleColor: Theme.secondaryText
    default property alias trailing: trailingRow.data

    spacing: 12

    // The text's width, worked out from the row's own width (which the page gives it) and not
    // from this layout's pass: the title's wrapped lines then set the row's height without
    // feeding back into the widths, so the row keeps the height of the lines it shows (a text
    // sized by the pass kept the height of lines wrapped at an earlier, narrower width).
    readonly property real textWidth: Math.max(0, root.width - iconTile.Layout.preferredWidth - 2 * root.spacing
                                                  - trailingRow.Layout.leftMargin - trailingRow.implicitWidth)

    Rectangle {
        id: iconTile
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
    Column {
        Layout.fillWidth: true
        spacing: 1
        Label {
            width: root.textWidth
            text: root.title
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.primaryText
            wrapMode: Text.WordWrap
        }
        Label {
            width: root.textWidth
            visible: root.subtitle.length > 0
            text: root.subtitle
            font.pixelSize: 12
            color: root.subtitleColor
            // On one line where the row has room; in a narrow window on as many as it takes,
            // rather than cut.
            wrapMode: Text.WordWrap
        }
    }
    RowLayout {
        id: trailingRow
        Layout.leftMargin: 8
        spacing: 8
    }
}
