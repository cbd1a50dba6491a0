import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Claims

// The claim form's editor: every value the chosen insurer's form prints, grouped as the form
// groups them; a row whose box the form lacks is left out. It keeps nothing: each row reads the
// screen model and writes every change back at once, so the preview follows.
ScrollView {
    id: root

    required property GenerateClaimScreenModel form
    readonly property var claim: root.form.claim
    readonly property var boxes: root.form.fieldsOnForm

    contentWidth: availableWidth
    clip: true

    ColumnLayout {
        width: root.availableWidth
        spacing: 16

        Item { Layout.preferredHeight: 0 }

        ReviewSection {
            //: Claim form section header
            title: qsTr("Insurer")
            InsurerPicker {
                objectName: "claimInsurerPicker"
                Layout.fillWidth: true
                //: Claim form insurer picker label
                label: qsTr("Insurer")
                selectionKey: root.form.insurerKey
                selectionName: root.form.insurerName
                accepted: root.form.acceptedInsurers
                onChosen: key => root.form.chooseInsurer(key)
                onAddNew: root.form.addInsurer()
            }
        }

        ReviewSection {
            //: Claim form section header
            title: qsTr("Patient")
            ClaimTextRow {
                visible: root.form.nameRows === "split"
                //: Claim form field: the patient's first names
                label: qsTr("First name(s)")
                text: root.claim.patientFirstName
                onEdited: text => root.form.setFirstNames(text)
            }
            ClaimTextRow {
                visible: root.form.nameRows === "split"
                //: Claim form field: the patient's last names
                label: qsTr("Last name(s)")
                text: root.claim.patientLastName
                onEdited: text => root.form.setLastNames(text)
            }
            ClaimTextRow {
                visible: root.form.nameRows === "single"
                //: Claim form field: the patient's full name
                label: qsTr("Name")
                text: root.claim.patientName
                onEdited: text => root.form.setName(text)
            }
            ClaimTextRow {
                visible: root.boxes.identificationNumber
                //: Claim form field: the patient's identity card number
                label: qsTr("ID number")
                text: root.claim.identificationNumber
                onEdited: text => root.claim.identificationNumber = text
            }
            ClaimTextRow {
                visible: root.boxes.socialSecurityNumber
                //: Claim form field: the patient's social security number
                label: qsTr("NSS")
                text: root.claim.socialSecurityNumber
                onEdited: text => root.claim.socialSecurityNumber = text
            }
            ClaimFieldRow {
                visible: root.boxes.birthDate || root.boxes.age
                //: Claim form field: the patient's birth date
                label: qsTr("Birthdate")
                CalendarDateField {
                    value: root.form.birthDateValue
                    label: qsTr("Birthdate")
                    onDateChosen: newDate => root.form.setBirthDate(newDate)
                }
                Item { Layout.fillWidth: true }
            }
            ClaimFieldRow {
                visible: root.boxes.birthDate || root.boxes.age
                //: Claim form field: the patient's age in years
                label: qsTr("Age")
                Label {
                    objectName: "ageText"
                    text: root.form.ageText
                    color: Theme.secondaryText
                }
            }
            ClaimFieldRow {
                visible: root.boxes.sex
                //: Claim form field: the patient's sex
                label: qsTr("Sex")
                SettingsSegmentedField {
                    //: Claim form sex choice read by a screen reader: no sex chosen
                    options: [{ label: "—", accessibleLabel: qsTr("Not set"), value: "" },
                        //: Claim form sex choice: female
                        { label: qsTr("F"), value: "F" },
                        //: Claim form sex choice: male
                        { label: qsTr("M"), value: "M" }]
                    selection: root.claim.sex
                    accessibleName: qsTr("Sex")
                    onActivated: value => root.claim.sex = value
                }
                Item { Layout.fillWidth: true }
            }
            ClaimTextRow {
                visible: root.boxes.memberId
                //: Claim form field: the patient's member or carnet number with the insurer
                label: qsTr("Member/carnet no.")
                text: root.claim.memberId
                onEdited: text => root.claim.memberId = text
            }
        }

        ReviewSection {
            visible: root.form.showsContactSection
            //: Claim form section header
            title: qsTr("Patient contact")
            ClaimTextRow {
                visible: root.boxes.phone
                //: Claim form field
                label: qsTr("Phone")
                text: root.claim.phone
                onEdited: text => root.claim.phone = text
            }
            ClaimTextRow {
                visible: root.boxes.mobile
                //: Claim form field
                label: qsTr("Mobile")
                text: root.claim.mobile
                onEdited: text => root.claim.mobile = text
            }
            ClaimTextRow {
                visible: root.boxes.email
                //: Claim form field
                label: qsTr("Email")
                text: root.claim.email
                onEdited: text => root.claim.email = text
            }
            ClaimTextRow {
                visible: root.boxes.address
                //: Claim form field
                label: qsTr("Address")
                text: root.claim.address
                onEdited: text => root.claim.address = text
            }
            ClaimTextRow {
                visible: root.boxes.neighborhood
                //: Claim form field: the sector of the patient's address
                label: qsTr("Neighborhood")
                text: root.claim.neighborhood
                onEdited: text => root.claim.neighborhood = text
            }
            ClaimTextRow {
                visible: root.boxes.city
                //: Claim form field
                label: qsTr("City")
                text: root.claim.city
                onEdited: text => root.claim.city = text
            }
        }

        Repeater {
            model: root.form.upperSections
            ReviewSection {
                id: section
                required property var modelData
                title: section.modelData.title
                ClaimFieldRow {
                    visible: section.modelData.kind === "service"
                    //: Claim form field: the date of service
                    label: qsTr("Date")
                    CalendarDateField {
                        value: root.claim.serviceDate
                        label: qsTr("Date")
                        onDateChosen: newDate => root.form.setServiceDate(newDate)
                    }
                    Item { Layout.fillWidth: true }
                }
                Repeater {
                    model: section.modelData.fields
                    ClaimCatalogRow {
                        required property var modelData
                        form: root.form
                        field: modelData
                    }
                }
            }
        }

        ReviewSection {
            //: Claim form section header
            title: qsTr("Provider")
            ClaimTextRow {
                visible: root.boxes.providerName
                //: Claim form field: the clinic or health provider's name
                label: qsTr("PSS / Clinic")
                text: root.claim.pss
                onEdited: text => root.claim.pss = text
            }
            ClaimTextRow {
                visible: root.boxes.doctorName
                //: Claim form field
                label: qsTr("Doctor name")
                text: root.claim.doctorName
                onEdited: text => root.claim.doctorName = text
            }
            ClaimTextRow {
                visible: root.boxes.specialty
                //: Claim form field
                label: qsTr("Specialty")
                text: root.claim.specialty
                onEdited: text => root.claim.specialty = text
            }
            ClaimTextRow {
                visible: root.boxes.doctorPhone
                //: Claim form field: the clinic's phone
                label: qsTr("Phone")
                //: Claim form field as a screen reader says it: the clinic's phone, not the patient's
                accessibleName: qsTr("Provider's phone")
                text: root.claim.clinicPhone
                onEdited: text => root.claim.clinicPhone = text
            }
            ClaimTextRow {
                visible: root.boxes.doctorIdentification
                //: Claim form field: the doctor's identity card number
                label: qsTr("Doctor's ID number")
                text: root.claim.doctorCedula
                onEdited: text => root.claim.doctorCedula = text
            }
            ClaimTextRow {
                visible: root.boxes.providerTaxId
                //: Claim form field: the tax registry number
                label: qsTr("RNC")
                text: root.claim.taxRegistryId
                onEdited: text => root.claim.taxRegistryId = text
            }
            ClaimTextRow {
                visible: root.boxes.providerCode
                //: Claim form field: the clinic's code with the insurer
                label: qsTr("Clinic code")
                text: root.claim.code
                onEdited: text => root.claim.code = text
            }
            ClaimTextRow {
                visible: root.boxes.fiscalReceiptNumber
                //: Claim form field: the fiscal receipt number
                label: qsTr("NCF")
                text: root.claim.fiscalReceiptNumber
                onEdited: text => root.claim.fiscalReceiptNumber = text
            }
            Repeater {
                model: root.form.providerFields
                ClaimCatalogRow {
                    required property var modelData
                    form: root.form
                    field: modelData
                }
            }
        }

        ReviewSection {
            visible: root.form.showsAmountSection
            //: Claim form section header
            title: qsTr("Procedures")
            LineItemTable {
                visible: root.form.lineItemColumns.length > 0
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                form: root.form
            }
            RowLayout {
                visible: root.form.lineItemColumns.length === 0
                spacing: 12
                Label {
                    //: Claim form field: the single claimed amount
                    text: qsTr("Amount claimed")
                    color: Theme.primaryText
                }
                Item { Layout.fillWidth: true }
                SettingsTextField {
                    objectName: "singleAmountField"
                    Layout.preferredWidth: 140
                    horizontalAlignment: Text.AlignRight
                    Accessible.name: qsTr("Amount claimed")
                    text: (root.form.lineItemRows[0] ?? {}).claimedAmount ?? ""
                    onTextEdited: root.form.setCell(0, "claimedAmount", text)
                }
            }
            RowLayout {
                visible: root.form.showsTotal
                spacing: 12
                Label {
                    //: Claim form: the sum of the line items' claimed amounts
                    text: qsTr("Total")
                    color: Theme.primaryText
                }
                Item { Layout.fillWidth: true }
                Label {
                    objectName: "totalText"
                    text: root.form.totalText
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                }
            }
            // The amounts as they will be saved, or why one is not read: nothing is guessed.
            Label {
                objectName: "amountCheck"
                visible: text.length > 0
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.WordWrap
                font.pixelSize: 11
                color: root.form.amountRefused ? Theme.error : Theme.secondaryText
                text: root.form.amountCheck
            }
        }

        ReviewSection {
            visible: root.form.amountFields.length > 0
            //: Claim form section header
            title: qsTr("Amounts")
            Repeater {
                model: root.form.amountFields
                ClaimCatalogRow {
                    required property var modelData
                    form: root.form
                    field: modelData
                }
            }
        }

        Item { Layout.preferredHeight: 8 }
    }
}
