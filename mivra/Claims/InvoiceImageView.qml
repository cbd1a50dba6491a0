import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Claims

// A stored invoice file as pictures, one page at a time: plain and fitted, or (interactive) in
// a zoomable, pannable view turned by `rotationQuarterTurns`. Without a page it says why: the
// file is not on this device yet, or it could not be opened.
Item {
    id: root

    property string url
    property bool isInteractive: false
    property int rotationQuarterTurns: 0

    readonly property alias pages: pages

    implicitHeight: 420

    InvoicePages {
        id: pages
        url: root.url
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        visible: pages.pageCount > 0

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.maximumHeight: 420
            Layout.minimumHeight: root.isInteractive ? 420 : 0
            radius: 12
            color: "transparent"
            border.width: 1
            border.color: Theme.separator
            clip: true

            InvoicePageImage {
                visible: !root.isInteractive
                anchors.fill: parent
                anchors.margins: 1
                image: pages.currentPage
            }
            Loader {
                active: root.isInteractive
                anchors.fill: parent
                anchors.margins: 1
                sourceComponent: ZoomableInvoiceImage {
                    image: pages.currentPage
                    quarterTurns: root.rotationQuarterTurns
                }
            }
        }

        RowLayout {
            visible: pages.pageCount >= 2
            Layout.alignment: Qt.AlignHCenter
            spacing: 12
            ToolButton {
                id: previousPageButton
                // Clear until hovered, in either appearance; a ring while it has the keyboard.
                background: HoverHighlight {
                    radius: 6
                    border.width: previousPageButton.visualFocus ? 2 : 0
                    border.color: Theme.accent
                }
                enabled: pages.pageIndex > 0
                //: Previous page of a multi-page invoice
                Accessible.name: qsTr("Previous page")
                contentItem: Symbol { name: "chevron.left"; size: 12; color: Theme.primaryText }
                onClicked: pages.previous()
            }
            Label { font.pixelSize: 12; color: Theme.secondaryText; text: pages.pageText }
            ToolButton {
                id: nextPageButton
                // Clear until hovered, in either appearance; a ring while it has the keyboard.
                background: HoverHighlight {
                    radius: 6
                    border.width: nextPageButton.visualFocus ? 2 : 0
                    border.color: Theme.accent
                }
                enabled: pages.pageIndex < pages.pageCount - 1
                //: Next page of a multi-page invoice
                Accessible.name: qsTr("Next page")
                contentItem: Symbol { name: "chevron.right"; size: 12; color: Theme.primaryText }
                onClicked: pages.next()
            }
        }
    }

    // No page: still on its way from another device, or here but unreadable.
    Rectangle {
        visible: pages.pageCount === 0
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Math.min(parent.height, 420)
        radius: 12
        color: Qt.alpha(Theme.tertiaryText, 0.15)
        border.width: 1
        border.color: Theme.separator

        ColumnLayout {
            anchors.centerIn: parent
            width: parent.width - 24
            spacing: 8
            readonly property bool failed: pages.state === InvoicePages.Failed
            Symbol {
                Layout.alignment: Qt.AlignHCenter
                name: parent.failed ? "exclamationmark.triangle" : "icloud.and.arrow.down"
                size: 28
                color: Theme.secondaryText
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                color: Theme.secondaryText
                text: parent.failed
                      //: Invoice file present but it could not be opened or holds no picture
                      ? qsTr("This invoice file could not be opened")
                      //: Invoice image still syncing from another device
                      : qsTr("Image not available on this device yet")
            }
        }
    }
}
