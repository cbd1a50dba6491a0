import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Mivra.UI
import Mivra.Settings
import Mivra.Archive

// The app and data half of the settings page: general (language, appearance, photos), sync,
// backup and recovery, storage, and the danger zone, with their confirmations and results.
ColumnLayout {
    id: root

    required property AppSettingsModel model
    required property SettingsPageModel page
    required property SettingsScreens screens
    readonly property var archiveImport: root.screens.makeArchiveImport()
    readonly property var backups: root.screens.makeAutomaticBackups()
    readonly property var syncModel: root.screens.makeSyncSettings()

    spacing: 24

    // A row for what a later version of this page holds.
    component PlannedRow: SettingsIconRow {
        Layout.fillWidth: true
        iconTint: Theme.secondaryText
        //: Settings row whose controls are not part of this version yet
        subtitle: qsTr("Not available in this version yet")
    }

    SettingsGroupHeader { title: root.page.groupTitle("app") }

    SettingsSectionFrame {
        Layout.fillWidth: true
        sectionId: "general"
        title: root.page.sectionTitle("general")

        SettingsFieldRow {
            //: Settings: language field label
            label: qsTr("Language")
            labelWidth: 128
            SettingsSegmentedField {
                objectName: "languageField"
                accessibleName: qsTr("Language")
                //: System (default) option, short form for a segmented control
                options: [{ label: qsTr("System"), value: "system" },
                          { label: "English", value: "en" },
                          { label: "Español", value: "es" }]
                selection: root.model.selectedLanguage
                onActivated: value => root.model.requestLanguageChange(value)
            }
        }
        SettingsFieldRow {
            //: Settings: appearance field label
            label: qsTr("Appearance")
            labelWidth: 128
            SettingsSegmentedField {
                objectName: "appearanceField"
                accessibleName: qsTr("Appearance")
                //: System (default) option, short form for a segmented control
                options: [{ label: qsTr("System"), value: "system" },
                          //: Light appearance option
                          { label: qsTr("Light"), value: "light" },
                          //: Dark appearance option
                          { label: qsTr("Dark"), value: "dark" }]
                selection: root.model.appAppearance
                onActivated: value => root.model.appAppearance = value
            }
        }
        SettingsIconRow {
            Layout.fillWidth: true
            icon: "paperclip"
            title: root.model.texts.optimizeImagesOnAttach
            //: Settings: optimize images subtitle
            subtitle: qsTr("Reduces the size of attached photos")
            ToggleSwitch {
                objectName: "optimizeImagesSwitch"
                checked: root.model.optimizeImagesEnabled
                Accessible.name: root.model.texts.optimizeImagesOnAttach
                onToggled: root.model.optimizeImagesEnabled = checked
            }
        }
    }

    SettingsGroupHeader { title: root.page.groupTitle("data") }

    SettingsSectionFrame {
        Layout.fillWidth: true
        sectionId: "iCloudSync"
        title: root.page.sectionTitle("iCloudSync")
        Loader {
            Layout.fillWidth: true
            active: root.syncModel !== null
            sourceComponent: SyncSettingsSection {
                model: root.syncModel
            }
        }
    }

    SettingsSectionFrame {
        Layout.fillWidth: true
        sectionId: "backupRecovery"
        title: root.page.sectionTitle("backupRecovery")
        SettingsMultiActionRow {
            objectName: "archiveRow"
            Layout.fillWidth: true
            //: Settings: encrypted export/import row title
            title: qsTr("Encrypted export & import")
            //: Settings: encrypted export/import subtitle
            subtitle: qsTr("Move data in or out as a .mivra file — both require the file's export code.")
            actionRows: [[
                //: Settings: encrypted export button
                { title: qsTr("Export…"), isEnabled: true, handler: () => archiveSheet.openExport() },
                //: Settings: import button
                { title: qsTr("Import…"), isEnabled: true, handler: () => importFlow.pick() }
            ]]
        }
        AutomaticBackupsList {
            objectName: "automaticBackups"
            Layout.fillWidth: true
            viewModel: root.backups
            downloadsEnabled: !archiveSheet.opened
            onDownloadRequested: index => archiveSheet.openDownload(index)
        }
    }

    // The export sheet, and the same sheet downloading one automatic backup.
    Popup {
        id: archiveSheet
        objectName: "archiveSheet"
        property var sheetModel: null
        property string sheetTitle: ""
        function openExport() {
            //: Export sheet title
            archiveSheet.sheetTitle = qsTr("Encrypted export")
            archiveSheet.sheetModel = root.screens.makeArchiveExport()
            archiveSheet.open()
        }
        function openDownload(index: int) {
            //: Backup download sheet title
            archiveSheet.sheetTitle = qsTr("Download Backup")
            archiveSheet.sheetModel = root.screens.makeBackupDownload(root.backups, index)
            if (archiveSheet.sheetModel)
                archiveSheet.open()
        }
        parent: Overlay.overlay
        anchors.centerIn: Overlay.overlay
        modal: true
        // The keyboard comes back to the sheet when a dialog over it (the save dialog) closes,
        // never to the page behind it.
        focus: true
        padding: 0
        closePolicy: Popup.NoAutoClose
        onClosed: {
            archiveSheet.sheetModel = null
            root.backups.reload()
        }
        DialogName {
            popup: archiveSheet
            value: archiveSheet.sheetTitle
        }
        contentItem: SheetLoader {
            shown: archiveSheet.sheetModel !== null
            // A loader is a focus scope: without it the sheet never takes the keyboard from the
            // popup, and its keys (Escape as Cancel) are never reached.
            focus: true
            sourceComponent: ArchiveExportSheet {
                viewModel: archiveSheet.sheetModel
                title: archiveSheet.sheetTitle
                maximumHeight: Math.min(640, archiveSheet.parent.height - 40)
                onCloseRequested: archiveSheet.close()
            }
        }
    }

    SettingsSectionFrame {
        Layout.fillWidth: true
        sectionId: "storage"
        title: root.page.sectionTitle("storage")

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10
            SettingsActionRow {
                objectName: "optimizeStorageRow"
                Layout.fillWidth: true
                //: Settings: optimize storage row title
                title: qsTr("Optimize Storage")
                //: Settings: optimize storage subtitle
                subtitle: qsTr("Frees up space from unused files")
                buttonTitle: root.model.texts.optimizeMenuItem
                isEnabled: !root.model.isOptimizing
                onTriggered: root.model.requestStorageOptimization()
            }
            RowLayout {
                objectName: "optimizationProgress"
                visible: root.model.isOptimizing
                spacing: 8
                LoadingIndicator {
                    running: root.model.isOptimizing
                    implicitWidth: 24
                    implicitHeight: 24
                    palette.dark: Theme.secondaryText
                }
                Label {
                    text: root.model.optimizationStep
                    font.pixelSize: 12
                    color: Theme.secondaryText
                }
            }
            SettingsActionRow {
                objectName: "diagnosticLogsRow"
                Layout.fillWidth: true
                //: Settings: diagnostic logs row title
                title: qsTr("Diagnostic Logs")
                //: Settings: diagnostic logs subtitle
                subtitle: qsTr("For technical support")
                //: Settings: export logs button
                buttonTitle: qsTr("Export…")
                isEnabled: !root.model.isExportingLogs
                onTriggered: logFileDialog.open()
            }
        }
    }

    ColumnLayout {
        objectName: "dangerZone"
        Layout.fillWidth: true
        spacing: 10
        SettingsSectionTitle {
            //: Settings section: danger zone
            text: qsTr("Danger zone")
            titleColor: Theme.red
        }
        SettingsActionRow {
            objectName: "deleteAllRow"
            Layout.fillWidth: true
            //: Danger action title
            title: qsTr("Delete All My Data")
            //: Danger action description — the deletion travels to the other devices while sync is on
            subtitle: qsTr("Erases all patients, visits, recordings, invoices, claim reports and automatic backups on this device (and the records on every synced device while sync is on)")
            buttonTitle: root.model.texts.deleteAllMyDataMenuItem
            destructive: true
            onTriggered: root.model.requestDeleteAll()
        }
    }

    FileDialog {
        id: logFileDialog
        fileMode: FileDialog.SaveFile
        //: Save dialog title: the diagnostic log file
        title: qsTr("Save Diagnostic Logs")
        // Qt's own dialog (no platform dialog) says "Open" in save mode unless told.
        //: Save dialog: the button that saves the file
        acceptLabel: qsTr("Save")
        currentFolder: SaveLocation.folder("logs")
        currentFile: SaveLocation.suggested(root.model.suggestedLogFileName, "logs")
        //: File type filter of the diagnostic log's save dialog
        nameFilters: [qsTr("Text files (*.txt)")]
        defaultSuffix: "txt"
        onAccepted: {
            SaveLocation.remember("logs", selectedFile)
            root.model.exportDiagnosticLogs(selectedFile)
        }
    }

    // The language restart confirmation.
    SheetLoader {
        shown: root.model.showLanguageRestartConfirm
        sourceComponent: AlertDialog {
            id: restartAlert
            objectName: "languageRestartAlert"
            visible: true
            //: Language change requires app restart
            title: qsTr("Restart Required")
            //: Language change restart confirmation message
            message: qsTr("This change requires an app restart.")
            onRejected: root.model.cancelLanguageRestart()
            SecondaryButton {
                text: root.model.texts.cancel
                onClicked: restartAlert.reject()
            }
            PrimaryButton {
                objectName: "restartButton"
                //: Confirm language change and restart the app
                text: qsTr("Restart")
                onClicked: root.model.confirmLanguageRestart()
            }
        }
    }

    SheetLoader {
        shown: root.model.showOptimizeStorageConfirmation
        sourceComponent: AlertDialog {
            id: optimizeConfirm
            objectName: "optimizeConfirmAlert"
            visible: true
            title: root.model.texts.optimizeStorageTitle
            message: root.model.texts.optimizeStorageMessage
            onClosed: root.model.showOptimizeStorageConfirmation = false
            SecondaryButton {
                text: root.model.texts.cancel
                onClicked: optimizeConfirm.close()
            }
            PrimaryButton {
                text: root.model.texts.optimizeConfirm
                onClicked: {
                    root.model.runStorageOptimization()
                    optimizeConfirm.close()
                }
            }
        }
    }

    SheetLoader {
        shown: root.model.showOptimizeStorageResult
        sourceComponent: AlertDialog {
            id: optimizeResult
            visible: true
            title: root.model.texts.optimizeCompleteTitle
            message: root.model.lastOptimizationSummary
            onClosed: root.model.showOptimizeStorageResult = false
            PrimaryButton {
                text: root.model.texts.ok
                onClicked: optimizeResult.close()
            }
        }
    }

    SheetLoader {
        shown: root.model.showOptimizeStorageError
        sourceComponent: AlertDialog {
            id: optimizeError
            visible: true
            title: root.model.texts.optimizeFailedTitle
            message: root.model.optimizeStorageErrorMessage
            onClosed: root.model.showOptimizeStorageError = false
            PrimaryButton {
                text: root.model.texts.ok
                onClicked: optimizeError.close()
            }
        }
    }

    SheetLoader {
        shown: root.model.logExportError.length > 0
        sourceComponent: AlertDialog {
            id: logExportAlert
            objectName: "logExportErrorAlert"
            visible: true
            //: Alert title when the diagnostic log file could not be written
            title: qsTr("Logs Not Saved")
            message: root.model.logExportError
            onClosed: root.model.dismissLogExportError()
            PrimaryButton {
                text: root.model.texts.ok
                onClicked: logExportAlert.close()
            }
        }
    }

    SheetLoader {
        shown: root.model.showDeleteAllAlert
        sourceComponent: AlertDialog {
            id: deleteAllAlert
            objectName: "deleteAllAlert"
            visible: true
            //: Alert title
            title: qsTr("Delete All My Data?")
            message: root.model.texts.deleteAllDataConfirmation
            onClosed: root.model.showDeleteAllAlert = false
            SecondaryButton {
                text: root.model.texts.cancel
                onClicked: deleteAllAlert.close()
            }
            PrimaryButton {
                objectName: "deleteAllConfirmButton"
                text: root.model.texts.delete
                tint: Theme.error
                onClicked: root.model.confirmDeleteAll()
            }
        }
    }

    // Kept after the visible rows: the flow is an empty item holding its dialogs.
    ArchiveImportFlow {
        id: importFlow
        viewModel: root.archiveImport
    }
}
