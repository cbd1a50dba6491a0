import QtQuick
import Mivra.Recordings

// Where the patient's recordings appear: in place of the record while the browser is open. The
// browser's file loads when a browser first opens, so a start-up compiles none of it.
Item {
    id: root

    property RecordingScreens screens: null
    // Whether the patient's record is what the pane shows (the browser replaces only it).
    property bool recordShown: true

    function showBrowser(): void {
        if (root.screens && root.screens.browser)
            browser.setSource(Qt.resolvedUrl("PatientRecordingsBrowserView.qml"),
                              { browser: root.screens.browser, modelChooser: root.screens.modelChooser })
        else
            browser.source = ""
    }

    onScreensChanged: root.showBrowser()
    Component.onCompleted: root.showBrowser()
    Connections {
        target: root.screens
        function onBrowserChanged() { root.showBrowser() }
    }

    Loader {
        id: browser
        anchors.fill: parent
        visible: root.recordShown
        onLoaded: browser.item.forceActiveFocus()
    }
}
