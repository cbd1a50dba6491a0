import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// One claim that needs the doctor, as one large button: its kind's symbol, who it is for, what
// is known of it and what to do.
AbstractButton {
    id: root

    // An item of SettlementDeskPresenter.attentionCards.
    required property var card

    readonly property color kindColor: root.card.kind === "failedExtraction" ? Theme.error : Theme.warning

    hoverEnabled: true
    activeFocusOnTab: true
    padding: 12
    Accessible.role: Accessible.Button
    Accessible.name: root.card.accessibleName
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    contentItem: ColumnLayout {
        spacing: 8
        Symbol {
            name: root.card.symbol
            size: 18
            color: root.card.kind === "failedExtraction" ? Theme.error : Theme.secondaryText
        }
        Text {
            Layout.fillWidth: true
            text: root.card.nameLine
            wrapMode: Text.Wrap
            color: Theme.primaryText
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        Text {
            Layout.fillWidth: true
            text: root.card.detailLine
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font.pixelSize: 11
        }
        Text {
            Layout.fillWidth: true
            text: root.card.actionLine
            // Whole, on a second line where the card is too narrow ("Terminar formulario de reclamación").
            wrapMode: Text.Wrap
            color: root.kindColor
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
    background: Rectangle {
        radius: 12
        color: Theme.controlBackground
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Qt.alpha(Theme.accent, 0.6) : Theme.separator
        HoverHighlight { anchors.fill: parent; radius: 12 }
    }
}
