import QtQuick
import Mivra.Home
import Mivra.UI

// An urgency section's title, upper-cased: red when overdue, orange this week, otherwise quiet.
Text {
    id: root

    required property PatientScheduleViewModel schedule
    required property string urgency

    text: root.schedule.sectionTitle(root.urgency)
    font.pixelSize: 11
    font.weight: Font.DemiBold
    font.letterSpacing: 0.5
    font.capitalization: Font.AllUppercase
    color: root.urgency === "overdue" ? Theme.red : root.urgency === "thisWeek" ? Theme.orange : Theme.secondaryText
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
