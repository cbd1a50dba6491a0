import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// The automatic backups of the settings page: one row per stored backup, newest first, each with
// its download; one explanatory row while there is none; a warning when the daily backup keeps
// failing.
ColumnLayout {
    id: root

    required property var viewModel
    // False while a download sheet is up: one download at a time.
    property bool downloadsEnabled: true
    signal downloadRequested(int index)

    spacing: 10

    SettingsIconRow {
        objectName: "noBackupsRow"
        Layout.fillWidth: true
        visible: !root.viewModel.hasBackups
        icon: "externaldrive.badge.timemachine"
        iconTint: Theme.secondaryText
        //: Settings: automatic backup row title
        title: qsTr("Automatic backup")
        //: Settings: no backups yet
        subtitle: qsTr("No backups yet — one is created automatically every day")
    }
    Repeater {
        model: root.viewModel.backupTitles
        SettingsActionRow {
            required property string modelData
            required property int index
            objectName: "backupRow" + index
            Layout.fillWidth: true
            title: modelData
            subtitle: root.viewModel.backupSubtitles[index] ?? ""
            //: Settings: download automatic backup button
            buttonTitle: qsTr("Download…")
            isEnabled: root.downloadsEnabled
            onTriggered: root.downloadRequested(index)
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
