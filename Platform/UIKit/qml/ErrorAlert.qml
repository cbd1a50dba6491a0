import QtQuick
import Mivra.UI

// A screen's error alert: shown while `message` (the error's description) is not empty, with the
// error's recovery suggestion as `detail` when there is one; "OK" dismisses it, and the screen then
// clears its error. It takes the keyboard as it shows: Return (its OK) or Escape dismisses it.
// The dialog is made only while there is an error to show: screens carry one each, and none of
// them should cost a window its first frame.
Loader {
    id: root

    property string message
    property string detail

    signal dismissed()

    active: root.message.length > 0
    sourceComponent: AlertDialog {
        id: alert
        visible: true
        focus: true
        //: Error alert title
        title: qsTr("Error")
        message: root.message
        detail: root.detail
        onClosed: root.dismissed()

        PrimaryButton {
            //: dismiss an error alert
            text: qsTr("OK")
            focus: true
            Keys.onReturnPressed: alert.close()
            Keys.onEnterPressed: alert.close()
            onClicked: alert.close()
        }
    }
}
