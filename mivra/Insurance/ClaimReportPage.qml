import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Mivra.UI
import Mivra.Insurance

// The claim report of one insurer and month: what is claimed and paid, the invoices that still
// block it, the provider and per-report fields printed on the page, its live preview and PDF
// export, the payment row and the invoices the report is made of.
Rectangle {
    id: root

    required property ClaimReportController report

    signal reviewRequested(string invoiceId, var reviewableIds, bool clearVisitOnOpen)

    color: Theme.windowBackground

    // The page takes the keyboard as it shows (what opened it on the desk is gone), and Escape
    // goes back as the Back button does; a popover or dialog over the page takes its own Escape.
    Keys.onEscapePressed: root.report.back()
    Component.onCompleted: {
        root.report.startProfileLoad()
        root.forceActiveFocus()
    }
    Connections {
        target: root.report
        function onReviewRequested(invoiceId, reviewableIds, clearVisitOnOpen) {
            root.reviewRequested(invoiceId, reviewableIds, clearVisitOnOpen)
        }
    }

    function statusColor(key: string): color {
        switch (key) {
        case "sent": return Theme.blue
        case "partiallyPaid": return Theme.orange
        case "paid": return Theme.green
        case "rejected": return Theme.red
        }
        return Theme.secondaryText
    }

    component Tile: Rectangle {
        id: tile
        property string title
        property string amount
        property color amountColor: Theme.primaryText
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: tileColumn.implicitHeight + 16
        radius: 8
        color: Theme.controlBackground
        Accessible.role: Accessible.StaticText
        Accessible.name: tile.title + ", " + tile.amount
        ColumnLayout {
            id: tileColumn
            anchors.fill: parent
            anchors.margins: 8
            spacing: 2
            Label {
                Layout.fillWidth: true
                elide: Text.ElideRight
                font.pixelSize: 11
                color: Theme.secondaryText
                text: tile.title
            }
            Label {
                Layout.fillWidth: true
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 12
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: tile.amountColor
                text: tile.amount
            }
        }
    }

    component Field: ColumnLayout {
        id: field
        property string label
        property alias text: input.text
        signal edited(string text)
        Layout.fillWidth: true
        spacing: 2
        Label { font.pixelSize: 11; color: Theme.secondaryText; text: field.label }
        SettingsTextField {
            id: input
            Layout.fillWidth: true
            Accessible.name: field.label
            onTextEdited: field.edited(text)
        }
    }

    component SectionTitle: Label {
        Layout.topMargin: 8
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.secondaryText
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8
            ToolButton {
                objectName: "reportBackButton"
                //: Return from report or invoice detail
                Accessible.name: qsTr("Back")
                ToolTip.text: Accessible.name
                ToolTip.visible: hovered
                contentItem: Symbol { name: "chevron.left"; size: 16; color: Theme.primaryText }
                background: Rectangle {
                    implicitWidth: 32
                    implicitHeight: 32
                    radius: 6
                    color: parent.hovered || parent.visualFocus ? Theme.controlBackground : "transparent"
                }
                onClicked: root.report.back()
            }
            Label {
                Layout.fillWidth: true
                elide: Text.ElideRight
                font.pixelSize: 17
                font.weight: Font.Bold
                color: Theme.primaryText
                text: root.report.insurer
            }
            SecondaryButton {
                id: exportButton
                objectName: "exportReportButton"
                visible: root.report.selectedInvoiceId.length === 0
                enabled: root.report.canExport
                //: Export claim report as PDF
                text: qsTr("Export PDF…")
                symbol: "square.and.arrow.up"
                onClicked: if (root.report.beginExport()) saveDialog.open()
                HoverHandler { id: exportHover }
                ToolTip.visible: exportHover.hovered && root.report.exportTooltip.length > 0
                ToolTip.text: root.report.exportTooltip
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.separator }

        // An included invoice's detail in place of the report, until Back.
        Loader {
            id: invoiceDetail
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.report.selectedInvoiceId.length > 0
        }

        SplitView {
            id: split
            objectName: "claimReportSplit"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.report.selectedInvoiceId.length === 0
            orientation: Qt.Horizontal

            // The width of the handle the style draws between the two columns: the one child of
            // the split view that is neither a column nor its content or background item.
            readonly property real handleWidth: {
                for (let i = 0; i < children.length; ++i) {
                    const child = children[i]
                    if (child !== leftColumn && child !== previewScroll && child !== contentItem && child !== background)
                        return child.width
                }
                return 0
            }

            ScrollView {
                id: leftColumn
                SplitView.minimumWidth: 280
                SplitView.preferredWidth: 320
                SplitView.maximumWidth: 380
                contentWidth: availableWidth
                clip: true

                ColumnLayout {
                    width: leftColumn.availableWidth
                    spacing: 8

                    // The invoices that keep the report from being exported.
                    Rectangle {
                        objectName: "blockedBanner"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        Layout.leftMargin: 12
                        Layout.rightMargin: 12
                        visible: blockedRows.count > 0
                        implicitHeight: bannerColumn.implicitHeight + 24
                        radius: 12
                        color: Qt.rgba(1, 0.8, 0, 0.15)
                        ColumnLayout {
                            id: bannerColumn
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 8
                            RowLayout {
                                spacing: 6
                                Symbol { name: "exclamationmark.triangle.fill"; size: 14; color: "#e6b800"; Layout.alignment: Qt.AlignTop }
                                Label {
                                    Layout.fillWidth: true
                                    wrapMode: Text.WordWrap
                                    font.pixelSize: 12
                                    color: Theme.primaryText
                                    text: root.report.blockedBannerText
                                }
                            }
                            Repeater {
                                id: blockedRows
                                model: root.report.blockedLines
                                delegate: RowLayout {
                                    id: blockedRow
                                    required property string claimId
                                    required property string patientName
                                    required property string dateText
                                    required property string amountText
                                    Layout.fillWidth: true
                                    spacing: 8
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 2
                                        Label { Layout.fillWidth: true; elide: Text.ElideRight; font.pixelSize: 12; font.weight: Font.Medium; color: Theme.primaryText; text: blockedRow.patientName }
                                        Label { font.pixelSize: 11; color: Theme.secondaryText; text: blockedRow.dateText + " · " + blockedRow.amountText }
                                    }
                                    AbstractButton {
                                        id: reviewBlocked
                                        focusPolicy: Qt.StrongFocus
                                        //: Open authorization for one blocked invoice
                                        text: qsTr("Review…")
                                        Accessible.name: reviewBlocked.text
                                        onClicked: root.report.reviewBlocked(blockedRow.claimId)
                                        contentItem: Label {
                                            text: reviewBlocked.text
                                            font.pixelSize: 12
                                            font.weight: Font.DemiBold
                                            font.underline: reviewBlocked.visualFocus
                                            color: Theme.accent
                                        }
                                    }
                                }
                            }
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        Layout.leftMargin: 12
                        Layout.rightMargin: 12
                        spacing: 8
                        //: Stat tile: claimed amount
                        Tile { title: qsTr("Claimed"); amount: root.report.claimedText }
                        //: Stat tile: paid amount
                        Tile { title: qsTr("Paid"); amount: root.report.paidText }
                        Tile {
                            objectName: "differenceTile"
                            //: Stat tile: difference owed
                            title: qsTr("Difference")
                            amount: root.report.differenceText
                            amountColor: root.report.isDifferenceOwed ? Theme.red : Theme.green
                        }
                    }

                    // The reconciliation row: the report's status, opening the payment editor.
                    AbstractButton {
                        id: reconciliation
                        objectName: "reconciliationRow"
                        Layout.fillWidth: true
                        Layout.leftMargin: 12
                        Layout.rightMargin: 12
                        Layout.bottomMargin: 4
                        focusPolicy: Qt.StrongFocus
                        Accessible.name: root.report.statusTitle
                        // The keyboard that opened the payment editor comes back here once it
                        // closes (saved or not), not into the page behind it.
                        property bool returnsKeyboard: false
                        onClicked: {
                            reconciliation.returnsKeyboard = reconciliation.activeFocus
                            paymentLoader.shown = true
                        }
                        background: Rectangle {
                            radius: 8
                            color: Theme.controlBackground
                            border.color: reconciliation.visualFocus ? Theme.accent : Theme.separator
                        }
                        contentItem: RowLayout {
                            spacing: 8
                            Rectangle { width: 8; height: 8; radius: 4; color: root.statusColor(root.report.statusKey) }
                            Label {
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                color: Theme.primaryText
                                text: root.report.statusTitle
                            }
                            Label {
                                objectName: "paymentHint"
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignRight
                                // The column is narrow: the hint takes a second line rather than
                                // losing its words.
                                wrapMode: Text.WordWrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font.pixelSize: 12
                                color: Theme.secondaryText
                                //: Affordance hint on the reconciliation row
                                text: qsTr("Update payment status")
                            }
                            Symbol { name: "chevron.right"; size: 11; weight: "semibold"; color: Theme.tertiaryText }
                        }
                        padding: 8

                        SheetLoader {
                            id: paymentLoader
                            shown: false
                            sourceComponent: PaymentEditorPopover {
                                id: payment
                                anchorItem: reconciliation
                                editor: root.report.makePaymentEditor(payment)
                                Component.onCompleted: payment.show()
                                onClosed: {
                                    if (reconciliation.returnsKeyboard)
                                        KeyboardFocus.giveBack(reconciliation)
                                    paymentLoader.shown = false
                                }
                            }
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 12
                        Layout.rightMargin: 12
                        spacing: 6
                        //: Provider section
                        SectionTitle { text: qsTr("Provider") }
                        //: Field
                        Field { label: qsTr("PSS / Clinic"); text: root.report.pss; onEdited: (value) => root.report.pss = value }
                        //: Field
                        Field { label: qsTr("Doctor name"); text: root.report.doctorName; onEdited: (value) => root.report.doctorName = value }
                        //: Field
                        Field { label: qsTr("ID number"); text: root.report.identificationNumber; onEdited: (value) => root.report.identificationNumber = value }
                        //: Field
                        Field { label: qsTr("RNC"); text: root.report.taxRegistryId; onEdited: (value) => root.report.taxRegistryId = value }

                        //: Per-report fields section
                        SectionTitle { text: qsTr("This claim") }
                        //: Field
                        Field { label: qsTr("Code (this insurer)"); text: root.report.code; onEdited: (value) => root.report.code = value }
                        //: Field
                        Field { label: qsTr("NCF"); text: root.report.fiscalReceiptNumber; onEdited: (value) => root.report.fiscalReceiptNumber = value }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            //: Field
                            Label { font.pixelSize: 11; color: Theme.secondaryText; text: qsTr("Date") }
                            CalendarDateField {
                                //: Date field accessibility label
                                label: qsTr("Date")
                                value: root.report.date
                                onDateChosen: (newDate) => root.report.date = newDate
                            }
                        }
                        //: Field
                        Field { label: qsTr("Expires"); text: root.report.expires; onEdited: (value) => root.report.expires = value }
                    }

                    ReportInvoiceList {
                        Layout.fillWidth: true
                        Layout.margins: 12
                        report: root.report
                    }
                }
            }

            ScrollView {
                id: previewScroll
                objectName: "reportPreview"
                // 460 wide where the window leaves room for it beside the left column; in a
                // narrower window the page is drawn smaller within what is left.
                SplitView.minimumWidth: Math.max(0, Math.min(460, split.width - leftColumn.SplitView.preferredWidth
                                                                      - split.handleWidth))
                SplitView.fillWidth: true
                contentWidth: Math.max(availableWidth, previewPage.width + 48)
                contentHeight: previewPage.height + 48
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                clip: true
                background: Rectangle { color: Theme.dark ? "#1c1c1e" : "#e8e8ed" }

                Rectangle {
                    x: Math.max(24, (previewScroll.availableWidth - width) / 2) - 2
                    y: 26
                    width: previewPage.width + 4
                    height: previewPage.height + 4
                    radius: 6
                    color: Qt.rgba(0, 0, 0, 0.18)
                }
                ClaimReportPageView {
                    id: previewPage
                    objectName: "reportPageView"
                    x: Math.max(24, (previewScroll.availableWidth - width) / 2)
                    y: 24
                    // The whole page where the pane has room for it, drawn smaller where it has
                    // not, however narrow: every column of the page, the amounts at its right
                    // edge too, is seen at once in a small or scaled window, never cut by the
                    // pane's edge.
                    width: Math.max(1, Math.min(612, previewScroll.availableWidth - 48))
                    height: width * 792 / 612
                    controller: root.report
                    Accessible.role: Accessible.Graphic
                    //: Accessibility label of the claim report page preview
                    Accessible.name: qsTr("Report preview")
                }
            }
        }
    }

    Connections {
        target: root.report
        function onSelectedInvoiceIdChanged() {
            if (root.report.selectedInvoiceId.length > 0)
                invoiceDetail.setSource("ReportInvoiceDetailView.qml", { invoiceId: root.report.selectedInvoiceId })
            else
                invoiceDetail.source = ""
        }
    }

    FileDialog {
        id: saveDialog
        objectName: "reportSaveDialog"
        fileMode: FileDialog.SaveFile
        // Qt's own dialog (no platform dialog) says "Open" in save mode unless told.
        //: Save dialog: the button that saves the file
        acceptLabel: qsTr("Save")
        //: File type of the exported claim report in the save dialog
        nameFilters: [qsTr("PDF document (*.pdf)")]
        defaultSuffix: "pdf"
        currentFolder: SaveLocation.folder("reports")
        currentFile: SaveLocation.suggested(root.report.suggestedFileName + ".pdf", "reports")
        onAccepted: {
            SaveLocation.remember("reports", selectedFile)
            root.report.finishExport(selectedFile)
        }
        onRejected: root.report.cancelExport()
    }

    ErrorAlert {
        message: root.report.errorMessage
        onDismissed: root.report.errorMessage = ""
    }
}
