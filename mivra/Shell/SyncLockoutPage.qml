import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Shell
import Mivra.Archive

// A device on which sync was turned off elsewhere: its only way on is turning sync back on.
Rectangle {
    id: root

    required property Shell shell
    readonly property SyncLockoutViewModel viewModel: root.shell.makeLockoutViewModel()
    // The backups stored on this computer (the one made before the lockout among them), each
    // saved as an archive that opens with this computer's export code.
    readonly property var backups: root.shell.settings.makeAutomaticBackups()

    color: Theme.windowBackground

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: DesignSystem.spacing.xxl
        spacing: DesignSystem.spacing.lg

        Item { Layout.fillHeight: true }
        Symbol {
            Layout.alignment: Qt.AlignHCenter
            name: "icloud.slash"
            size: 48
            color: Theme.secondaryText
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            Accessible.role: Accessible.Heading
            Accessible.name: text
            //: Lockout title
            text: qsTr("Sync is turned off")
            color: Theme.primaryText
            font.pixelSize: DesignSystem.fontSize.title
            font.weight: Font.DemiBold
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 420
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Theme.secondaryText
            font.pixelSize: DesignSystem.fontSize.body
            //: Lockout explanation
            text: qsTr("Sync was turned off on another of your devices, so that device holds the working copy of the data. To use Mivra here, turn sync back on — this device will re-join, send any changes it kept and download the records.")
        }
        Text {
            objectName: "lockoutRecords"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 420
            Layout.fillWidth: true
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Theme.secondaryText
            font.pixelSize: DesignSystem.fontSize.body
            text: root.viewModel.recordsText
        }
        PrimaryButton {
            id: turnOn
            Layout.alignment: Qt.AlignHCenter
            enabled: !root.viewModel.enabling
            //: Lockout enable button
            text: qsTr("Turn on sync")
            onClicked: root.viewModel.turnOnSync()
            contentItem: Item {
                implicitWidth: label.implicitWidth
                implicitHeight: label.implicitHeight
                ButtonLabel {
                    id: label
                    anchors.centerIn: parent
                    visible: !root.viewModel.enabling
                    text: turnOn.text
                    color: Theme.onAccent
                }
                LoadingIndicator {
                    anchors.centerIn: parent
                    height: label.implicitHeight + 4
                    width: height
                    visible: root.viewModel.enabling
                    running: visible
                }
            }
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 420
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Theme.error
            font.pixelSize: DesignSystem.fontSize.body
            text: root.viewModel.errorMessage
        }
        AutomaticBackupsList {
            objectName: "lockoutBackups"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 520
            Layout.fillWidth: true
            Layout.topMargin: DesignSystem.spacing.lg
            viewModel: root.backups
            downloadsEnabled: !backupSheet.opened && !root.viewModel.enabling
            onDownloadRequested: index => backupSheet.openDownload(index)
        }
        Item { Layout.fillHeight: true }
    }

    // The same sheet the settings page downloads a backup with.
    Popup {
        id: backupSheet
        objectName: "lockoutBackupSheet"
        property var sheetModel: null
        function openDownload(index: int) {
            backupSheet.sheetModel = root.shell.settings.makeBackupDownload(root.backups, index)
            if (backupSheet.sheetModel)
                backupSheet.open()
        }
        parent: Overlay.overlay
        anchors.centerIn: Overlay.overlay
        modal: true
        // The sheet takes the keyboard (Escape as its Cancel), and has it back after its save dialog.
        focus: true
        padding: 0
        closePolicy: Popup.NoAutoClose
        onClosed: {
            backupSheet.sheetModel = null
            root.backups.reload()
        }
        DialogName {
            popup: backupSheet
            //: Backup download sheet title
            value: qsTr("Download Backup")
        }
        contentItem: SheetLoader {
            shown: backupSheet.sheetModel !== null
            // A loader is a focus scope: the sheet inside it takes the keyboard only so.
            focus: true
            sourceComponent: ArchiveExportSheet {
                viewModel: backupSheet.sheetModel
                //: Backup download sheet title
                title: qsTr("Download Backup")
                maximumHeight: Math.min(640, backupSheet.parent.height - 40)
                onCloseRequested: backupSheet.close()
            }
        }
    }
}
