import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A patient in the sidebar: initials, name and the last visit with the most recent insurer.
ItemDelegate {
    id: root

    required property string name
    required property string initials
    required property string caption
    required property bool isSelected
    required property bool isNewlyAdded

    highlighted: root.isSelected
    Accessible.name: root.name

    contentItem: RowLayout {
        spacing: 10
        Label {
            text: root.initials
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
        ColumnLayout {
            spacing: 1
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: root.name
                elide: Text.ElideRight
                font.pixelSize: 13
            }
            Label {
                Layout.fillWidth: true
                text: root.caption
                elide: Text.ElideRight
                font.pixelSize: 11
                opacity: 0.7
            }
        }
    }
}
