import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// A row with a title, a subtitle and rows of buttons: `actionRows` is a list of rows, each a list
// of {title, isEnabled, handler}. Rows beyond the second add a blank line under the subtitle so
// the text column keeps pace with the buttons. Where the row is too narrow for the title beside
// the buttons (a narrow window), the buttons go under the text, so the title keeps its words
// together instead of wrapping one to a line.
GridLayout {
    id: root

    // A named group: a screen reader says whose button it is ("Export…" of the encrypted export
    // or of the diagnostic logs).
    Accessible.role: Accessible.Grouping
    Accessible.name: root.title

    required property string title
    required property string subtitle
    property color titleColor: Theme.primaryText
    property var actionRows: []

    // Measured against the width the row is placed in, which does not follow the row's own size.
    readonly property real availableWidth: root.parent ? root.parent.width : 0
    readonly property bool stacked: root.availableWidth > 0
                                    && root.availableWidth < Math.min(titleLabel.implicitWidth, 140) + root.columnSpacing
                                                             + 8 + actions.implicitWidth

    columns: root.stacked ? 1 : 2
    columnSpacing: 12
    rowSpacing: 8

    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        spacing: 1
        Label {
            id: titleLabel
            Layout.fillWidth: true
            text: root.title
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: root.titleColor
            wrapMode: Text.WordWrap
        }
        Label {
            Layout.fillWidth: true
            text: root.subtitle
            font.pixelSize: 11
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
        }
        Repeater {
            model: root.stacked ? 0 : Math.max(0, root.actionRows.length - 2)
            Label { text: " "; font.pixelSize: 11 }
        }
    }
    ColumnLayout {
        id: actions
        Layout.alignment: Qt.AlignTop | (root.stacked ? Qt.AlignLeft : Qt.AlignRight)
        Layout.leftMargin: root.stacked ? 0 : 8
        spacing: 6
        Repeater {
            model: root.actionRows
            RowLayout {
                id: actionRow
                required property var modelData
                Layout.alignment: root.stacked ? Qt.AlignLeft : Qt.AlignRight
                spacing: 6
                Repeater {
                    model: actionRow.modelData
                    SettingsButton {
                        required property var modelData
                        text: modelData.title
                        enabled: modelData.isEnabled
                        onClicked: modelData.handler()
                    }
                }
            }
        }
    }
}
