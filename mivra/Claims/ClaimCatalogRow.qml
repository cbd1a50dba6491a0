import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Claims

// One field of the chosen insurer's form, drawn by its kind: a choice (side by side or in a
// menu), a date, a yes/no toggle, or text. Hidden while it asks for a hospitalisation the claim
// does not have.
Loader {
    id: root

    required property GenerateClaimScreenModel form
    // {key, label, control, options, requiresHospitalized}
    required property var field

    readonly property string value: root.form.fieldValues[root.field.key] ?? ""

    Layout.fillWidth: true
    active: !root.field.requiresHospitalized || root.form.showsHospitalizationFields
    visible: active
    sourceComponent: {
        switch (root.field.control) {
        case "segmented": return segmented
        case "menu": return menu
        case "date": return date
        case "toggle": return toggle
        }
        return text
    }

    Component {
        id: text
        ClaimTextRow {
            label: root.field.label
            text: root.value
            multiline: root.field.control === "multiline"
            onEdited: newText => root.form.setFieldValue(root.field.key, newText)
        }
    }
    // Side by side while the choices fit beside the label; in a menu once their labels are too
    // long for the section.
    Component {
        id: segmented
        ClaimFieldRow {
            id: segmentedRow
            readonly property bool fits: choices.implicitWidth <= segmentedRow.width - (segmentedRow.stacked ? 0 : 150 + segmentedRow.columnSpacing)
            contentWidth: 160
            label: root.field.label
            SettingsSegmentedField {
                id: choices
                objectName: "segmentedChoice"
                visible: segmentedRow.fits
                options: root.field.options
                selection: root.value
                accessibleName: root.field.label
                onActivated: value => root.form.setFieldValue(root.field.key, value)
            }
            Item { visible: segmentedRow.fits; Layout.fillWidth: true }
            ChoiceMenu {
                objectName: "segmentedChoiceMenu"
                visible: !segmentedRow.fits
                form: root.form
                field: root.field
                value: root.value
            }
        }
    }
    Component {
        id: menu
        ClaimFieldRow {
            label: root.field.label
            contentWidth: 160
            ChoiceMenu { form: root.form; field: root.field; value: root.value }
        }
    }

    // The field's choices in a menu.
    component ChoiceMenu: SettingsComboBox {
        id: choiceMenu
        required property GenerateClaimScreenModel form
        required property var field
        required property string value
        Layout.fillWidth: true
        Accessible.name: choiceMenu.field.label
        model: choiceMenu.field.options
        textRole: "label"
        valueRole: "value"
        currentIndex: Math.max(0, indexOfValue(choiceMenu.value))
        onActivated: index => choiceMenu.form.setFieldValue(choiceMenu.field.key, choiceMenu.field.options[index].value)
    }
    Component {
        id: date
        ClaimFieldRow {
            label: root.field.label
            CalendarDateField {
                value: root.form.fieldValues, root.form.dateValue(root.field.key)
                label: root.field.label
                onDateChosen: newDate => root.form.setDate(root.field.key, newDate)
            }
            Item { Layout.fillWidth: true }
        }
    }
    Component {
        id: toggle
        Switch {
            objectName: "claimToggle"
            text: root.field.label
            // The control's own palette would draw the label dark on the dark sheet.
            palette.windowText: Theme.primaryText
            checked: root.value === "si"
            Accessible.name: root.field.label
            onToggled: root.form.setToggle(root.field.key, checked)
        }
    }
}
