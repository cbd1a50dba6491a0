import QtQuick
import Mivra.UI
import Mivra.PatientDetail

// A patient's initials on an accent gradient circle.
Rectangle {
    id: root

    required property string initials
    property real diameter: 34
    property real letterSize: 12

    width: root.diameter
    height: root.diameter
    radius: root.diameter / 2
    gradient: Gradient {
        orientation: Gradient.Vertical
        GradientStop { position: 0; color: Theme.accent }
        GradientStop { position: 1; color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.75) }
    }

    Text {
        anchors.centerIn: parent
        text: root.initials
        color: "white"
        font.pixelSize: root.letterSize
        font.bold: true
    }
}
