import QtQuick
import QtQuick.Controls
import Mivra.UI
import Mivra.Shell

// The main window: the practice, or the lockout screen on a device that may not use it.
ThemedWindow {
    id: root

    required property Shell shell

    title: Qt.application.displayName
    // Its sizes, within a small or scaled screen's room, so it opens whole and can be fitted.
    readonly property size openingSize: WindowFit.within(Qt.size(1200, 800), root.availableArea)
    readonly property size leastSize: WindowFit.within(Qt.size(780, 520), root.availableArea)
    width: root.openingSize.width
    height: root.openingSize.height
    minimumWidth: root.leastSize.width
    minimumHeight: root.leastSize.height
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

    NoticeAlert {
        shown: root.shell.syncIdentityAccessError.length > 0
        //: title for keychain access failure at launch
        title: qsTr("Sync unavailable")
        //: keychain access failure explanation
        message: qsTr("Mivra could not open this computer's keyring, so sync has not started. Unlock the keyring and relaunch the app. Your local data was left unchanged.")
        //: dismiss keychain access alert
        buttonText: qsTr("OK")
        onDismissed: root.shell.dismissSyncIdentityAccessError()
    }

    ErrorAlert {
        message: root.shell.windowError
        onDismissed: root.shell.dismissWindowError()
    }

    NoticeAlert {
        shown: root.shell.unfinishedImportNotice.length > 0
        dialogName: "unfinishedImportAlert"
        //: title of the alert at launch when an archive import was cut off by quitting
        title: qsTr("Import did not finish")
        message: root.shell.unfinishedImportNotice
        //: dismiss the unfinished import alert
        buttonText: qsTr("OK")
        onDismissed: root.shell.dismissUnfinishedImportNotice()
    }
}
