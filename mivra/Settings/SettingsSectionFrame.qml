import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// One section of the settings page: its title, 16 px semibold, then its content 12 px below.
// The page finds it by its object name to scroll to it and to follow it while scrolling.
ColumnLayout {
    id: root

    required property string sectionId
    required property string title
    default property alias content: body.data

    objectName: "settingsSection:" + root.sectionId
    spacing: 12

    Label {
        text: root.title
        font.pixelSize: 16
        font.weight: Font.DemiBold
        color: Theme.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    ColumnLayout {
        id: body
        Layout.fillWidth: true
        spacing: 12
    }
}
