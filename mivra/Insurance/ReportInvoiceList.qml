import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Insurance

// The invoices behind a claim report's totals: at most five rows, a line for the rest and the
// total, or an explanation for a report restored without its invoices. A row opens the invoice's
// detail; an unsubmitted claim can go back to review or have its patient changed.
ColumnLayout {
    id: root

    required property ClaimReportController report

    spacing: 8

    Label {
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: Theme.primaryText
        //: Section header: invoices backing this report's totals
        text: qsTr("Invoices included in this report")
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: box.implicitHeight
        radius: 12
        color: Theme.controlBackground
        border.color: Theme.separator
        clip: true

        ColumnLayout {
            id: box
            width: parent.width
            spacing: 0

            RowLayout {
                objectName: "restoredReportNote"
                visible: root.report.isRestoredReport
                Layout.fillWidth: true
                Layout.margins: 12
                spacing: 8
                Symbol { Layout.alignment: Qt.AlignTop; name: "doc.text.magnifyingglass"; size: 14; color: Theme.secondaryText }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: Theme.primaryText
                        //: Claim report whose invoices were excluded from a backup
                        text: qsTr("Invoices not included in this backup")
                    }
                    Label {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        font.pixelSize: 11
                        color: Theme.secondaryText
                        //: Explanation for an empty restored report invoice list
                        text: qsTr("This report kept its totals and payment status, but its invoices weren't part of the backup.")
                    }
                }
            }

            Repeater {
                model: root.report.isRestoredReport ? null : root.report.includedLines
                delegate: ColumnLayout {
                    id: line
                    required property int index
                    required property string claimId
                    required property string patientName
                    required property string dateText
                    required property string visitTypeText
                    required property string amountText
                    required property bool canCorrect
                    Layout.fillWidth: true
                    spacing: 0

                    Rectangle { visible: line.index > 0; Layout.fillWidth: true; height: 1; color: Theme.separator }
                    ItemDelegate {
                        id: invoiceRow
                        Layout.fillWidth: true
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 8
                        bottomPadding: 8
                        Accessible.name: line.patientName + ", " + line.dateText + ", " + line.amountText
                        //: Included invoice row accessibility hint
                        Accessible.description: qsTr("Open invoice details")
                        onClicked: root.report.selectedInvoiceId = line.claimId
                        background: Rectangle { color: invoiceRow.hovered || invoiceRow.visualFocus ? Theme.textBackground : "transparent" }
                        contentItem: RowLayout {
                            spacing: 8
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label { Layout.fillWidth: true; elide: Text.ElideRight; font.pixelSize: 12; font.weight: Font.Medium; color: Theme.primaryText; text: line.patientName }
                                Label { Layout.fillWidth: true; elide: Text.ElideRight; font.pixelSize: 11; color: Theme.secondaryText; text: line.dateText + " · " + line.visitTypeText }
                            }
                            Label { font.pixelSize: 12; color: Theme.secondaryText; text: line.amountText }
                            Symbol { name: "chevron.right"; size: 11; weight: "semibold"; color: Theme.tertiaryText }
                        }
                        TapHandler {
                            acceptedButtons: Qt.RightButton
                            enabled: line.canCorrect
                            onTapped: corrections.popup()
                        }
                        Keys.onMenuPressed: if (line.canCorrect) corrections.popup()
                        // A click beside the open menu only closes it.
                        Menu {
                            id: corrections
                            modal: true
                            dim: false
                            MenuItem {
                                //: Reopen a filed claim's visit matcher to relink it
                                text: qsTr("Change Patient…")
                                onTriggered: root.report.requestChangePatient(line.claimId)
                            }
                            MenuItem {
                                //: Return a filed claim to the needs-review queue
                                text: qsTr("Send Back to Review")
                                onTriggered: root.report.requestSendBackToReview(line.claimId)
                            }
                        }
                    }
                }
            }

            Rectangle {
                visible: !root.report.isRestoredReport && root.report.overflowText.length > 0
                Layout.fillWidth: true
                height: 1
                color: Theme.separator
            }
            RowLayout {
                visible: !root.report.isRestoredReport && root.report.overflowText.length > 0
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                Label { font.pixelSize: 12; color: Theme.secondaryText; text: root.report.overflowText }
                Item { Layout.fillWidth: true }
                Label { font.pixelSize: 12; color: Theme.secondaryText; text: root.report.overflowAmountText }
            }
            Rectangle { visible: !root.report.isRestoredReport; Layout.fillWidth: true; height: 1; color: Theme.separator }
            Rectangle {
                objectName: "includedTotalRow"
                visible: !root.report.isRestoredReport
                Layout.fillWidth: true
                implicitHeight: totalRow.implicitHeight + 16
                color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.05)
                RowLayout {
                    id: totalRow
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    Label {
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: Theme.primaryText
                        //: Included-invoices total row
                        text: qsTr("Total")
                    }
                    Item { Layout.fillWidth: true }
                    Label {
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: Theme.primaryText
                        text: root.report.totalText
                    }
                }
            }
        }
    }

    Label {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        font.pixelSize: 11
        color: Theme.secondaryText
        text: root.report.isRestoredReport
              //: Restored report backup omission note
              ? qsTr("No placeholder invoices were created during restore.")
              //: Explains the included-invoices list is the doctor's own backup, not sent to the insurer
              : qsTr("Only the summary is sent to the insurer. This list is your own backup of which invoices make up the total.")
    }
}
