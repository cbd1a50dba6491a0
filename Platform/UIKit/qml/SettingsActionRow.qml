import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// A row with a title, a wrapping subtitle and one button. Where the row is too narrow for the
// title beside the button (a narrow window), the button goes under the text, so the text is not
// squeezed into a column a word wide.
GridLayout {
    id: root

    // A named group: a screen reader says whose button it is ("Export…" of the encrypted export
    // or of the diagnostic logs).
    Accessible.role: Accessible.Grouping
    Accessible.name: root.title

    required property string title
    required property string subtitle
    property color titleColor: Theme.primaryText
    required property string buttonTitle
    property bool destructive: false
    property bool isEnabled: true
    property alias button: actionButton

    signal triggered()

    // Measured against the width the row is placed in, which does not follow the row's own size.
    readonly property real availableWidth: root.parent ? root.parent.width : 0
    readonly property bool stacked: root.availableWidth > 0
                                    && root.availableWidth < Math.min(titleLabel.implicitWidth, 140) + root.columnSpacing
                                                             + 8 + actionButton.implicitWidth

    columns: root.stacked ? 1 : 2
    columnSpacing: 12
    rowSpacing: 8

    ColumnLayout {
        Layout.fillWidth: true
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
    }
    SettingsButton {
        id: actionButton
        Layout.leftMargin: root.stacked ? 0 : 8
        Layout.alignment: root.stacked ? Qt.AlignLeft : Qt.AlignVCenter
        text: root.buttonTitle
        destructive: root.destructive
        enabled: root.isEnabled
        onClicked: root.triggered()
    }
}
