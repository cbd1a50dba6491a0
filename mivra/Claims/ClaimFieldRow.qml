import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// One labelled row of the claim form's editor: the label in a column 150 wide, then the content.
// Where the editor is too narrow for both side by side (a narrow window, the editor at its
// minimum beside the preview), the label goes above the content, which then takes the row's
// whole width, so no field runs past the editor's edge.
GridLayout {
    id: root

    required property string label
    // The width the content needs beside the label; a field that narrows asks for its floor.
    property real contentWidth: contentRow.implicitWidth
    property bool labelOnTop: false
    default property alias content: contentRow.data
    // Measured against the width the row is placed in, which does not follow the row's own size.
    readonly property real availableWidth: root.parent ? root.parent.width : 0
    readonly property bool stacked: root.availableWidth > 0
                                    && root.availableWidth < 150 + root.columnSpacing + root.contentWidth

    Layout.fillWidth: true
    columns: root.stacked ? 1 : 2
    columnSpacing: 12
    rowSpacing: 4

    Label {
        Layout.preferredWidth: root.stacked ? -1 : 150
        Layout.maximumWidth: root.stacked ? Number.POSITIVE_INFINITY : 150
        Layout.fillWidth: root.stacked
        Layout.alignment: root.labelOnTop && !root.stacked ? Qt.AlignTop : Qt.AlignVCenter
        text: root.label
        color: Theme.primaryText
        // A long label (Spanish most of all) takes a second line rather than losing its end.
        wrapMode: Text.Wrap
    }
    RowLayout {
        id: contentRow
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        spacing: 12
    }
}
