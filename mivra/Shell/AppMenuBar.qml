import QtQuick
import QtQuick.Controls
import Mivra.UI
import Mivra.Shell

// The menus of the main window. Every command only posts its request: with no main view (the
// lockout screen) nothing reacts.
MenuBar {
    id: root

    required property Shell shell

    background: Rectangle {
        implicitHeight: 28
        color: Theme.controlBackground
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.separator
        }
    }

    Menu {
        //: menu title: the application's commands
        title: qsTr("&File")
        Action {
            text: root.shell.newPatientMenuItem
            shortcut: "Ctrl+N"
            onTriggered: root.shell.post("createNewPatient")
        }
        Action {
            //: menu item that opens another main window
            text: qsTr("New Window")
            shortcut: "Ctrl+Shift+N"
            onTriggered: root.shell.openNewWindow()
        }
        MenuSeparator {}
        Action {
            //: menu item to open settings in the main window
            text: qsTr("Settings…")
            shortcut: "Ctrl+,"
            onTriggered: root.shell.post("openSettings")
        }
        Action {
            //: menu item to open the attachment storage browser
            text: qsTr("Attachment Storage…")
            onTriggered: root.shell.post("openAttachmentBrowser")
        }
        MenuSeparator {}
        Action {
            //: menu item that quits the application
            text: qsTr("Quit")
            shortcut: StandardKey.Quit
            onTriggered: root.shell.quit()
        }
    }
    Menu {
        //: menu title
        title: qsTr("&View")
        Action {
            //: view menu item opening the full patient schedule
            text: qsTr("Agenda")
            onTriggered: root.shell.post("openAgenda")
        }
    }
    // Only builds that declare an update feed offer the command.
    Component.onCompleted: {
        if (root.shell.updater !== null)
            root.addMenu(helpMenu.createObject(root))
    }

    Component {
        id: helpMenu
        Menu {
            //: menu title
            title: qsTr("&Help")
            Action {
                //: Menu item to check for a new app version
                text: qsTr("Check for Updates…")
                enabled: root.shell.updater.canCheckForUpdates
                onTriggered: root.shell.updater.checkForUpdates()
            }
        }
    }
}
