import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Claims

// The review sheet: the invoice's image beside the form in which the doctor checks what was
// read, links a visit and confirms ("Confirm & Ready"); one sheet walks the invoices of its
// session and closes itself after the last. Everything it decides lives in `sheet`.
Popup {
    id: root

    required property InvoiceAuthorizationSheetModel sheet

    // Asked to go (Close, Cancel, Discard, the end of the session): the host destroys the sheet.
    signal finished()

    modal: true
    // Sized from the window: the Loader that holds the sheet has no size of its own.
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    // Never wider or taller than the window, even at its smallest.
    readonly property real hostWidth: parent ? parent.width : 0
    readonly property real hostHeight: parent ? parent.height : 0
    width: Math.min(root.hostWidth, Math.max(780, Math.min(root.hostWidth - 40, 1120)))
    height: Math.min(root.hostHeight, Math.max(580, Math.min(root.hostHeight - 40, 780)))
    padding: 0
    closePolicy: Popup.NoAutoClose

    Component.onCompleted: root.sheet.beginSession()
    onClosed: root.sheet.disappear()

    Connections {
        target: root.sheet
        function onDismissRequested() { root.close(); root.finished() }
    }

    background: Rectangle {
        color: Theme.windowBackground
        radius: DesignSystem.cornerRadius.lg
        border.color: Theme.separator
    }

    // Return confirms when nothing blocks it; Escape leaves the browser, else cancels.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.opened && root.sheet.hasInvoice && !root.sheet.showingBrowseVisits && root.sheet.canCommit
                 && !discardDialog.visible
        onActivated: root.sheet.commit()
    }
    Shortcut {
        sequence: "Escape"
        enabled: root.opened && !discardDialog.visible
        onActivated: root.sheet.showingBrowseVisits ? root.sheet.showingBrowseVisits = false : root.sheet.close()
    }

    contentItem: Item {

        BrowseRecentVisitsDestination {
            anchors.fill: parent
            visible: root.sheet.showingBrowseVisits
            visits: root.sheet.recentVisits
            onBack: root.sheet.showingBrowseVisits = false
            onSelected: visitId => root.sheet.selectVisitById(visitId)
        }

        ColumnLayout {
            anchors.fill: parent
            visible: !root.sheet.showingBrowseVisits
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                spacing: 12
                Label {
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                    //: Authorization review title
                    text: qsTr("Review claim")
                }
                Item { Layout.fillWidth: true }
                SecondaryButton {
                    symbol: "xmark"
                    //: Close authorization review
                    text: qsTr("Close")
                    Accessible.name: text
                    onClicked: root.sheet.close()
                }
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: Theme.separator }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                LoadingIndicator {
                    anchors.centerIn: parent
                    visible: !root.sheet.hasInvoice && !root.sheet.loaded
                    running: visible
                }
                ColumnLayout {
                    anchors.centerIn: parent
                    visible: !root.sheet.hasInvoice && root.sheet.loaded
                    spacing: 8
                    Symbol { Layout.alignment: Qt.AlignHCenter; name: "questionmark.folder"; size: 32; color: Theme.secondaryText }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                        color: Theme.primaryText
                        //: Authorization sheet: invoice could not be loaded
                        text: qsTr("Invoice unavailable")
                    }
                }

                SplitView {
                    id: columns
                    anchors.fill: parent
                    visible: root.sheet.hasInvoice
                    orientation: Qt.Horizontal
                    handle: Rectangle { implicitWidth: 1; color: Theme.separator }

                    Item {
                        SplitView.minimumWidth: 280 + 32
                        // Narrower in a small window, so the form keeps its own minimum.
                        SplitView.preferredWidth: Math.max(280 + 32, Math.min(340 + 32, columns.width - 420 - 1))
                        SplitView.maximumWidth: 460 + 32
                        InvoiceImageView {
                            objectName: "invoiceImage"
                            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
                            height: Math.min(420, parent.height - 32)
                            url: root.sheet.imageURL
                            isInteractive: false
                        }
                    }

                    ColumnLayout {
                        SplitView.minimumWidth: 420
                        SplitView.preferredWidth: 460
                        SplitView.fillWidth: true
                        spacing: 0

                        ScrollView {
                            id: form
                            objectName: "reviewForm"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            contentWidth: availableWidth
                            clip: true

                            ColumnLayout {
                                width: form.availableWidth
                                spacing: 16

                                // The doctor's own claim form says it is one, not a read invoice.
                                Label {
                                    objectName: "claimFormNote"
                                    visible: text.length > 0
                                    Layout.fillWidth: true
                                    Layout.topMargin: 16
                                    wrapMode: Text.WordWrap
                                    font.pixelSize: 12
                                    color: Theme.primaryText
                                    text: root.sheet.claimFormNote
                                }
                                ReviewSection {
                                    Layout.topMargin: 16
                                    ReviewDecisionSummary { sheet: root.sheet; Layout.fillWidth: true }
                                }
                                ReviewSection {
                                    //: Visit matcher section label
                                    title: qsTr("Visit")
                                    ReviewVisitMatcher { sheet: root.sheet; Layout.fillWidth: true }
                                }
                                ReviewSection {
                                    visible: root.sheet.showsNeedsCheck
                                    //: Authorization sheet: emphasized low-confidence/missing fields
                                    title: qsTr("Needs your check")
                                    Repeater {
                                        model: root.sheet.needsCheckRows
                                        ReviewFieldRow {
                                            required property string modelData
                                            Layout.fillWidth: true
                                            sheet: root.sheet
                                            key: modelData
                                            marked: true
                                        }
                                    }
                                }
                                ReviewSection {
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 8
                                        DisclosureButton {
                                            id: otherToggle
                                            objectName: "otherFieldsToggle"
                                            visible: root.sheet.showsNeedsCheck
                                            //: Authorization sheet: confirmed/clean fields under disclosure
                                            text: qsTr("Other fields")
                                        }
                                        Repeater {
                                            model: !root.sheet.showsNeedsCheck || otherToggle.checked ? root.sheet.otherRows : []
                                            ReviewFieldRow {
                                                required property string modelData
                                                Layout.fillWidth: true
                                                sheet: root.sheet
                                                key: modelData
                                            }
                                        }
                                    }
                                }
                                ReviewSection {
                                    visible: root.sheet.rawOCRText.length > 0
                                    Layout.bottomMargin: 16
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        DisclosureButton {
                                            id: rawToggle
                                            objectName: "rawTextToggle"
                                            font.pixelSize: 12
                                            font.weight: Font.Medium
                                            //: Disclosure for raw OCR output
                                            text: qsTr("Raw OCR text")
                                        }
                                        TextEdit {
                                            visible: rawToggle.checked
                                            Layout.fillWidth: true
                                            readOnly: true
                                            selectByMouse: true
                                            wrapMode: TextEdit.Wrap
                                            font.family: "monospace"
                                            font.pixelSize: 12
                                            color: Theme.secondaryText
                                            text: root.sheet.rawOCRText
                                        }
                                    }
                                }
                            }
                        }

                        InvoiceAuthorizationActionsFooter {
                            Layout.fillWidth: true
                            isRetryingExtraction: root.sheet.isRetryingExtraction
                            isDirty: root.sheet.isDirty
                            showsSkip: root.sheet.showsSkip
                            canCommit: root.sheet.canCommit
                            isConfirming: root.sheet.isConfirming
                            missingRequirementsHelp: root.sheet.missingRequirementsHelp
                            onRetry: root.sheet.retry()
                            onDiscard: discardDialog.open()
                            onSkip: root.sheet.skip()
                            onCancel: root.sheet.close()
                            onCommit: root.sheet.commit()
                        }
                    }
                }
            }
        }
    }

    AlertDialog {
        id: discardDialog
        //: Authorization sheet: discard confirmation title
        title: qsTr("Discard corrections?")
        //: Authorization sheet: discard confirmation message
        message: qsTr("This throws away your corrections for this claim — reopening it will show the original machine reading again.")
        SecondaryButton {
            //: Cancel button
            text: qsTr("Cancel")
            onClicked: discardDialog.close()
        }
        PrimaryButton {
            tint: Theme.error
            //: Discard corrections button
            text: qsTr("Discard")
            onClicked: { discardDialog.close(); root.sheet.discardCorrections() }
        }
    }

    ErrorAlert {
        message: root.sheet.errorMessage
        onDismissed: root.sheet.errorMessage = ""
    }
}
