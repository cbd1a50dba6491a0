import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Settings

// The sync section: the switch with its confirmations, how sync stands on this device, "Sync Now",
// the practice's server and this device's way in, and the local counts.
ColumnLayout {
    id: root

    required property SyncSettingsViewModel model

    spacing: 10

    SettingsActionRow {
        objectName: "syncRow"
        Layout.fillWidth: true
        //: Settings: sync row title
        title: qsTr("Sync between your devices")
        subtitle: root.model.rowSubtitle
        buttonTitle: root.model.rowButtonTitle
        destructive: root.model.rowDestructive
        isEnabled: !root.model.isTurningOff
        onTriggered: root.model.rowAction()
    }

    Text {
        objectName: "syncNotice"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Layout.fillWidth: true
        visible: text.length > 0
        text: root.model.notice
        color: Theme.orange
        font.pixelSize: 11
        wrapMode: Text.WordWrap
    }

    // A positioner, not a layout: its height follows its wrapped texts as they are drawn, where a
    // nested layout kept the heights of a first pass (a gap above "Sync Now", and the button over
    // the counts line, when the section was first shown after a failed attempt).
    Column {
        id: status
        objectName: "syncStatus"
        Layout.fillWidth: true
        visible: root.model.isSyncOn
        spacing: 4

        Row {
            width: status.width
            spacing: 4
            Item {
                id: statusSymbol
                implicitWidth: 16
                implicitHeight: 16
                // A small spinner: eight dots fading around a circle, turning.
                Item {
                    objectName: "syncProgress"
                    anchors.centerIn: parent
                    width: 14
                    height: 14
                    visible: root.model.tone === "progress"
                    Repeater {
                        model: 8
                        Rectangle {
                            required property int index
                            width: 3
                            height: 3
                            radius: 1.5
                            color: Theme.secondaryText
                            opacity: 0.25 + 0.75 * index / 7
                            x: 5.5 + 5.5 * Math.cos(index * Math.PI / 4)
                            y: 5.5 + 5.5 * Math.sin(index * Math.PI / 4)
                        }
                    }
                    RotationAnimation on rotation {
                        running: parent.visible
                        loops: Animation.Infinite
                        from: 0
                        to: 360
                        duration: 1000
                    }
                }
                Symbol {
                    anchors.centerIn: parent
                    visible: root.model.tone !== "progress"
                    size: 14
                    name: root.model.tone === "success" ? "checkmark.icloud"
                        : root.model.tone === "attention" ? "exclamationmark.icloud"
                        : root.model.tone === "failure" ? "xmark.icloud" : "icloud"
                    color: root.model.tone === "success" ? Theme.green
                         : root.model.tone === "attention" ? Theme.orange
                         : root.model.tone === "failure" ? Theme.red : Theme.secondaryText
                }
            }
            Text {
                width: status.width - statusSymbol.width - parent.spacing
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: root.model.headline
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: root.model.tone === "failure" ? Theme.red : Theme.primaryText
                wrapMode: Text.WordWrap
            }
        }
        Text {
            width: status.width
            visible: text.length > 0
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: root.model.explanation
            font.pixelSize: 11
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
        }
        GridLayout {
            visible: root.model.showsHistory
            columns: 2
            columnSpacing: 8
            rowSpacing: 2
            Text {
                //: Sync status row label
                text: qsTr("Last successful sync")
                font.pixelSize: 11
                color: Theme.secondaryText
            }
            Text {
                text: root.model.lastSuccessText
                font.pixelSize: 11
                color: Theme.primaryText
            }
            Text {
                visible: root.model.lastAttemptText.length > 0
                //: Sync status row label
                text: qsTr("Last attempt")
                font.pixelSize: 11
                color: Theme.secondaryText
            }
            Text {
                visible: root.model.lastAttemptText.length > 0
                text: root.model.lastAttemptText
                font.pixelSize: 11
                color: Theme.primaryText
            }
            Text {
                //: Sync status row label: remaining sync work
                text: qsTr("Waiting")
                font.pixelSize: 11
                color: Theme.secondaryText
            }
            Text {
                text: root.model.remainingWorkText
                font.pixelSize: 11
                color: Theme.primaryText
            }
        }
        SettingsButton {
            objectName: "syncNowButton"
            visible: root.model.showsSyncNow
            //: Settings: retry sync button
            text: qsTr("Sync Now")
            onClicked: root.model.syncNow()
        }
    }

    Text {
        objectName: "syncCounts"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Layout.fillWidth: true
        text: root.model.countsText
        font.pixelSize: 11
        color: Theme.secondaryText
    }

    SettingsDivider { Layout.fillWidth: true }

    SettingsFieldRow {
        //: Sync settings: the practice's server address
        label: qsTr("Server")
        labelWidth: 96
        SettingsTextField {
            id: address
            objectName: "syncServerAddress"
            Layout.preferredWidth: 300
            Layout.maximumWidth: 300
            Layout.minimumWidth: 120
            Layout.fillWidth: true
            text: root.model.serverAddress
            placeholderText: root.model.addressExample
            //: Sync settings: the practice's server address
            Accessible.name: qsTr("Server")
        }
    }
    SettingsFieldRow {
        //: Sync settings: the user name on the practice's server
        label: qsTr("User name")
        labelWidth: 96
        SettingsTextField {
            id: user
            objectName: "syncUserName"
            Layout.preferredWidth: 300
            Layout.maximumWidth: 300
            Layout.minimumWidth: 120
            Layout.fillWidth: true
            text: root.model.userName
            Accessible.name: qsTr("User name")
        }
    }
    SettingsFieldRow {
        //: Sync settings: the password on the practice's server
        label: qsTr("Password")
        labelWidth: 96
        SettingsTextField {
            id: password
            objectName: "syncPassword"
            Layout.preferredWidth: 300
            Layout.maximumWidth: 300
            Layout.minimumWidth: 120
            Layout.fillWidth: true
            echoMode: TextInput.Password
            placeholderText: root.model.hasPassword
                             //: Sync settings: placeholder when a password is stored already
                             ? qsTr("Stored — type to replace it")
                             : ""
            accessibleLabel: qsTr("Password")
        }
        SettingsButton {
            objectName: "syncSaveServer"
            //: Sync settings: store the server settings
            text: qsTr("Save")
            onClicked: {
                if (root.model.saveServer(address.text, user.text, password.text))
                    password.clear()
            }
        }
    }
    SettingsFieldRow {
        visible: root.model.asksForPracticeWords
        //: Sync settings: the practice's 12-word code, typed on a device that joins
        label: qsTr("12 words")
        labelWidth: 96
        SettingsTextField {
            id: words
            objectName: "syncPracticeWords"
            Layout.preferredWidth: 300
            Layout.maximumWidth: 300
            Layout.minimumWidth: 120
            Layout.fillWidth: true
            // Shown while typed, never copied out.
            echoMode: TextInput.PasswordEchoOnEdit
            //: Sync settings: placeholder of the practice's 12-word code
            placeholderText: qsTr("The practice's 12 words, in order")
            accessibleLabel: qsTr("12 words")
        }
        SettingsButton {
            //: Sync settings: keep the practice's 12 words on this device
            text: qsTr("Use")
            onClicked: {
                if (root.model.savePracticeWords(words.text))
                    words.clear()
            }
        }
    }
    Text {
        objectName: "syncPracticeWordsNotice"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Layout.fillWidth: true
        visible: root.model.asksForPracticeWords
        text: root.model.practiceWordsNotice
        color: Theme.secondaryText
        font.pixelSize: 11
        wrapMode: Text.WordWrap
    }
    Text {
        objectName: "syncServerMessage"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Layout.fillWidth: true
        visible: text.length > 0
        text: root.model.serverMessage
        color: root.model.serverMessageIsError ? Theme.red : Theme.secondaryText
        font.pixelSize: 11
        wrapMode: Text.WordWrap
    }

    Connections {
        target: root.model
        function onEnableConfirmationRequested() { enableConfirm.open() }
        function onDisableConfirmationRequested() { disableConfirm.open() }
    }

    AlertDialog {
        id: enableConfirm
        objectName: "enableSyncConfirm"
        //: Enable sync confirm title
        title: qsTr("Turn on sync?")
        //: Enable sync explanation
        message: qsTr("Your patient records — including audio recordings and scanned documents — are end-to-end encrypted, so only your devices can read them. Not even the server's owner can. Turning on sync lets every device of your practice see the same data. Mivra will restart to begin syncing.")
        detail: root.model.enableConfirmationWords
        SecondaryButton {
            //: Cancel button
            text: qsTr("Cancel")
            onClicked: enableConfirm.close()
        }
        PrimaryButton {
            //: Confirm enable sync
            text: qsTr("Turn on")
            onClicked: {
                enableConfirm.close()
                root.model.confirmEnableSync()
            }
        }
    }

    AlertDialog {
        id: disableConfirm
        objectName: "disableSyncConfirm"
        //: Disable sync confirm title
        title: qsTr("Turn off sync?")
        //: Disable sync explanation
        message: qsTr("Syncing will pause. This device keeps all records, and your encrypted data stays safely on the server, ready to resume. Your other devices lock until you turn sync back on; each keeps a backup, and removes its local copy only when the server holds all of its changes.")
        SecondaryButton {
            //: Cancel button
            text: qsTr("Cancel")
            onClicked: disableConfirm.close()
        }
        PrimaryButton {
            //: Confirm disable sync
            text: qsTr("Turn off")
            tint: Theme.red
            onClicked: {
                disableConfirm.close()
                root.model.confirmDisableSync()
            }
        }
    }
}
