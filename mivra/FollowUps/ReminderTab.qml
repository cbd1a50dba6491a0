import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.FollowUps

// The reminder tab of the new follow-up sheet: why (a reason and a quick category) and when (a
// shortcut or a picked date). Every control writes into the sheet's draft.
ColumnLayout {
    id: root

    required property NewFollowUpViewModel sheet

    spacing: 16

    //: Reminder reason section
    Caption { text: qsTr("What's it for?"); size: 11 }
    SurfaceField {
        id: reason
        objectName: "reminderReason"
        Layout.fillWidth: true
        text: root.sheet.reasonText
        //: Reminder reason field, read by screen readers
        Accessible.name: qsTr("Reason for the reminder")
        onTextEdited: {
            const kept = root.sheet.setReasonText(reason.text)
            if (kept !== reason.text) {
                const position = Math.min(reason.cursorPosition, kept.length)
                reason.text = kept
                reason.cursorPosition = position
            }
        }
        Component.onCompleted: reason.forceActiveFocus()
    }
    Row {
        spacing: 6
        Repeater {
            model: root.sheet.categories
            delegate: ChipButton {
                required property var modelData
                text: modelData.label
                selected: root.sheet.category === modelData.value
                onClicked: root.sheet.selectCategory(modelData.value)
            }
        }
    }

    //: Reminder timing section
    Caption { text: qsTr("When?"); size: 11 }
    ColumnLayout {
        spacing: 8
        Row {
            spacing: 6
            Repeater {
                model: root.sheet.dateShortcuts
                delegate: SecondaryButton {
                    required property var modelData
                    text: modelData.label
                    onClicked: root.sheet.selectDateShortcut(modelData.value)
                }
            }
        }
        CalendarDateField {
            value: root.sheet.reminderDate
            //: Reminder timing section
            label: qsTr("When?")
            onDateChosen: (newDate) => root.sheet.pickReminderDate(newDate)
        }
    }

    //: Notify channel section
    Caption { text: qsTr("Notify me by"); size: 11 }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Text {
            //: Notification is implicit, not a choice
            text: qsTr("You'll be notified automatically")
            font.pixelSize: 13
            color: Theme.secondaryText
        }
        Item { Layout.fillWidth: true }
        Rectangle {
            implicitWidth: whatsApp.implicitWidth + 20
            implicitHeight: whatsApp.implicitHeight + 12
            radius: 8
            color: Theme.controlBackground
            border.width: 1
            border.color: Theme.separator
            Text {
                id: whatsApp
                anchors.centerIn: parent
                text: qsTr("WhatsApp")
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.tertiaryText
            }
            HoverHandler { id: chipHover }
            //: Coming soon help text
            ToolTip.text: qsTr("Coming soon")
            ToolTip.visible: chipHover.hovered
            ToolTip.delay: 600
        }
    }
}
