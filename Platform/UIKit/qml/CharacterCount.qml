import QtQuick
import Mivra.UI

// The number of characters in the notes, in a faint capsule.
Rectangle {
    id: root

    required property int count

    implicitWidth: label.implicitWidth + 2 * DesignSystem.spacing.sm
    implicitHeight: label.implicitHeight + 2 * DesignSystem.spacing.xs
    radius: height / 2
    color: Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, DesignSystem.opacity.faint)
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    Text {
        id: label
        anchors.centerIn: parent
        text: root.count.toLocaleString(Qt.locale(), "f", 0)
        color: Theme.tertiaryText
        font.pixelSize: DesignSystem.fontSize.caption
        font.weight: Font.Medium
        font.family: "monospace"
    }
}
