import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Home
import Mivra.Claims
import Mivra.Insurance

// A read-only look at an invoice still waiting to be read or being read: who it is for when
// known, its file, when it was added and the picture, which can be turned. It opens as a sheet as
// soon as it is made; the host drops it when it closes.
Item {
    id: root

    // The invoice to show.
    property string invoiceId
    // The hub that asked for the preview; the preview itself reads nothing of it.
    property InsuranceHub hub
    // A model of its own unless the host hands one over.
    property QueuedInvoicePreviewModel preview: null
    Component.onCompleted: {
        if (root.preview === null)
            root.preview = InvoiceScreenModels.makeQueuedInvoicePreview(root)
    }

    // Closed with Close or Escape.
    signal closed()

    Binding {
        target: root.preview
        property: "invoiceID"
        value: root.invoiceId
        when: root.preview !== null && root.invoiceId.length > 0
    }

    Popup {
        id: sheet

        parent: Overlay.overlay
        visible: true
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.max(620, Math.min(parent ? parent.width - 40 : 760, 920))
        height: Math.max(540, Math.min(parent ? parent.height - 40 : 680, 820))
        padding: 0
        closePolicy: Popup.CloseOnEscape
        focus: true
        onClosed: root.closed()

        background: Rectangle {
            color: Theme.windowBackground
            radius: DesignSystem.cornerRadius.lg
            border.color: Theme.separator
        }

        // A host may hand the model over after the sheet is made.
        contentItem: SheetLoader {
            shown: root.preview !== null
            sourceComponent: sheetContent
        }

        Component {
            id: sheetContent
            ColumnLayout {
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 12
                Layout.bottomMargin: 12
                spacing: 12

                Symbol {
                    name: "eye"
                    size: 15
                    color: Theme.primaryText
                }
                Text {
                    //: Queued invoice preview title
                    text: qsTr("Preview")
                    color: Theme.primaryText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Item { Layout.fillWidth: true }
                SecondaryButton {
                    objectName: "rotateButton"
                    symbol: "rotate.right"
                    //: Rotate queued invoice preview clockwise
                    text: qsTr("Rotate")
                    onClicked: root.preview.rotateClockwise()
                }
                SecondaryButton {
                    objectName: "closeButton"
                    symbol: "xmark"
                    //: Close queued invoice preview
                    text: qsTr("Close")
                    onClicked: sheet.close()
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.separator
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 16
                    visible: root.preview.hasInvoice
                    spacing: 12

                    ColumnLayout {
                        spacing: 2
                        Text {
                            text: root.preview.nameLine
                            color: Theme.primaryText
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }
                        TextEdit {
                            objectName: "previewFilename"
                            Layout.fillWidth: true
                            readOnly: true
                            selectByMouse: true
                            selectByKeyboard: true
                            activeFocusOnTab: true
                            wrapMode: TextEdit.Wrap
                            text: root.preview.filename
                            color: Theme.secondaryText
                            selectionColor: Qt.alpha(Theme.accent, 0.4)
                            font.pixelSize: 12
                            Accessible.name: text
                        }
                        Text {
                            text: root.preview.addedText
                            color: Theme.secondaryText
                            font.pixelSize: 11
                        }
                    }
                    InvoiceImageView {
                        Layout.fillWidth: true
                        url: root.preview.imageURL
                        isInteractive: true
                        rotationQuarterTurns: root.preview.rotationQuarterTurns
                    }
                    Item { Layout.fillHeight: true }
                }

                ContentUnavailable {
                    anchors.fill: parent
                    visible: !root.preview.hasInvoice && root.preview.loaded
                    symbol: "questionmark.folder"
                    //: Queued invoice preview unavailable title
                    title: qsTr("Invoice unavailable")
                    //: Queued invoice preview unavailable description
                    description: qsTr("This invoice is no longer available in local storage.")
                }

                LoadingIndicator {
                    anchors.centerIn: parent
                    visible: !root.preview.hasInvoice && !root.preview.loaded
                    running: visible
                }
            }
        }
        }
    }
}
