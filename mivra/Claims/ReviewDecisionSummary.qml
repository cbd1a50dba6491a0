import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Claims

// The top of the review form: where the session stands, whose invoice it is, the insurer, date
// and amount as they will be confirmed, and whether anything still blocks "Confirm & Ready".
ColumnLayout {
    id: root

    required property InvoiceAuthorizationSheetModel sheet

    spacing: 8

    Label {
        visible: root.sheet.reviewPosition.length > 0
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: Theme.secondaryText
        text: root.sheet.reviewPosition
    }
    Label {
        Layout.fillWidth: true
        elide: Text.ElideRight
        font.pixelSize: 17
        font.weight: Font.DemiBold
        color: Theme.primaryText
        text: root.sheet.patientLine
    }
    RowLayout {
        spacing: 4
        Label { font.pixelSize: 13; color: Theme.secondaryText; text: root.sheet.insurerFact }
        Label { font.pixelSize: 13; color: Theme.tertiaryText; text: "·" }
        Label { font.pixelSize: 13; color: Theme.secondaryText; text: root.sheet.dateFact }
        Label { font.pixelSize: 13; color: Theme.tertiaryText; text: "·" }
        Label { objectName: "amountFact"; font.pixelSize: 13; color: Theme.secondaryText; text: root.sheet.amountFact }
    }
    RowLayout {
        spacing: 6
        Layout.fillWidth: true
        Symbol {
            name: root.sheet.canCommit ? "checkmark.circle" : "exclamationmark.circle"
            color: root.sheet.canCommit ? Theme.success : Theme.warning
            size: 12
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            font.pixelSize: 12
            color: Theme.primaryText
            text: root.sheet.readinessText
        }
    }
}
