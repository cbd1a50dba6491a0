import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.FollowUps

// The patient's "Tracking" screen: the open follow-ups as cards, the completed ones below, latest
// first. Shown in place of the patient's record; Back returns to it.
Rectangle {
    id: root

    required property TrackingHistoryController history

    color: Theme.windowBackground

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "trackingHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 26
            Layout.rightMargin: 26
            // Below the strip the window's record button takes at the pane's top corner.
            Layout.topMargin: 22
            Layout.bottomMargin: 16
            spacing: 14
            PlainButton {
                objectName: "historyBack"
                //: Back to patient record
                text: qsTr("Back to record")
                symbol: "chevron.left"
                font.bold: true
                onClicked: root.history.backRequested()
            }
            Item { Layout.fillWidth: true }
            Text {
                //: History view title
                text: qsTr("Tracking")
                font.pixelSize: 16
                font.bold: true
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text { text: root.history.patientName; font.pixelSize: 13; color: Theme.secondaryText }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth

            ColumnLayout {
                x: 26
                width: scroll.availableWidth - 52
                spacing: 22
                Item { implicitHeight: 1 }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Caption { text: root.history.activeHeader; size: 11 }
                    Repeater {
                        model: root.history.active
                        delegate: EpisodeCard {
                            Layout.fillWidth: true
                            onOpenRequested: root.history.open("active", index)
                            onCompleteRequested: root.history.complete(index)
                            onDeleteRequested: root.history.requestDelete("active", index)
                        }
                    }
                    Text {
                        visible: root.history.active.count === 0
                        //: Empty active episodes
                        text: qsTr("No active tracking.")
                        font.pixelSize: 13
                        color: Theme.secondaryText
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    //: History section header
                    Caption { text: qsTr("History"); size: 11 }
                    Repeater {
                        model: root.history.history
                        delegate: HistoryRow {
                            Layout.fillWidth: true
                            onOpenRequested: root.history.open("history", index)
                            onReopenRequested: root.history.reopen(index)
                            onDeleteRequested: root.history.requestDelete("history", index)
                        }
                    }
                    Text {
                        visible: root.history.loadState === "loaded" && root.history.history.count === 0
                        //: Empty history
                        text: qsTr("No completed episodes yet.")
                        font.pixelSize: 13
                        color: Theme.secondaryText
                    }
                    LoadingIndicator {
                        visible: root.history.loadState === "loading"
                        running: visible
                        implicitWidth: 20
                        implicitHeight: 20
                    }
                    RowLayout {
                        visible: root.history.loadState === "failed"
                        spacing: 10
                        Text {
                            //: Tracking history: the completed follow-ups could not be read
                            text: qsTr("The history could not be loaded.")
                            font.pixelSize: 13
                            color: Theme.error
                        }
                        PlainButton {
                            //: Retry loading the tracking history
                            text: qsTr("Try again")
                            onClicked: root.history.load()
                        }
                    }
                }
                Item { implicitHeight: 12 }
            }
        }
    }

    AlertDialog {
        visible: root.history.confirmingDelete
        //: Delete timeline confirmation title
        title: qsTr("Delete this?")
        message: root.history.deleteMessage
        closePolicy: Popup.CloseOnEscape
        onRejected: root.history.cancelDelete()
        SecondaryButton {
            text: qsTranslate("Mivra", "Cancel")
            onClicked: root.history.cancelDelete()
        }
        PrimaryButton {
            text: qsTranslate("Mivra", "Delete")
            tint: Theme.error
            onClicked: root.history.confirmDelete()
        }
    }
}
