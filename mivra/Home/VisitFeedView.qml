import QtQuick
import QtQuick.Controls
import Mivra.Home
import Mivra.UI

// The visit feed of the home screen: a spinner until the first page, a first-visit placeholder for
// a practice without visits, "No matching visits" when the search or day filter leaves nothing,
// otherwise the visits under pinned day headers, paging as the end comes near. The scroll
// position is kept in the model while nothing filters, and comes back when filtering ends.
Rectangle {
    id: root

    required property HomeFeedViewModel feed
    signal createNewVisit()

    color: Theme.windowBackground

    readonly property bool showsSpinner: !root.feed.hasLoaded || (root.feed.isLoading && root.feed.itemCount === 0)
    readonly property bool showsEmpty: !root.showsSpinner && root.feed.itemCount === 0
    readonly property bool showsNoMatches: !root.showsSpinner && !root.showsEmpty && list.count === 0

    // The first page once the spinner is on screen: a launch shows the window before its rows.
    OnceDrawn {
        onDrawn: root.feed.loadIfEmpty()
    }
    Component.onDestruction: root.feed.feedHidden()

    LoadingIndicator {
        anchors.centerIn: parent
        visible: root.showsSpinner
        running: visible
    }

    // The empty states are made only when they show.
    Loader {
        anchors.fill: parent
        active: root.showsEmpty
        sourceComponent: ContentUnavailable {
            symbol: "calendar"
            //: Visit Home empty-state title
            title: qsTr("Your day will appear here")
            titleSize: 22
            //: Visit Home empty-state description
            description: qsTr("Each visit shows up in this feed with its note, so you can pick up where the conversation left off. Start with your first visit.")
            //: Visit Home empty-state action
            actionText: qsTr("Start First Visit")
            actionSymbol: "plus"
            onActionTriggered: root.createNewVisit()
        }
    }

    Loader {
        anchors.fill: parent
        active: root.showsNoMatches
        sourceComponent: ContentUnavailable {
            symbol: "magnifyingglass"
            //: Visit Home filtered-feed empty title
            title: qsTr("No matching visits")
            //: Visit Home filtered-feed empty description
            description: qsTr("Try a patient name, insurer, demographic detail, or note text.")
        }
    }

    ListView {
        id: list
        objectName: "visitFeedList"
        anchors.fill: parent
        visible: !root.showsSpinner && !root.showsEmpty
        clip: true
        focus: true
        model: root.feed.rows
        cacheBuffer: 400
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        Keys.onEscapePressed: root.feed.clearSummaryFilter()

        section.property: "day"
        section.criteria: ViewSection.FullString
        section.labelPositioning: ViewSection.InlineLabels | ViewSection.CurrentLabelAtStart
        section.delegate: VisitFeedDayHeader {
            required property string section
            width: ListView.view.width
            info: {
                root.feed.summaryRevision // redraw when counts or the filter change
                return root.feed.dayHeader(section)
            }
            onShowAllVisits: root.feed.showAllVisits(section)
            onToggleClaimsNeedingReview: root.feed.toggleClaimsNeedingReview(section)
            Component.onCompleted: root.feed.headerVisibilityChanged(section, true)
            Component.onDestruction: root.feed.headerVisibilityChanged(section, false)
        }

        delegate: VisitFeedRow {
            required property int index
            required property string updatedAt
            width: ListView.view.width
            onOpen: root.feed.openVisit(visitId)
            onUpdatedAtChanged: root.feed.loadProse(visitId)
            Component.onCompleted: {
                root.feed.visitRowVisibilityChanged(visitId, true)
                root.feed.loadProse(visitId)
                if (!root.feed.isSearching && index >= ListView.view.count - 8)
                    Qt.callLater(root.feed.loadMore)
            }
            Component.onDestruction: root.feed.visitRowVisibilityChanged(visitId, false)
        }

        footer: Item {
            width: ListView.view.width
            implicitHeight: pager.visible ? pager.implicitHeight + 24 + 24 : 24
            LoadingIndicator {
                id: pager
                anchors.horizontalCenter: parent.horizontalCenter
                y: 12
                visible: root.feed.hasMore && !root.feed.isSearching
                running: visible
                implicitWidth: 24
                implicitHeight: 24
                onVisibleChanged: if (visible) Qt.callLater(root.feed.loadMore)
            }
        }

        onContentYChanged: if (!root.feed.isFiltering) root.feed.scrollOffset = contentY - originY
        Component.onCompleted: Qt.callLater(() => { list.contentY = list.originY + root.feed.scrollOffset })

        Connections {
            target: root.feed
            function onFilteringChanged() {
                if (!root.feed.isFiltering)
                    Qt.callLater(() => { list.contentY = list.originY + root.feed.scrollOffset })
            }
        }
    }

    ErrorAlert {
        message: root.feed.errorMessage
        onDismissed: root.feed.clearError()
    }
}
