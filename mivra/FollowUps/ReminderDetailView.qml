import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.FollowUps

// A saved reminder, editable at once: its reason, quick category and date.
ColumnLayout {
    id: root

    required property TimelineDetailModel detail

    spacing: 16

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        //: Reminder reason section
        Caption { text: qsTr("What's it for?") }
        SurfaceField {
            id: note
            objectName: "reminderNote"
            Layout.fillWidth: true
            text: root.detail.noteText
            //: Reminder reason field, read by screen readers
            Accessible.name: qsTr("Reason for the reminder")
            onTextEdited: {
                const kept = root.detail.setNoteText(note.text)
                if (kept !== note.text) {
                    const position = Math.min(note.cursorPosition, kept.length)
                    note.text = kept
                    note.cursorPosition = position
                }
            }
        }
        Row {
            spacing: 6
            Repeater {
                model: root.detail.categories
                delegate: ChipButton {
                    required property var modelData
                    text: modelData.label
                    selected: root.detail.category === modelData.value
                    onClicked: root.detail.selectCategory(modelData.value)
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        //: Reminder timing section
        Caption { text: qsTr("When?") }
        CalendarDateField {
            value: root.detail.targetDate
            //: Date field accessibility label
            label: qsTr("Date")
            onDateChosen: (newDate) => root.detail.pickTargetDate(newDate)
        }
    }
}
