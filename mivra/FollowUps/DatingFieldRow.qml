import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.FollowUps

// One dating field of the pregnancy form: its label, then a date field, a two-digit number field
// or a menu of options, and under it the warning the form gives for its value.
ColumnLayout {
    id: root

    required property PregnancyFormModel form
    // {key, label, kind, options}
    required property var field
    // {text, date, optionLabel, warning}
    readonly property var value: root.form.values[root.field.key] ?? ({ text: "", date: null, optionLabel: "", warning: "" })

    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        Text {
            text: root.field.label
            font.pixelSize: 13
            color: Theme.secondaryText
        }
        Item { Layout.fillWidth: true }

        CalendarDateField {
            visible: root.field.kind === "date"
            value: root.value.date
            label: root.field.label
            onDateChosen: (newDate) => root.form.setDate(root.field.key, newDate)
        }
        SurfaceField {
            id: number
            visible: root.field.kind === "number"
            objectName: "number_" + root.field.key
            implicitWidth: 60
            radius: 9
            horizontalAlignment: TextInput.AlignRight
            font.weight: Font.DemiBold
            placeholderText: "0"
            Accessible.name: root.field.label
            text: root.value.text
            onTextEdited: {
                const kept = root.form.setNumber(root.field.key, number.text)
                if (kept !== number.text) {
                    // The refused characters vanish; the cursor stays where the typing was.
                    const position = Math.max(0, number.cursorPosition - (number.text.length - kept.length))
                    number.text = kept
                    number.cursorPosition = Math.min(position, kept.length)
                }
            }
        }
        OptionMenuButton {
            visible: root.field.kind === "select"
            field: root.field
            optionLabel: root.value.optionLabel
            onChosen: (value) => root.form.setOption(root.field.key, value)
        }
    }
    Text {
        visible: root.value.warning.length > 0
        Layout.fillWidth: true
        text: root.value.warning
        font.pixelSize: 12
        color: Theme.warning
        wrapMode: Text.WordWrap
    }
}
