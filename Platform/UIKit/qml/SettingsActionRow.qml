import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// A row with a title, a wrapping subtitle and one button.
RowLayout {
    id: root

    required property string title
    required property string subtitle
    property color titleColor: Theme.primaryText
    required property string buttonTitle
    property bool destructive: false
    property bool isEnabled: true
    property alias button: actionButton

    signal triggered()

    spacing: 12

    ColumnLayout {
        Layout.fillWidth: true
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
    }
    SettingsButton {
        id: actionButton
        Layout.leftMargin: 8
        text: root.buttonTitle
        destructive: root.destructive
        enabled: root.isEnabled
        onClicked: root.triggered()
    }
}
