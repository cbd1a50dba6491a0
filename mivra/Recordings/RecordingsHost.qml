import QtQuick
import Mivra.Recordings

// Where the patient's recordings appear: in place of the record while the browser is open.
Item {
    id: root

    property RecordingScreens screens: null
    // Whether the patient's record is what the pane shows (the browser replaces only it).
    property bool recordShown: true

    Loader {
        id: browser
        anchors.fill: parent
        visible: root.recordShown
        active: root.screens !== null && root.screens.browser !== null
        sourceComponent: PatientRecordingsBrowserView {
            browser: root.screens.browser
            modelChooser: root.screens.modelChooser
        }
        onLoaded: browser.item.forceActiveFocus()
    }
}
