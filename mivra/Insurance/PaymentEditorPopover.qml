import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Insurance

// How the insurer answered a claim report: its status, the amount paid and a note, with the
// difference to the amount claimed. Save closes it once stored; a failed store keeps the entries.
ArrowPopup {
    id: root

    required property PaymentEditorModel editor

    // 300 wide, or wider when the status segments need it (longer in Spanish). A whole number
    // of points: the rows are laid out to whole points, and a fractional content edge clipped
    // the right border of the segments and the fields.
    width: Math.ceil(Math.max(300, statusPicker.implicitWidth + 2 * padding))
    padding: 18

    DialogName {
        popup: root
        //: Payment editor popover title
        value: qsTr("Payment status")
    }

    Connections {
        target: root.editor
        function onSaved() { root.close() }
    }

    contentItem: ColumnLayout {
        spacing: 14

        Label {
            font.pixelSize: 15
            font.weight: Font.Bold
            color: Theme.primaryText
            //: Payment editor popover title
            text: qsTr("Payment status")
        }
        SettingsSegmentedField {
            id: statusPicker
            objectName: "paymentStatusPicker"
            //: Status picker label
            accessibleName: qsTr("Status")
            options: root.editor.statusTitles.map((title, index) => ({ label: title, value: index }))
            selection: root.editor.statusIndex
            onActivated: (value) => root.editor.statusIndex = value
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                font.pixelSize: 12
                color: Theme.secondaryText
                //: Amount paid field label
                text: qsTr("Paid")
            }
            Item { Layout.fillWidth: true }
            SettingsTextField {
                id: amountField
                objectName: "amountPaidField"
                Layout.preferredWidth: 100
                horizontalAlignment: Text.AlignRight
                placeholderText: "0.00"
                text: root.editor.amountPaidText
                Accessible.name: qsTr("Paid")
                onTextEdited: root.editor.amountPaidText = text
                Keys.onReturnPressed: root.editor.save()
            }
        }
        Label {
            Layout.fillWidth: true
            visible: text.length > 0
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: Theme.error
            text: root.editor.amountError
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                font.pixelSize: 12
                color: Theme.secondaryText
                //: Difference label
                text: qsTr("Difference")
            }
            Item { Layout.fillWidth: true }
            Label {
                objectName: "paymentDifference"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: root.editor.isOwed ? Theme.red : Theme.green
                text: root.editor.differenceText
            }
        }
        SettingsTextField {
            objectName: "reconciliationNoteField"
            Layout.fillWidth: true
            //: Reconciliation note field
            placeholderText: qsTr("Note (optional)")
            Accessible.name: placeholderText
            text: root.editor.note
            onTextEdited: root.editor.note = text
        }
        Label {
            Layout.fillWidth: true
            visible: text.length > 0
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: Theme.error
            text: root.editor.saveError
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            AbstractButton {
                id: cancelButton
                focusPolicy: Qt.StrongFocus
                //: Cancel button
                text: qsTr("Cancel")
                Accessible.name: cancelButton.text
                onClicked: root.close()
                contentItem: Label {
                    text: cancelButton.text
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    font.underline: cancelButton.visualFocus
                    color: Theme.secondaryText
                }
            }
            PrimaryButton {
                objectName: "savePaymentButton"
                //: Save payment edits
                text: qsTr("Save")
                enabled: root.editor.canSave
                onClicked: root.editor.save()
            }
        }
    }
}
