import QtQuick
import QtQuick.Layouts
import Mivra.UI

// A calendar date that may be unset. Unset, it offers "Choose Date", which opens a popover with a
// draft and Cancel and Save; set, it shows the date to type over or pick from a calendar. It never
// keeps the date itself: it reports each new date through dateChosen and shows what it is given.
Item {
    id: root

    // The date, or null/undefined while unset.
    property var value: null
    // The accessible name; never drawn.
    required property string label
    readonly property bool hasDate: root.value instanceof Date && !isNaN(root.value.getTime())

    signal dateChosen(date newDate)

    implicitWidth: root.hasDate ? entry.implicitWidth : chooseButton.implicitWidth
    implicitHeight: root.hasDate ? entry.implicitHeight : chooseButton.implicitHeight

    DateEntry {
        id: entry
        visible: root.hasDate
        value: root.hasDate ? root.value : new Date()
        label: root.label
        onEdited: (newDate) => root.dateChosen(newDate)
    }

    SecondaryButton {
        id: chooseButton
        visible: !root.hasDate
        symbol: "calendar"
        //: Unset date field placeholder
        text: qsTranslate("Mivra", "Choose Date")
        Accessible.name: root.label
        onClicked: {
            draft.value = new Date()
            popup.returnsKeyboard = chooseButton.activeFocus
            popup.show()
        }

        ArrowPopup {
            id: popup
            anchorItem: chooseButton
            // Whether the keyboard was on the button when the popover opened: the button goes
            // once a date is saved, and the keyboard goes on to the date's field in its place.
            property bool returnsKeyboard: false

            function save(): void {
                popup.close()
                root.dateChosen(draft.value)
                if (popup.returnsKeyboard && root.hasDate)
                    entry.takeKeyboard()
            }

            ColumnLayout {
                spacing: DesignSystem.spacing.md
                focus: true
                Keys.onReturnPressed: popup.save()
                Keys.onEnterPressed: popup.save()

                DateEntry {
                    id: draft
                    value: new Date()
                    label: root.label
                    onEdited: (newDate) => draft.value = newDate
                }
                DatePicker {
                    selectedDay: DateText.isoDay(draft.value)
                    onDayPicked: (day) => draft.value = DateText.onDay(draft.value, day)
                }
                RowLayout {
                    Layout.fillWidth: true
                    SecondaryButton {
                        text: qsTranslate("Mivra", "Cancel")
                        onClicked: popup.close()
                    }
                    Item { Layout.fillWidth: true }
                    PrimaryButton {
                        text: qsTranslate("Mivra", "Save")
                        onClicked: popup.save()
                    }
                }
            }
        }
    }
}
