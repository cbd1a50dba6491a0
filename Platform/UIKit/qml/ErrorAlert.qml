import QtQuick
import Mivra.UI

// A screen's error alert: shown while `message` (the error's description) is not empty, with the
// error's recovery suggestion as `detail` when there is one; "OK" dismisses it, and the screen then
// clears its error. The dialog is made only while there is an error to show: screens carry one
// each, and none of them should cost a window its first frame.
NoticeAlert {
    shown: message.length > 0
    //: Error alert title
    title: qsTr("Error")
    //: dismiss an error alert
    buttonText: qsTr("OK")
}
