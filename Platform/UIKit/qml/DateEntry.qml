import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Mivra.UI

// A set date: a typed field in the language's order with a calendar beside it, and the date
// spelled out beneath. Every valid change, typed or picked, is reported at once.
Column {
    id: root

    required property date value
    required property string label

    signal edited(date newDate)

    // Gives the keyboard to the typed field.
    function takeKeyboard(): void {
        field.forceActiveFocus(KeyboardUse.active ? Qt.ShortcutFocusReason : Qt.OtherFocusReason)
    }

    spacing: DesignSystem.spacing.xs

    Row {
        spacing: DesignSystem.spacing.xs

        TextField {
            id: field
            text: DateText.fieldText(root.value)
            placeholderText: DateText.fieldPlaceholder()
            inputMethodHints: Qt.ImhDate
            implicitWidth: 112
            font.pixelSize: DesignSystem.fontSize.body
            color: Theme.primaryText
            leftPadding: DesignSystem.spacing.sm
            rightPadding: DesignSystem.spacing.sm
            topPadding: DesignSystem.spacing.xs + 1
            bottomPadding: DesignSystem.spacing.xs + 1
            Accessible.name: root.label
            background: Rectangle {
                radius: DesignSystem.cornerRadius.sm
                color: Theme.textBackground
                border.width: field.activeFocus ? 2 : 1
                border.color: field.activeFocus ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.6) : Theme.separator
            }
            // A typed date counts once it is whole and valid; anything else is put back on leaving.
            onTextEdited: {
                const day = DateText.parseField(field.text)
                if (day.length > 0 && day !== DateText.isoDay(root.value))
                    root.edited(DateText.onDay(root.value, day))
            }
            onEditingFinished: field.text = Qt.binding(() => DateText.fieldText(root.value))
        }

        T.AbstractButton {
            id: calendarButton
            implicitWidth: 28
            implicitHeight: field.height
            hoverEnabled: true
            //: Date field: the button that opens the month calendar
            Accessible.name: qsTranslate("Mivra", "Show calendar")
            Accessible.role: Accessible.Button
            onClicked: picker.show()
            background: Rectangle {
                radius: DesignSystem.cornerRadius.sm
                color: calendarButton.hovered ? Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, DesignSystem.opacity.faint) : "transparent"
            }
            contentItem: Item {
                Symbol { anchors.centerIn: parent; name: "calendar"; size: 15; color: Theme.accent }
            }

            ArrowPopup {
                id: picker
                anchorItem: calendarButton
                DatePicker {
                    selectedDay: DateText.isoDay(root.value)
                    onDayPicked: (day) => {
                        picker.close()
                        root.edited(DateText.onDay(root.value, day))
                    }
                }
            }
        }
    }

    Text {
        text: DateText.spelledOut(root.value)
        color: Theme.secondaryText
        font.pixelSize: DesignSystem.fontSize.caption
    }
}
