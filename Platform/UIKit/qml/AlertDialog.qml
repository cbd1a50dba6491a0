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

    // The shown buttons side by side, with the spaces between them.
    readonly property real buttonsWidth: {
        let total = 0
        let shown = 0
        for (let i = 0; i < buttonRow.children.length; ++i) {
            const button = buttonRow.children[i]
            if (button.visible) {
                total += button.implicitWidth
                ++shown
            }
        }
        return total + Math.max(0, shown - 1) * buttonRow.columnSpacing
    }
    // Answers longer together than the alert is wide (longer still in Spanish) stand one under
    // the other against the trailing edge, the default action last, rather than run out of the
    // alert's leading edge.
    readonly property bool buttonsStacked: root.buttonsWidth > root.availableWidth

    footer: Item {
        implicitHeight: buttonRow.implicitHeight + DesignSystem.spacing.xl
        GridLayout {
            id: buttonRow
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.rightMargin: DesignSystem.spacing.xl
            columns: root.buttonsStacked ? 1 : Math.max(1, buttonRow.children.length)
            columnSpacing: DesignSystem.spacing.sm
            rowSpacing: DesignSystem.spacing.sm
            // Stacked, each button keeps its own width against the trailing edge.
            layoutDirection: root.buttonsStacked ? Qt.RightToLeft : Qt.LeftToRight
        }
    }
}
