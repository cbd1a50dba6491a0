import QtQuick
import QtQuick.Layouts
import Mivra.UI

// "Recording now" with a red dot that fades between full and 30 % opacity without end; each
// screen gives it its own insets and background.
RowLayout {
    id: root

    spacing: 8

    Rectangle {
        id: dot
        implicitWidth: 7
        implicitHeight: 7
        radius: 3.5
        color: Theme.red
        SequentialAnimation on opacity {
            running: dot.visible
            loops: Animation.Infinite
            NumberAnimation { from: 1; to: 0.3; duration: 800; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 0.3; to: 1; duration: 800; easing.type: Easing.InOutQuad }
        }
    }
    Text {
        //: Live recording banner in recordings browser
        text: qsTr("Recording now — check back when it's done.")
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Theme.primaryText
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }
}
