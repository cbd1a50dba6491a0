import QtQuick
import Mivra.UI

// A thin bar: the track in the accent colour at 0.16 and the filled share on top. `fraction`
// runs from 0 (empty) to 1 (full); callers keep it in that range.
Item {
    id: root

    property real fraction: 0

    implicitHeight: 5
    Accessible.role: Accessible.ProgressBar

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.alpha(Theme.accent, 0.16)
    }
    Rectangle {
        width: root.width * root.fraction
        height: parent.height
        radius: height / 2
        color: Theme.accent
    }
}
