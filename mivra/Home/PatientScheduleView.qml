import QtQuick
import QtQuick.Controls
import Mivra.Home
import Mivra.UI

// The agenda screen: every open follow-up under pinned urgency headers. A click opens the
// patient; the circle completes the follow-up at once, and its row shrinks away.
ScreenPage {
    id: root

    required property PatientScheduleViewModel schedule

    //: Toolbar button and view title for the schedule of patients with upcoming due dates
    title: qsTr("Patient Schedule")
    background: Rectangle { color: Theme.windowBackground }
    header: ScreenToolbar { title: root.title }

    Component.onCompleted: root.schedule.load(false)

    LoadingIndicator {
        anchors.centerIn: parent
        visible: root.schedule.isLoading
        running: visible
    }
    ContentUnavailable {
        anchors.fill: parent
        visible: !root.schedule.isLoading && root.schedule.isEmpty
        symbol: "calendar.badge.exclamationmark"
        //: Agenda empty-state title
        title: qsTr("No Active Schedules")
        //: Agenda empty-state description
        description: qsTr("Active follow-ups will appear here after you add them.")
    }
    ListView {
        id: list
        anchors.fill: parent
        visible: !root.schedule.isLoading && !root.schedule.isEmpty
        clip: true
        spacing: 2
        model: root.schedule.entries
        bottomMargin: 12
        ScrollBar.vertical: ScrollBar {}
        section.property: "urgency"
        section.labelPositioning: ViewSection.InlineLabels | ViewSection.CurrentLabelAtStart
        section.delegate: Rectangle {
            required property string section
            width: ListView.view.width
            // The header's own 8 pt above and below, then the rows' 8 pt inset.
            implicitHeight: sectionTitle.implicitHeight + 24
            color: Theme.windowBackground
            z: 1
            ScheduleSectionTitle {
                id: sectionTitle
                x: 12
                y: 8
                schedule: root.schedule
                urgency: parent.section
            }
        }
        delegate: Item {
            id: entry
            required property string timelineId
            required property string patientName
            required property string progressLabel
            required property string sourceLabel
            required property string milestone
            required property string dueText
            required property string dueTone
            required property string scheduleDateText
            required property string recencyText
            required property string deactivateLabel
            required property string accessibilitySummary
            width: ListView.view.width
            implicitHeight: card.implicitHeight
            ScheduledPatientRow {
                id: card
                x: 12
                width: parent.width - 24
                patientName: entry.patientName
                progressLabel: entry.progressLabel
                sourceLabel: entry.sourceLabel
                milestone: entry.milestone
                dueText: entry.dueText
                dueTone: entry.dueTone
                scheduleDateText: entry.scheduleDateText
                recencyText: entry.recencyText
                deactivateLabel: entry.deactivateLabel
                accessibilitySummary: entry.accessibilitySummary
                onSelect: root.schedule.selectPatient(entry.timelineId)
                onDeactivate: root.schedule.deactivateTimeline(entry.timelineId)
            }
        }
        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.reduceMotion ? 0 : 220 }
        }
        remove: Transition {
            ParallelAnimation {
                NumberAnimation { property: "opacity"; to: 0; duration: Theme.reduceMotion ? 0 : 300 }
                NumberAnimation { property: "scale"; to: 0.12; duration: Theme.reduceMotion ? 0 : 300; easing.type: Easing.OutCubic }
            }
        }
        displaced: Transition {
            NumberAnimation { property: "y"; duration: Theme.reduceMotion ? 0 : 300; easing.type: Easing.OutBack; easing.overshoot: 0.6 }
        }
    }

    ErrorAlert {
        message: root.schedule.errorMessage
        onDismissed: root.schedule.clearError()
    }
}
