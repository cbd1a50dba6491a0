import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Home
import Mivra.Attachments

// "Attachment Storage": every stored attachment of the practice with its patient, visit date and
// size on disk, filtered by file name and sorted by size or visit date, with the count and total
// of what is listed. Loads each time it is shown; a row opens its visit.
ScreenPage {
    id: root

    required property AttachmentBrowserViewModel browser

    //: Detail pane title: the attachment storage browser
    title: qsTr("Attachment Storage")
    background: Rectangle { color: Theme.windowBackground }
    Component.onCompleted: root.browser.load()

    header: ScreenToolbar {
        title: root.title
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AttachmentBrowserFilterBar {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            nameFilter: root.browser.nameFilter
            sortOrder: root.browser.sortOrder
            onNameFilterEdited: (text) => root.browser.nameFilter = text
            onSortOrderChosen: (order) => root.browser.sortOrder = order
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.separator
        }

        LoadingIndicator {
            visible: root.browser.isLoading
            running: visible
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        ContentUnavailable {
            visible: !root.browser.isLoading && !root.browser.hasItems
            Layout.fillWidth: true
            Layout.fillHeight: true
            symbol: "paperclip"
            //: Attachment browser empty state title
            title: qsTr("No Attachments")
            //: Attachment browser empty state description
            description: qsTr("Attachments added to visits will appear here.")
        }
        ContentUnavailable {
            visible: !root.browser.isLoading && root.browser.hasItems && root.browser.count === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            symbol: "magnifyingglass"
            //: Attachment browser no-results title
            title: qsTr("No Results")
            //: Attachment browser no-results description
            description: qsTr("No attachments match your current filters.")
        }
        ListView {
            id: list
            objectName: "attachmentList"
            visible: !root.browser.isLoading && root.browser.count > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: root.browser
            activeFocusOnTab: true
            keyNavigationEnabled: true
            reuseItems: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: AttachmentBrowserRow {
                required property int index
                width: ListView.view.width
                focus: ListView.isCurrentItem
                onClicked: root.browser.navigate(index)
            }
        }
        AttachmentBrowserFooter {
            visible: list.visible
            Layout.fillWidth: true
            countText: root.browser.countText
            totalSizeText: root.browser.totalSizeText
        }
    }

    ErrorAlert {
        message: root.browser.errorDescription
        onDismissed: root.browser.clearError()
    }
}
