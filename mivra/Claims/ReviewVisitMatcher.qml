import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Claims

// The "Visit" section: the linked visit, or the likely visits, a search over the practice's
// visits, the day-by-day browser and "Leave unlinked".
ColumnLayout {
    id: root

    required property InvoiceAuthorizationSheetModel sheet

    spacing: 6

    RowLayout {
        visible: root.sheet.hasSelectedVisit
        Layout.fillWidth: true
        spacing: 8
        Symbol { name: "checkmark.circle.fill"; color: Theme.accent; size: 16 }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label { text: root.sheet.selectedVisitName; color: Theme.primaryText }
            Label { text: root.sheet.selectedVisitDetail; font.pixelSize: 11; color: Theme.secondaryText }
        }
        Item { Layout.fillWidth: true }
        ToolButton {
            id: changeVisitButton
            // Clear until hovered, in either appearance; a ring while it has the keyboard.
            background: HoverHighlight {
                radius: 6
                border.width: changeVisitButton.visualFocus ? 2 : 0
                border.color: Theme.accent
            }
            //: Remove the selected visit
            Accessible.name: qsTr("Change visit")
            ToolTip.visible: hovered
            ToolTip.text: Accessible.name
            contentItem: Symbol { name: "xmark.circle.fill"; color: Theme.secondaryText; size: 16 }
            onClicked: root.sheet.changeVisit()
        }
    }

    // The same visit claimed twice is most often one invoice read twice: said before Confirm.
    RowLayout {
        objectName: "visitClaimWarning"
        visible: root.sheet.hasSelectedVisit && root.sheet.visitClaimWarning.length > 0
        Layout.fillWidth: true
        spacing: 6
        Symbol { name: "exclamationmark.triangle"; color: Theme.warning; size: 12; Layout.alignment: Qt.AlignTop }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: Theme.primaryText
            text: root.sheet.visitClaimWarning
        }
    }

    ColumnLayout {
        visible: !root.sheet.hasSelectedVisit
        Layout.fillWidth: true
        spacing: 6

        SettingsTextField {
            objectName: "visitSearchField"
            Layout.fillWidth: true
            //: Visit matcher search field placeholder
            placeholderText: qsTr("Search patient, date, insurer, or ID")
            Accessible.name: placeholderText
            text: root.sheet.visitQuery
            onTextEdited: root.sheet.visitQuery = text
        }
        Repeater {
            model: root.sheet.isSearching ? root.sheet.searchResults : null
            VisitRow {
                objectName: "searchResultRow"
                Layout.fillWidth: true
                required property string visitId
                onClicked: root.sheet.selectVisitById(visitId)
            }
        }
        Label {
            visible: !root.sheet.isSearching && root.sheet.likelyVisits.count > 0
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: Theme.secondaryText
            //: Visit matcher: ranked suggestions header
            text: qsTr("Likely visits")
        }
        Repeater {
            model: root.sheet.isSearching ? null : root.sheet.likelyVisits
            VisitRow {
                Layout.fillWidth: true
                required property string visitId
                onClicked: root.sheet.selectVisitById(visitId)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            PlainTextButton {
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.accent
                //: Visit matcher: date-grouped browse action
                text: qsTr("Browse recent visits…")
                onClicked: root.sheet.showingBrowseVisits = true
            }
            Item { Layout.fillWidth: true }
            PlainTextButton {
                font.pixelSize: 12
                color: Theme.secondaryText
                //: Visit matcher: explicit no-visit action
                text: qsTr("Leave unlinked")
                onClicked: root.sheet.leaveUnlinked()
            }
        }
        Label {
            visible: root.sheet.explicitlyUnlinked
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: Theme.secondaryText
            //: Visit matcher: unlinked acknowledgement
            text: qsTr("Kept unlinked for now. Choose a visit before Confirm & Ready.")
        }
    }
}
