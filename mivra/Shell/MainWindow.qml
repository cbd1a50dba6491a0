import QtQuick
import QtQuick.Controls
import Mivra.UI
import Mivra.Shell

// The main window: the practice, or the lockout screen on a device that may not use it.
ThemedWindow {
    id: root

    required property Shell shell

    title: Qt.application.displayName
    width: 1200
    height: 800
    minimumWidth: 780
    minimumHeight: 520
    visible: true

    menuBar: AppMenuBar {
        shell: root.shell
    }

    Loader {
        id: content
        anchors.fill: parent
        sourceComponent: root.shell.isLockedOut ? lockout : main
    }

    Component {
        id: main
        MainView {
            shell: root.shell
        }
    }

    Component {
        id: lockout
        ScreenLoader {
            screen: Qt.resolvedUrl("SyncLockoutPage.qml")
            properties: ({ shell: root.shell })
        }
    }

    Loader {
        active: root.shell.syncIdentityAccessError.length > 0
        sourceComponent: AlertDialog {
            id: keychainAlert
            visible: true
            //: title for keychain access failure at launch
            title: qsTr("Sync unavailable")
            //: keychain access failure explanation
            message: qsTr("Mivra could not open this computer's keyring, so sync has not started. Unlock the keyring and relaunch the app. Your local data was left unchanged.")
            onClosed: root.shell.dismissSyncIdentityAccessError()

            PrimaryButton {
                //: dismiss keychain access alert
                text: qsTr("OK")
                onClicked: keychainAlert.close()
            }
        }
    }

    Loader {
        active: root.shell.unfinishedImportNotice.length > 0
        sourceComponent: AlertDialog {
            id: importAlert
            objectName: "unfinishedImportAlert"
            visible: true
            //: title of the alert at launch when an archive import was cut off by quitting
            title: qsTr("Import did not finish")
            message: root.shell.unfinishedImportNotice
            onClosed: root.shell.dismissUnfinishedImportNotice()

            PrimaryButton {
                //: dismiss the unfinished import alert
                text: qsTr("OK")
                onClicked: importAlert.close()
            }
        }
    }
}
