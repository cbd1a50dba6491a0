import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Recordings

// The patient's recordings, one row per day, newest first; shown in place of the record. A day
// opens its detail in place of the whole browser; Back returns to the record.
Rectangle {
    id: root

    required property RecordingsBrowserModel browser
    required property SpeechModelChooser modelChooser

    color: Theme.windowBackground

    Loader {
        id: detail
        anchors.fill: parent
        active: root.browser.detail !== null
        sourceComponent: RecordingSessionDetailView {
            detail: root.browser.detail
            onBack: root.browser.closeSessionDetail()
        }
        onLoaded: detail.item.forceActiveFocus()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: !detail.active

        RowLayout {
            objectName: "recordingsHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 26
            Layout.rightMargin: 26
            // Below the strip the window's record button takes at the pane's top corner.
            Layout.topMargin: 22
            Layout.bottomMargin: 16
            spacing: 14
            BackButton {
                id: back
                objectName: "recordingsBack"
                //: Back to patient record
                text: qsTr("Back to record")
                focus: true
                onClicked: root.browser.backRequested()
            }
            Item { Layout.fillWidth: true }
            Text {
                //: Recordings browser title
                text: qsTr("Recordings")
                font.pixelSize: 16
                font.bold: true
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text { text: root.browser.patientName; font.pixelSize: 13; color: Theme.secondaryText }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            ColumnLayout {
                x: 26
                width: scroll.availableWidth - 52
                spacing: 14
                Item { implicitHeight: 2 }

                Rectangle {
                    objectName: "liveBanner"
                    Layout.fillWidth: true
                    visible: root.browser.isRecordingThisPatient
                    radius: 10
                    color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.08)
                    implicitHeight: banner.implicitHeight + 20
                    LiveRecordingBanner {
                        id: banner
                        anchors.fill: parent
                        anchors.leftMargin: 14
                        anchors.rightMargin: 14
                    }
                }

                SpeechModelNotice {
                    Layout.fillWidth: true
                    chooser: root.modelChooser
                }

                LoadingIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 60
                    visible: root.browser.isLoading
                    running: visible
                }

                ColumnLayout {
                    objectName: "recordingsEmpty"
                    Layout.fillWidth: true
                    Layout.topMargin: 40
                    visible: !root.browser.isLoading && root.browser.isEmpty
                    spacing: 8
                    Symbol { Layout.alignment: Qt.AlignHCenter; name: "waveform"; size: 34; color: Theme.secondaryText }
                    // Texts fill the width (wrapping, centred) so the column itself spans the page.
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: qsTr("Recordings")
                        font.pixelSize: 17
                        font.bold: true
                        color: Theme.primaryText
                    }
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        //: Empty recordings browser
                        text: qsTr("No recordings yet for this patient.")
                        font.pixelSize: 13
                        color: Theme.secondaryText
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    visible: !root.browser.isLoading && !root.browser.isEmpty
                    Repeater {
                        model: root.browser
                        delegate: RecordingSessionRow {
                            required property int index
                            Layout.fillWidth: true
                            objectName: "dayRow"
                            onClicked: root.browser.openDay(index)
                        }
                    }
                }
                Item { implicitHeight: 24 }
            }
        }
    }
}
