import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.Home
import Mivra.UI

// The home screen: the greeting and visit search over the day-grouped visit feed, and the agenda
// rail on the right, after a divider.
ScreenPage {
    id: root

    required property HomeScreens screens
    signal createNewVisit()
    signal openAgenda()

    readonly property HomeViewModel home: root.screens.makeHome(root)
    readonly property PatientScheduleViewModel rail: root.screens.makeSchedule(root)

    //: Visit Home toolbar title
    title: qsTr("Home")
    background: Rectangle { color: Theme.windowBackground }
    header: ScreenToolbar {
        title: root.title
        //: New visit button label
        actionText: qsTr("New Visit")
        //: New visit button help text
        actionHelp: qsTr("Create a new visit")
        onActionTriggered: root.createNewVisit()
    }

    Component.onCompleted: root.home.loadDoctorName()

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            HomeFeedHeader {
                Layout.fillWidth: true
                greeting: root.home.greeting
                searchText: root.screens.feed.searchText
                onSearchEdited: (text) => { root.screens.feed.searchText = text }
                onEscapePressed: root.screens.feed.clearSummaryFilter()
            }
            VisitFeedView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                feed: root.screens.feed
                onCreateNewVisit: root.createNewVisit()
            }
        }
        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            color: Theme.separator
        }
        AgendaRailView {
            Layout.fillHeight: true
            Layout.minimumWidth: 300
            Layout.preferredWidth: 320
            Layout.maximumWidth: 360
            schedule: root.rail
            onOpenAgenda: root.openAgenda()
        }
    }
}
