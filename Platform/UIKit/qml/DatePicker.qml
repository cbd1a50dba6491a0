import QtQuick
import QtQuick.Templates as T
import Mivra.UI

// A month of days to pick one from, starting the week on the language's first weekday.
Column {
    id: root

    // The picked day as an ISO date ("2026-12-12"); "" for none.
    property string selectedDay: ""

    signal dayPicked(string isoDay)

    spacing: DesignSystem.spacing.sm
    Component.onCompleted: month.showMonthOf(root.selectedDay)
    onSelectedDayChanged: month.showMonthOf(root.selectedDay)

    CalendarMonth { id: month }

    component StepButton: T.AbstractButton {
        id: step
        required property string symbol
        implicitWidth: 28
        implicitHeight: 28
        hoverEnabled: true
        Accessible.role: Accessible.Button
        background: Rectangle {
            radius: DesignSystem.cornerRadius.sm
            color: step.hovered ? Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, DesignSystem.opacity.faint) : "transparent"
        }
        contentItem: Item {
            Symbol { anchors.centerIn: parent; name: step.symbol; size: 14; color: Theme.secondaryText; weight: "semibold" }
        }
    }

    Item {
        width: grid.width
        height: 28
        Text {
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: DesignSystem.spacing.xs
            text: month.title
            color: Theme.primaryText
            font.pixelSize: DesignSystem.fontSize.body
            font.weight: Font.DemiBold
        }
        Row {
            anchors.right: parent.right
            StepButton {
                symbol: "chevron.left"
                //: Date picker: show the previous month
                Accessible.name: qsTranslate("Mivra", "Previous month")
                onClicked: month.showPreviousMonth()
            }
            StepButton {
                symbol: "chevron.right"
                //: Date picker: show the next month
                Accessible.name: qsTranslate("Mivra", "Next month")
                onClicked: month.showNextMonth()
            }
        }
    }

    Grid {
        id: grid
        columns: 7
        columnSpacing: 2
        rowSpacing: 2

        Repeater {
            model: month.weekdayNames
            Text {
                required property string modelData
                width: 32
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                color: Theme.tertiaryText
                font.pixelSize: DesignSystem.fontSize.caption
                font.weight: Font.Medium
            }
        }

        Repeater {
            model: month.days
            T.AbstractButton {
                id: cell
                required property var modelData
                readonly property bool selected: modelData.iso === root.selectedDay

                implicitWidth: 32
                implicitHeight: 28
                hoverEnabled: true
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.Button
                Accessible.name: modelData.iso
                onClicked: root.dayPicked(modelData.iso)

                background: Rectangle {
                    anchors.centerIn: parent
                    width: 28
                    height: 28
                    radius: 14
                    color: cell.selected ? Theme.accent
                         : cell.hovered ? Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, DesignSystem.opacity.faint)
                         : "transparent"
                    border.width: cell.modelData.isToday && !cell.selected ? 1 : 0
                    border.color: Theme.accent
                }
                contentItem: Text {
                    text: cell.modelData.day
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: DesignSystem.fontSize.body
                    font.weight: cell.modelData.isToday ? Font.DemiBold : Font.Normal
                    color: cell.selected ? Theme.onAccent
                         : !cell.modelData.inMonth ? Theme.tertiaryText
                         : cell.modelData.isToday ? Theme.accent : Theme.primaryText
                }
            }
        }
    }
}
