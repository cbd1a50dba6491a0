import QtQuick
import Mivra.UI

// A screen's error alert: shown while `message` (the error's description) is not empty, with the
// error's recovery suggestion as `detail` when there is one; "OK" dismisses it, and the screen then
// clears its error.
AlertDialog {
    id: root

    signal dismissed()

    visible: root.message.length > 0
    //: Error alert title
    title: qsTr("Error")
    onClosed: root.dismissed()

    PrimaryButton {
        //: dismiss an error alert
        text: qsTr("OK")
        onClicked: root.close()
    }
}
