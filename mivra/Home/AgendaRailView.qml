import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.Home
import Mivra.UI

// The right-hand column of the home screen: the open follow-ups by urgency, each row opening its
// patient or completing the follow-up, and a link to the full agenda. Loads each time it is shown.
Rectangle {
    id: root

    required property PatientScheduleViewModel schedule
    signal openAgenda()

    color: Theme.windowBackground
    implicitWidth: 320

    // Until the first load is asked, an empty list means nothing yet: the empty state waits for it.
    property bool loadAsked: false
    Component.onCompleted: {
        root.schedule.load(false)
        root.loadAsked = true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            Text {
                id: title
                //: Home right rail title
                text: qsTr("Agenda")
                color: Theme.primaryText
                font.pixelSize: 17
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            AbstractButton {
                id: link
                Layout.alignment: Qt.AlignBaseline
                //: Home Agenda rail action
                text: qsTr("Open full agenda")
                Accessible.name: text
                hoverEnabled: true
                contentItem: Text {
                    text: link.text
                    color: Theme.accent
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    font.underline: link.hovered
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                onClicked: root.openAgenda()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            LoadingIndicator {
                anchors.centerIn: parent
                visible: root.schedule.isLoading
                running: visible
            }
            Loader { // the empty state, made only when it shows
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                active: root.loadAsked && !root.schedule.isLoading && root.schedule.isEmpty
                sourceComponent: ContentUnavailable {
                    symbol: "calendar.badge.exclamationmark"
                    titleSize: 15
                    //: Agenda empty-state title
                    title: qsTr("No Active Schedules")
                    //: Agenda empty-state description
                    description: qsTr("Active follow-ups will appear here after you add them.")
                }
            }
            ListView {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                anchors.bottomMargin: 8
                visible: !root.schedule.isLoading && !root.schedule.isEmpty
                clip: true
                model: root.schedule.entries
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                section.property: "urgency"
                section.delegate: Item {
                    required property string section
                    width: ListView.view.width
                    implicitHeight: sectionTitle.implicitHeight + 10
                    ScheduleSectionTitle {
                        id: sectionTitle
                        x: 4
                        y: 8
                        schedule: root.schedule
                        urgency: parent.section
                    }
                }
                delegate: AgendaRailRow {
                    required property string timelineId
                    width: ListView.view.width
                    onSelect: root.schedule.selectPatient(timelineId)
                    onDeactivate: root.schedule.deactivateTimeline(timelineId)
                }
            }
        }
    }

    ErrorAlert {
        message: root.schedule.errorMessage
        onDismissed: root.schedule.clearError()
    }
}
