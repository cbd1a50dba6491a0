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

    // The commands, with their shortcuts, exist from the start; the menus make their items when
    // first opened.
    Action {
        id: newPatient
        text: root.shell.newPatientMenuItem
        shortcut: "Ctrl+N"
        onTriggered: root.shell.post("createNewPatient", root.Window.window)
    }
    Action {
        id: newWindow
        //: menu item that opens another main window
        text: qsTr("New Window")
        onTriggered: root.shell.openNewWindow()
    }
    // A new window is the application's command, not a screen's: its key works over an open sheet
    // or dialog too (a modal popup blocks the window's own shortcuts), and only in the active
    // window, so two windows never both answer it. The same holds for Quit below.
    Shortcut {
        sequence: "Ctrl+Shift+N"
        context: Qt.ApplicationShortcut
        enabled: root.Window.active
        onActivated: newWindow.trigger()
    }
    Action {
        id: settings
        //: menu item to open settings in the main window
        text: qsTr("Settings…")
        shortcut: "Ctrl+,"
        onTriggered: root.shell.post("openSettings", root.Window.window)
    }
    Action {
        id: attachmentStorage
        //: menu item to open the attachment storage browser
        text: qsTr("Attachment Storage…")
        onTriggered: root.shell.post("openAttachmentBrowser", root.Window.window)
    }
    Action {
        id: quit
        //: menu item that quits the application
        text: qsTr("Quit")
        onTriggered: root.shell.quit()
    }
    // Quitting is the application's command as well: its key works over an open sheet too.
    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        enabled: root.Window.active
        onActivated: quit.trigger()
    }
    Action {
        id: agenda
        //: view menu item opening the full patient schedule
        text: qsTr("Agenda")
        onTriggered: root.shell.post("openAgenda", root.Window.window)
    }

    CommandMenu {
        //: menu title: the application's commands
        title: qsTr("&File")
        commands: [newPatient, newWindow, null, settings, attachmentStorage, null, quit]
    }
    CommandMenu {
        //: menu title
        title: qsTr("&View")
        commands: [agenda]
    }
    // Only builds that declare an update feed offer the command.
    Component.onCompleted: {
        if (root.shell.updater !== null)
            root.addMenu(helpMenu.createObject(root))
    }

    Component {
        id: helpMenu
        Menu {
            modal: true
            dim: false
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
