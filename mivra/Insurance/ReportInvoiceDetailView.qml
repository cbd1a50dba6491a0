import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Home
import Mivra.Claims
import Mivra.Insurance

// One invoice of a claim report, read-only: its picture beside the fields read from it, its
// reading state and its claim lifecycle. Going back is the report screen's business.
Item {
    id: root

    // The invoice to show.
    property string invoiceId
    // A model of its own unless the host hands one over.
    property ReportInvoiceDetailModel detail: null
    Component.onCompleted: {
        if (root.detail === null)
            root.detail = InvoiceScreenModels.makeReportInvoiceDetail(root)
    }

    Binding {
        target: root.detail
        property: "invoiceID"
        value: root.invoiceId
        when: root.detail !== null && root.invoiceId.length > 0
    }

    // A host may hand the model over after the view is made.
    Loader {
        anchors.fill: parent
        active: root.detail !== null
        sourceComponent: content
    }

    Component {
        id: content
        Item {
    SplitView {
        anchors.fill: parent
        orientation: Qt.Horizontal
        // A thin line with a wider grip.
        handle: Item {
            implicitWidth: 5
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 1
                height: parent.height
                color: Theme.separator
            }
        }
        visible: root.detail.hasInvoice

        Item {
            SplitView.minimumWidth: 280 + 32
            SplitView.preferredWidth: 360 + 32
            SplitView.maximumWidth: 480 + 32

            InvoiceImageView {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 16
                height: Math.min(implicitHeight, parent.height - 32)
                url: root.detail.imageURL
                isInteractive: false
                rotationQuarterTurns: 0
            }
        }

        Flickable {
            id: details
            SplitView.minimumWidth: 360
            SplitView.fillWidth: true
            contentHeight: column.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: details.width - 32
                spacing: 16

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Text {
                        //: Report invoice detail title
                        text: qsTr("Invoice details")
                        color: Theme.primaryText
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        text: root.detail.nameLine
                        color: Theme.primaryText
                        font.pixelSize: 13
                        font.weight: Font.Medium
                    }
                    Text {
                        Layout.fillWidth: true
                        text: root.detail.filename
                        color: Theme.secondaryText
                        font.pixelSize: 11
                        wrapMode: Text.WrapAnywhere
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: Theme.separator
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Repeater {
                        model: root.detail.rows
                        delegate: RowLayout {
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 12
                            Text {
                                text: modelData.label
                                color: Theme.secondaryText
                                font.pixelSize: 13
                            }
                            TextEdit {
                                Layout.fillWidth: true
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                horizontalAlignment: TextEdit.AlignRight
                                text: modelData.value
                                color: modelData.present ? Theme.primaryText : Theme.tertiaryText
                                selectionColor: Qt.alpha(Theme.accent, 0.4)
                                font.pixelSize: 13
                                Accessible.name: modelData.label + ": " + modelData.value
                            }
                        }
                    }
                }
                RowLayout {
                    visible: root.detail.showsUnlinkedNote
                    spacing: 6
                    Symbol {
                        name: "link.badge.plus"
                        size: 14
                        color: Theme.secondaryText
                    }
                    Text {
                        //: Report invoice detail unlinked visit note
                        text: qsTr("No visit is linked to this invoice.")
                        color: Theme.secondaryText
                        font.pixelSize: 12
                    }
                }
            }
        }
    }

    ContentUnavailable {
        anchors.fill: parent
        visible: !root.detail.hasInvoice && root.detail.loaded
        symbol: "questionmark.folder"
        //: Report invoice detail unavailable title
        title: qsTr("Invoice unavailable")
        //: Report invoice detail unavailable description
        description: qsTr("This invoice is no longer available in local storage.")
    }

    LoadingIndicator {
        anchors.centerIn: parent
        visible: !root.detail.hasInvoice && !root.detail.loaded
        running: visible
    }
        }
    }
}
