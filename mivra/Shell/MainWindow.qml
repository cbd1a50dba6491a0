import QtQuick
import QtQuick.Controls
import Mivra.Shell

// The main window: the practice, or the lockout screen on a device that may not use it.
ApplicationWindow {
    id: root

    required property Shell shell

    title: "Mivra"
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
        SyncLockoutPage {
            shell: root.shell
        }
    }

    Dialog {
        anchors.centerIn: parent
        modal: true
        width: Math.min(parent.width - 64, 440)
        visible: root.shell.syncIdentityAccessError.length > 0
        //: title for keychain access failure at launch
        title: qsTr("Sync unavailable")
        onClosed: root.shell.dismissSyncIdentityAccessError()
        contentItem: Label {
            wrapMode: Text.WordWrap
            //: keychain access failure explanation
            text: qsTr("Mivra could not open this computer's keyring, so sync has not started. Unlock the keyring and relaunch the app. Your local data was left unchanged.")
        }
        footer: DialogButtonBox {
            Button {
                //: dismiss keychain access alert
                text: qsTr("OK")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                Accessible.name: text
            }
        }
    }
}
