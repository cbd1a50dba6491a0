import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// A labelled row: the label right-aligned in a column `labelWidth` wide (stacked rows line up),
// then the content at its own size. Where the row is too narrow for both side by side (a narrow
// window), the label goes above the content so the content is never cut.
GridLayout {
    id: root

    required property string label
    property real labelWidth: 128
    default property alias content: contentRow.data
    // Measured against the width the row is placed in, which does not follow the row's own size.
    readonly property real availableWidth: root.parent ? root.parent.width : 0
    readonly property bool stacked: root.availableWidth > 0
                                    && root.availableWidth < root.labelWidth + root.columnSpacing + contentRow.implicitWidth

    columns: root.stacked ? 1 : 2
    columnSpacing: 14
    rowSpacing: 4

    Label {
        Layout.preferredWidth: root.stacked ? -1 : root.labelWidth
        Layout.maximumWidth: root.stacked ? Number.POSITIVE_INFINITY : root.labelWidth
        horizontalAlignment: root.stacked ? Text.AlignLeft : Text.AlignRight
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
