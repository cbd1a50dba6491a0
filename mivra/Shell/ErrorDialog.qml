import QtQuick
import Mivra.UI

// The error alert: shows while `message` is not empty; "OK" dismisses it.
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
