import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Claims

// One filed claim: its invoice beside its fields, read-only, or, while it is unsent, corrected in
// place, relinked through the review sheet or sent back to review. Everything it decides lives in
// `detail`; `claims` makes the review sheet of "Change Patient…".
Popup {
    id: root

    required property PatientClaimDetailModel detail
    required property ClaimsScreens claims

    // Asked to go (Close, a send-back): the host destroys the sheet.
    signal finished()

    modal: true
    // Sized from the window: the Loader that holds the sheet has no size of its own.
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    readonly property real hostWidth: parent ? parent.width : 0
    readonly property real hostHeight: parent ? parent.height : 0
    width: Math.max(640, Math.min(root.hostWidth - 40, 960))
    height: Math.max(480, Math.min(root.hostHeight - 40, 720))
    padding: 0
    // Escape is the cancelling button: while correcting it leaves the corrections (their text
    // stays), otherwise it closes the sheet.
    closePolicy: Popup.NoAutoClose
    focus: true

    Component.onCompleted: root.detail.load()
    onClosed: root.finished()

    Connections {
        target: root.detail
        function onDismissRequested() { root.close() }
    }

    background: Rectangle {
        color: Theme.windowBackground
        radius: DesignSystem.cornerRadius.lg
        border.color: Theme.separator
    }

    contentItem: ColumnLayout {
        spacing: 0
        focus: true
        Keys.onEscapePressed: (event) => {
            event.accepted = true
            root.detail.isEditing ? root.detail.cancelEditing() : root.close()
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 12
            SecondaryButton {
                objectName: "closeButton"
                text: root.detail.isEditing
                      //: Cancel button
                      ? qsTr("Cancel")
                      //: Close the read-only claim detail
                      : qsTr("Close")
                onClicked: root.detail.isEditing ? root.detail.cancelEditing() : root.close()
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.primaryText
                //: Patient claim detail title
                text: qsTr("Claim detail")
            }
            AbstractButton {
                id: moreButton
                objectName: "moreButton"
                visible: root.detail.canEdit && !root.detail.isEditing
                enabled: !root.detail.isSendingBackToReview
                implicitWidth: 36
                implicitHeight: 36
                //: Claim detail overflow menu
                Accessible.name: qsTr("More")
                hoverEnabled: true
                onClicked: moreMenu.popup(moreButton, 0, moreButton.height)
                background: Rectangle {
                    radius: width / 2
                    color: Theme.controlBackground
                    border.width: 1
                    border.color: Theme.separator
                }
                contentItem: Item {
                    Symbol {
                        anchors.centerIn: parent
                        name: "ellipsis"
                        size: 18
                        weight: "semibold"
                        color: moreButton.enabled ? Theme.secondaryText : Theme.tertiaryText
                    }
                }
                // A click beside the open menu only closes it.
                Menu {
                    id: moreMenu
                    modal: true
                    dim: false
                    MenuItem {
                        //: Enter edit mode for an editable claim
                        text: qsTr("Edit")
                        onTriggered: root.detail.beginEditing()
                    }
                    MenuItem {
                        //: Reopen a filed claim's visit matcher to relink it
                        text: qsTr("Change Patient…")
                        onTriggered: root.detail.changePatient()
                    }
                    MenuItem {
                        //: Return a filed claim to the needs-review queue
                        text: qsTr("Send Back to Review")
                        onTriggered: root.detail.sendBackToReview()
                    }
                }
            }
            PrimaryButton {
                objectName: "saveButton"
                visible: root.detail.isEditing
                enabled: root.detail.canSave
                //: Save claim field edits
                text: qsTr("Save")
                onClicked: root.detail.save()
            }
            Item {
                visible: !moreButton.visible && !root.detail.isEditing
                Layout.preferredWidth: 36
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.separator }

        LoadingIndicator {
            visible: !root.detail.loaded
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignCenter
        }

        ColumnLayout {
            visible: root.detail.loaded && !root.detail.hasInvoice
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8
            Item { Layout.fillHeight: true }
            Symbol { Layout.alignment: Qt.AlignHCenter; name: "questionmark.folder"; size: 36; color: Theme.secondaryText }
            Label {
                Layout.alignment: Qt.AlignHCenter
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: Theme.primaryText
                //: Patient claim detail: could not load
                text: qsTr("Claim unavailable")
            }
            Item { Layout.fillHeight: true }
        }

        RowLayout {
            visible: root.detail.hasInvoice
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Item {
                Layout.fillHeight: true
                Layout.preferredWidth: 320 + 32
                Layout.minimumWidth: 260 + 32
                Layout.maximumWidth: 420 + 32
                InvoiceImageView {
                    objectName: "invoiceImage"
                    anchors.fill: parent
                    anchors.margins: 16
                    url: root.detail.imageURL
                    isInteractive: false
                    rotationQuarterTurns: 0
                }
            }
            Rectangle { Layout.fillHeight: true; width: 1; color: Theme.separator }

            ScrollView {
                id: detailsPane
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 320
                ScrollBar.vertical.policy: ScrollBar.AsNeeded
                contentWidth: availableWidth

                ColumnLayout {
                    width: detailsPane.availableWidth - 32
                    x: 16
                    y: 16
                    spacing: 16

                    ColumnLayout {
                        visible: !root.detail.isEditing
                        Layout.fillWidth: true
                        spacing: 12
                        Repeater {
                            model: root.detail.rows
                            delegate: FieldRow {
                                required property var modelData
                                label: modelData.label
                                value: modelData.value
                                present: modelData.present
                            }
                        }
                        Rectangle { Layout.fillWidth: true; Layout.topMargin: 4; Layout.bottomMargin: 4; height: 1; color: Theme.separator }
                        FieldRow {
                            //: Field label
                            label: qsTr("Lifecycle")
                            value: root.detail.lifecycleText
                        }
                        Label {
                            visible: !root.detail.canEdit
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            font.pixelSize: 11
                            color: Theme.secondaryText
                            //: Patient claim detail: read-only explanation
                            text: qsTr("This claim has been sent and is read-only.")
                        }
                    }

                    GridLayout {
                        visible: root.detail.isEditing
                        Layout.fillWidth: true
                        columns: 2
                        columnSpacing: 12
                        rowSpacing: 10

                        //: Field label
                        Label { text: qsTr("Insurer"); color: Theme.secondaryText; font.pixelSize: 12 }
                        SettingsTextField {
                            Layout.fillWidth: true
                            //: Field label
                            Accessible.name: qsTr("Insurer")
                            text: root.detail.insurerText
                            onTextEdited: root.detail.insurerText = text
                        }
                        //: Field label (cédula / NSS / carnet)
                        Label { text: qsTr("Member ID"); color: Theme.secondaryText; font.pixelSize: 12 }
                        SettingsTextField {
                            Layout.fillWidth: true
                            //: Field label (cédula / NSS / carnet)
                            Accessible.name: qsTr("Member ID")
                            text: root.detail.memberIdText
                            onTextEdited: root.detail.memberIdText = text
                        }
                        //: Field label
                        Label { text: qsTr("Service date"); color: Theme.secondaryText; font.pixelSize: 12 }
                        CalendarDateField {
                            value: root.detail.serviceDate
                            //: Date field accessibility label
                            label: qsTr("Date")
                            onDateChosen: newDate => root.detail.serviceDate = newDate
                        }
                        //: Field label
                        Label { text: qsTr("Amount claimed"); color: Theme.secondaryText; font.pixelSize: 12 }
                        ColumnLayout {
                            spacing: 2
                            SettingsTextField {
                                objectName: "amountField"
                                Layout.preferredWidth: 160
                                horizontalAlignment: Text.AlignRight
                                //: Field label
                                Accessible.name: qsTr("Amount claimed")
                                placeholderText: "0.00"
                                text: root.detail.amountText
                                onTextEdited: root.detail.amountText = text
                            }
                            Label {
                                visible: text.length > 0
                                Layout.fillWidth: true
                                wrapMode: Text.WordWrap
                                font.pixelSize: 11
                                color: root.detail.amountRefused ? Theme.error : Theme.secondaryText
                                text: root.detail.amountFact
                            }
                        }
                        //: Field label
                        Label { text: qsTr("Category"); color: Theme.secondaryText; font.pixelSize: 12 }
                        SettingsComboBox {
                            Layout.preferredWidth: 220
                            //: Field label
                            Accessible.name: qsTr("Category")
                            model: root.detail.visitTypeOptions
                            currentIndex: root.detail.visitTypeIndex
                            onActivated: index => root.detail.visitTypeIndex = index
                        }
                    }
                }
            }
        }
    }

    // One read-only field: its label beside its value, which the doctor can select and copy.
    component FieldRow: RowLayout {
        id: fieldRow
        property string label
        property string value
        property bool present: true
        Layout.fillWidth: true
        spacing: 12
        Label {
            Layout.preferredWidth: 120
            Layout.alignment: Qt.AlignTop
            text: fieldRow.label
            font.pixelSize: 12
            color: Theme.secondaryText
        }
        TextEdit {
            Layout.fillWidth: true
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            text: fieldRow.value
            font.pixelSize: 13
            color: fieldRow.present ? Theme.primaryText : Theme.tertiaryText
            selectionColor: Theme.accent
        }
    }

    ErrorAlert {
        message: root.detail.errorMessage
        onDismissed: root.detail.errorMessage = ""
    }

    // The review sheet of "Change Patient…", for as long as the detail keeps the claim in review.
    SheetLoader {
        shown: root.detail.reviewInvoiceId.length > 0
        sourceComponent: InvoiceAuthorizationSheet {
            id: reviewPopup
            // Sized by the window, as when the main window presents it, not by the detail under it.
            parent: Overlay.overlay
            visible: true
            sheet: root.claims.makeReviewSheet(root.detail.reviewInvoiceId, [], true, reviewPopup)
            onFinished: Qt.callLater(() => root.detail.reviewEnded())
            Connections {
                target: reviewPopup.sheet
                function onAuthorized() { root.detail.reviewAuthorized() }
            }
        }
    }
}
