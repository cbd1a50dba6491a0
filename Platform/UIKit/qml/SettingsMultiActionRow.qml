import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// A row with a title, a subtitle and rows of buttons: `actionRows` is a list of rows, each a list
// of {title, isEnabled, handler}. Rows beyond the second add a blank line under the subtitle so
// the text column keeps pace with the buttons.
RowLayout {
    id: root

    required property string title
    required property string subtitle
    property color titleColor: Theme.primaryText
    property var actionRows: []

    spacing: 12

    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        spacing: 1
        Label {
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
            model: Math.max(0, root.actionRows.length - 2)
            Label { text: " "; font.pixelSize: 11 }
        }
    }
    ColumnLayout {
        Layout.alignment: Qt.AlignTop | Qt.AlignRight
        Layout.leftMargin: 8
        spacing: 6
        Repeater {
            model: root.actionRows
            RowLayout {
                id: actionRow
                required property var modelData
                Layout.alignment: Qt.AlignRight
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
