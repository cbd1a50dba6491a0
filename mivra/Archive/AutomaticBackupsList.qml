import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// The automatic backups of the settings page: the stored ones, newest first, a warning when the
// daily backup keeps failing, and the download of the newest one.
Rectangle {
    id: root

    required property var viewModel
    signal downloadRequested()

    implicitHeight: content.implicitHeight + 32
    color: Theme.windowBackground

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    //: Settings: automatic backups row title
                    text: qsTr("Automatic backups")
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                }
                Label {
                    //: Settings: automatic backups row subtitle
                    text: qsTr("Mivra keeps an encrypted backup of each of the last two days on this computer.")
                    font.pixelSize: 12
                    color: Theme.secondaryText
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
            }
            SecondaryButton {
                enabled: root.viewModel.hasBackups
                //: Settings: download the newest automatic backup
                text: qsTr("Download…")
                onClicked: root.downloadRequested()
            }
        }
        Repeater {
            model: root.viewModel.backupTitles
            Label {
                required property string modelData
                text: modelData
                font.pixelSize: 12
                color: Theme.primaryText
            }
        }
        RowLayout {
            visible: root.viewModel.warning.length > 0
            spacing: 6
            Layout.fillWidth: true
            Symbol { name: "exclamationmark.triangle"; color: Theme.warning; size: 14 }
            Label {
                text: root.viewModel.warning
                color: Theme.warning
                font.pixelSize: 12
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
        }
    }
}
