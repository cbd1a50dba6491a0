import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Mivra.UI
import Mivra.Attachments

// A visit's files: the header with the two ways to pick files, the grid of file cards (or, with
// no file, the dashed drop zone), the delete confirmation and the grid's error alert. Files
// dropped on the grid or the zone become attachments of the visit.
ColumnLayout {
    id: root

    required property AttachmentScreens screens
    required property string visitId
    // Made for this view and gone with it (and with it the copies it opened).
    readonly property var model: root.screens.makeVisitAttachments(root.visitId, root)

    property bool dropTargeted: false

    spacing: 8

    component HeaderButton: AbstractButton {
        id: headerButton
        property string symbol
        Accessible.name: headerButton.text
        activeFocusOnTab: true
        focusPolicy: Qt.StrongFocus
        padding: 4
        contentItem: Row {
            spacing: 4
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: headerButton.symbol
                size: 14
                color: Theme.accent
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: headerButton.text
                font.pixelSize: 12
                color: Theme.accent
            }
        }
        background: Rectangle {
            radius: 4
            color: headerButton.down ? Qt.alpha(Theme.accent, 0.12) : "transparent"
            border.width: headerButton.visualFocus ? 2 : 0
            border.color: Theme.accent
        }
        Keys.onReturnPressed: headerButton.clicked()
        Keys.onEnterPressed: headerButton.clicked()
    }

    // What the picker adds is fixed as it opens (the model keeps it until the picker answers).
    function pick(kind: string) {
        if (root.model.startPicking(kind))
            picker.open()
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6

        Symbol {
            name: "paperclip"
            size: 14
            color: Theme.secondaryText
        }
        Text {
            objectName: "attachmentsHeader"
            text: root.model.header
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.secondaryText
        }
        Item { Layout.fillWidth: true }
        HeaderButton {
            objectName: "addInvoiceButton"
            symbol: "doc.text"
            //: Add insurance invoice attachment button
            text: qsTr("Add Insurance Invoice")
            onClicked: root.pick("insuranceInvoice")
        }
        HeaderButton {
            objectName: "addAttachmentButton"
            symbol: "plus"
            //: Add attachment button
            text: qsTr("Add")
            onClicked: root.pick("general")
        }
    }

    component FileDropArea: DropArea {
        anchors.fill: parent
        onEntered: (drag) => {
            drag.accepted = drag.hasUrls && root.model.acceptsDrop(drag.urls)
            root.dropTargeted = drag.accepted
        }
        onExited: root.dropTargeted = false
        onDropped: (drop) => {
            root.dropTargeted = false
            // A copy, never a move: the file manager must keep the doctor's original. A drop
            // whose files never arrived is refused, so the file manager does not count it done.
            if (root.model.drop(drop.urls))
                drop.accept(Qt.CopyAction)
        }
    }

    // The cards, as many 100 to 120 pt columns as the width allows.
    Item {
        visible: root.model.count > 0
        Layout.fillWidth: true
        Layout.preferredHeight: visible ? grid.contentHeight + 8 : 0

        Rectangle {
            anchors.fill: parent
            radius: 6
            color: root.dropTargeted ? Qt.alpha(Theme.accent, 0.05) : "transparent"
        }
        GridView {
            id: grid
            objectName: "attachmentsGrid"
            anchors.fill: parent
            anchors.margins: 4
            interactive: false
            readonly property int columns: Math.max(1, Math.floor((width + 8) / (100 + 8)))
            cellWidth: Math.min(128, width / columns)
            cellHeight: 132
            // Laid out once the grid knows its width: cards made for a narrower first layout
            // would be thrown away while still being built.
            model: width > 0 ? root.model : null
            keyNavigationEnabled: true
            activeFocusOnTab: true
            Accessible.role: Accessible.List
            //: Accessibility name of a visit's file grid
            Accessible.name: qsTr("Attachments")

            delegate: FocusScope {
                id: cell
                required property int index
                required property string title
                required property string caption
                required property string symbol
                required property string symbolColor
                required property bool showsThumbnail
                required property string thumbnailKey
                required property bool isInvoice
                required property string kindName

                width: grid.cellWidth
                height: grid.cellHeight

                // Cards are built a few at a time between frames, so a visit with hundreds of
                // files never holds the window up.
                Loader {
                    anchors.fill: parent
                    anchors.margins: 4
                    asynchronous: true
                    focus: true
                    sourceComponent: VisitFileCard {
                        objectName: "fileCard"
                        loader: root.model.thumbnails
                        title: cell.title
                        caption: cell.caption
                        symbol: cell.symbol
                        symbolColor: cell.symbolColor
                        showsThumbnail: cell.showsThumbnail
                        thumbnailKey: cell.thumbnailKey
                        isInvoice: cell.isInvoice
                        kindName: cell.kindName
                        focus: true
                        onOpenRequested: root.model.open(cell.index)
                        onDeleteRequested: root.model.requestDelete(cell.index)
                        onMenuRequested: (x, y) => cardMenu.show(this, cell.index, cell.isInvoice, x, y)
                    }
                }
            }
        }
        FileDropArea {}
    }

    // The drop zone of a visit without files.
    Item {
        objectName: "dropZone"
        visible: root.model.count === 0
        Accessible.role: Accessible.StaticText
        Accessible.name: dropHint.text
        Layout.fillWidth: true
        Layout.preferredHeight: visible ? 48 : 0

        Rectangle {
            anchors.fill: parent
            radius: 6
            color: root.dropTargeted ? Qt.alpha(Theme.accent, 0.05) : "transparent"
        }
        // The dashed outline: 6 pt dashes, 4 pt gaps, 1 pt inside the edge.
        Canvas {
            id: outline
            anchors.fill: parent
            property color stroke: root.dropTargeted ? Theme.accent : Theme.separator
            onStrokeChanged: requestPaint()
            onWidthChanged: requestPaint()
            onPaint: {
                const context = getContext("2d")
                context.reset()
                context.strokeStyle = outline.stroke
                context.lineWidth = 1
                context.setLineDash([6, 4])
                context.beginPath()
                context.roundedRect(0.5, 0.5, width - 1, height - 1, 6, 6)
                context.stroke()
            }
        }
        Text {
            id: dropHint
            anchors.centerIn: parent
            //: Attachment drop zone hint
            text: qsTr("Drop files here to attach")
            font.pixelSize: 12
            color: Theme.secondaryText
        }
        FileDropArea {}
    }

    // Takes what height is left when the grid is given more than it needs.
    Item { Layout.fillHeight: true }

    // One context menu for every card: "Open" and, for an attachment, "Delete Attachment".
    // A click beside it only closes it: it opens no card under it.
    Menu {
        id: cardMenu
        modal: true
        dim: false
        property int row: -1
        function show(card: Item, row: int, isInvoice: bool, x: real, y: real) {
            cardMenu.row = row
            deleteSeparator.visible = !isInvoice
            deleteItem.visible = !isInvoice
            deleteSeparator.height = isInvoice ? 0 : deleteSeparator.implicitHeight
            deleteItem.height = isInvoice ? 0 : deleteItem.implicitHeight
            cardMenu.popup(card, x, y)
        }
        MenuItem {
            //: Open attachment menu item
            text: qsTr("Open")
            onTriggered: root.model.open(cardMenu.row)
        }
        MenuSeparator { id: deleteSeparator }
        MenuItem {
            id: deleteItem
            //: Delete attachment menu item
            text: qsTr("Delete Attachment")
            onTriggered: root.model.requestDelete(cardMenu.row)
        }
    }

    FileDialog {
        id: picker
        fileMode: FileDialog.OpenFiles
        title: root.model.pickingKind === "insuranceInvoice"
               //: File dialog title: choosing insurance invoices for the visit
               ? qsTr("Choose insurance invoices")
               //: File dialog title: choosing files to attach to the visit
               : qsTr("Choose files to attach")
        currentFolder: SaveLocation.folder(picker.kind)
        // Invoices come from where invoices were last chosen (photos, at first); other files
        // from where attachments were.
        readonly property string kind: root.model.pickingKind === "insuranceInvoice" ? "invoices" : "attachments"
        onAccepted: {
            SaveLocation.remember(picker.kind, picker.selectedFiles[0])
            root.model.finishPicking(picker.selectedFiles)
        }
        onRejected: root.model.cancelPicking()
    }

    SheetLoader {
        shown: root.model.confirmingDelete
        sourceComponent: AlertDialog {
            id: confirm
            visible: true
            //: Delete attachment alert title
            title: qsTr("Delete Attachment?")
            message: root.model.deleteConfirmation
            onClosed: root.model.cancelDelete()

            SecondaryButton {
                //: Cancel button
                text: qsTr("Cancel")
                onClicked: confirm.close()
            }
            PrimaryButton {
                objectName: "confirmDeleteButton"
                //: Delete button
                text: qsTr("Delete")
                tint: Theme.error
                focus: true
                onClicked: root.model.confirmDelete()
            }
        }
    }

    ErrorAlert {
        message: root.model.errorMessage
        onDismissed: root.model.clearError()
    }
}
