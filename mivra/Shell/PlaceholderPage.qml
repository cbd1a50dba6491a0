import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A screen whose own work comes later: its title and a line saying so.
Page {
    id: root

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 420)
        spacing: 8

        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            font.pixelSize: 22
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            opacity: 0.7
            //: Placeholder of a screen that a later version brings
            text: qsTr("This screen is not available yet.")
        }
    }
}
