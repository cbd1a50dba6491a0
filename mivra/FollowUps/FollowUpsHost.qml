import QtQuick
import QtQuick.Controls
import Mivra.UI
import Mivra.FollowUps

// Where the follow-up screens appear over the patient's screens: the tracking history in place
// of the record, and the new follow-up and detail sheets above everything. Each screen is built
// when its model appears and dropped, before the model goes, when it closes.
Item {
    id: root

    // None in windows made without follow-up screens.
    property FollowUpScreens screens: null
    // Whether the patient's record is what the pane shows (the history replaces only it).
    property bool recordShown: true

    function place(loader: SheetLoader, file: string, properties: var): void {
        if (properties !== null)
            loader.setSource(Qt.resolvedUrl(file), properties)
        loader.shown = properties !== null
    }
    function showHistory(): void {
        root.place(history, "TrackingHistoryView.qml",
                   root.screens && root.screens.history ? { history: root.screens.history } : null)
    }
    function showSheet(): void {
        root.place(sheet, "NewFollowUpSheet.qml",
                   root.screens && root.screens.newFollowUp ? { sheet: root.screens.newFollowUp } : null)
    }
    function showDetail(): void {
        root.place(detail, "TimelineDetailSheet.qml",
                   root.screens && root.screens.detail ? { detail: root.screens.detail } : null)
    }

    Connections {
        target: root.screens
        function onHistoryChanged() { root.showHistory() }
        function onNewFollowUpChanged() { root.showSheet() }
        function onDetailChanged() { root.showDetail() }
    }
    Component.onCompleted: {
        root.showHistory()
        root.showSheet()
        root.showDetail()
    }

    SheetLoader {
        id: history
        anchors.fill: parent
        visible: root.recordShown
        onLoaded: history.item.forceActiveFocus()
    }
    SheetLoader {
        id: sheet
        onLoaded: sheet.item.open()
        Connections {
            target: sheet.item
            ignoreUnknownSignals: true
            function onCloseRequested() { root.screens.closeNewFollowUp() }
        }
    }
    SheetLoader {
        id: detail
        onLoaded: detail.item.open()
        Connections {
            target: detail.item
            ignoreUnknownSignals: true
            function onCloseRequested() { root.screens.closeDetail() }
        }
    }
}
