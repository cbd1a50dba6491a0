import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// A labelled row: the label right-aligned in a column `labelWidth` wide (stacked rows line up),
// then the content at its own size. Where the row is too narrow for both side by side (a narrow
// window), the label goes above the content, and content that can narrow (a text field with
// Layout.fillWidth) narrows, so the content is never cut.
GridLayout {
    id: root

    required property string label
    property real labelWidth: 128
    default property alias content: contentRow.data
    // Measured against the width the row is placed in, which does not follow the row's own size.
    readonly property real availableWidth: root.parent ? root.parent.width : 0
    readonly property bool stacked: root.availableWidth > 0
                                    && root.availableWidth < root.labelWidth + root.columnSpacing + contentRow.implicitWidth

    Layout.fillWidth: true
    columns: root.stacked ? 1 : 3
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
    // Asks for no width of its own, so a narrow row is not widened by its content: it stacks.
    RowLayout {
        id: contentRow
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        Layout.maximumWidth: root.stacked ? Number.POSITIVE_INFINITY : contentRow.implicitWidth
        spacing: 8
    }
    // Holds the row's spare width after the content, side by side.
    Item {
        visible: !root.stacked
        Layout.fillWidth: true
    }
}
