import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// A modal alert centred in its window: a title, a message, an optional detail in a paragraph of
// its own, and the buttons declared inside it, laid out from the trailing edge (the last one is
// the default action).
Dialog {
    id: root

    property string message
    property string detail
    default property alias buttons: buttonRow.data

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 420
    padding: DesignSystem.spacing.xl
    topPadding: DesignSystem.spacing.sm

    Overlay.modal: Rectangle { color: Qt.alpha("black", Theme.dark ? 0.45 : 0.25) }

    background: Rectangle {
        color: Theme.controlBackground
        radius: DesignSystem.cornerRadius.lg
        border.width: 1
        border.color: Theme.separator
    }

    header: Text {
        Accessible.role: Accessible.Heading
        Accessible.name: text
        padding: DesignSystem.spacing.xl
        bottomPadding: 0
        text: root.title
        color: Theme.primaryText
        font.pixelSize: DesignSystem.fontSize.subtitle
        font.weight: Font.DemiBold
        // A question longer than a line (in Spanish most are) wraps and shows whole.
        wrapMode: Text.Wrap
    }

    contentItem: Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        text: root.detail.length > 0 ? root.message + "\n\n" + root.detail : root.message
        color: Theme.secondaryText
        font.pixelSize: DesignSystem.fontSize.body
        lineHeight: 1.15
        wrapMode: Text.WordWrap
    }

    footer: Item {
        implicitHeight: buttonRow.implicitHeight + DesignSystem.spacing.xl
        RowLayout {
            id: buttonRow
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.rightMargin: DesignSystem.spacing.xl
            spacing: DesignSystem.spacing.sm
        }
    }
}
