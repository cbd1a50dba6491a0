import QtQuick
import QtQuick.Controls

// The "Error" alert of a screen's model: shown while `message` is not empty; OK dismisses it.
Dialog {
    id: root

    required property string message
    signal dismissed()

    anchors.centerIn: parent
    modal: true
    visible: root.message.length > 0
    width: Math.min(parent ? parent.width - 64 : 420, 420)
    //: Error alert title
    title: qsTr("Error")
    standardButtons: Dialog.Ok
    onClosed: root.dismissed()

    contentItem: Label {
        wrapMode: Text.WordWrap
        text: root.message
    }
}
