import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Recordings

// One day of a patient's recordings, earliest first: each with its transcript, or where it stands
// (being transcribed, failed with a retry, waiting, expired). Back returns to the days.
Rectangle {
    id: root

    required property RecordingSessionDetailModel detail
    signal back()

    color: Theme.windowBackground
    Keys.onEscapePressed: root.back()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "recordingDayHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 26
            Layout.rightMargin: 26
            // Below the strip the window's record button takes at the pane's top corner.
            Layout.topMargin: 22
            Layout.bottomMargin: 16
            spacing: 14
            BackButton {
                objectName: "allRecordings"
                //: Back to recordings list
                text: qsTr("All recordings")
                focus: true
                onClicked: root.back()
            }
            Item { Layout.fillWidth: true }
            Text {
                text: root.detail.dayTitle
                font.pixelSize: 16
                font.bold: true
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        LiveRecordingBanner {
            objectName: "detailLiveBanner"
            visible: root.detail.isLiveNow
            Layout.fillWidth: true
            Layout.leftMargin: 26
            Layout.rightMargin: 26
            Layout.topMargin: 10
            Layout.bottomMargin: 10
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator; visible: root.detail.isLiveNow }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 0

                Repeater {
                    model: root.detail
                    delegate: ColumnLayout {
                        id: entry
                        required property int index
                        required property int number
                        required property string headerText
                        required property string timeText
                        required property string platformSymbol
                        required property string body
                        required property string text

                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        spacing: 0

                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator; visible: entry.index > 0 }

                        RowLayout {
                            visible: root.detail ? root.detail.showsSegmentHeaders : false
                            Layout.topMargin: 8
                            Layout.bottomMargin: 4
                            spacing: 4
                            Symbol { name: "mic.fill"; size: 10; color: Theme.tertiaryText }
                            Text { text: entry.headerText; font.pixelSize: 12; font.weight: Font.Medium; color: Theme.secondaryText }
                            Text { text: "·"; font.pixelSize: 12; color: Theme.tertiaryText }
                            Text { text: entry.timeText; font.pixelSize: 12; color: Theme.tertiaryText }
                            Symbol { name: entry.platformSymbol; size: 11; color: Theme.tertiaryText }
                        }

                        TextEdit {
                            objectName: "transcriptText"
                            visible: entry.body === "transcript"
                            Layout.fillWidth: true
                            Layout.margins: 8
                            text: entry.text
                            readOnly: true
                            selectByMouse: true
                            selectByKeyboard: true
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            font.pixelSize: 13
                            color: Theme.primaryText
                            selectionColor: Theme.accent
                            Accessible.name: entry.headerText
                        }

                        RowLayout {
                            visible: entry.body === "transcribing"
                            Layout.margins: 8
                            spacing: 8
                            LoadingIndicator {
                                Layout.preferredWidth: 20
                                Layout.preferredHeight: 20
                                padding: 0
                                running: parent.visible
                            }
                            Text { text: entry.text; font.pixelSize: 13; color: Theme.secondaryText }
                        }

                        ColumnLayout {
                            visible: entry.body === "failedRetryable" || entry.body === "failed"
                            Layout.margins: 8
                            spacing: 6
                            RowLayout {
                                spacing: 6
                                Symbol { name: "exclamationmark.triangle"; size: 13; color: Theme.orange }
                                Text { text: entry.text; font.pixelSize: 13; color: Theme.orange }
                            }
                            SecondaryButton {
                                objectName: "retryTranscription"
                                visible: entry.body === "failedRetryable"
                                text: root.detail ? root.detail.retryTitle : ""
                                font.pixelSize: 12
                                topPadding: 5
                                bottomPadding: 5
                                onClicked: root.detail.retry(entry.index)
                            }
                        }

                        Text {
                            visible: entry.body === "waiting" || entry.body === "expired" || entry.body === "noTranscriptSaved"
                            Layout.fillWidth: true
                            Layout.margins: 8
                            text: entry.text
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            font.italic: true
                            color: Theme.tertiaryText
                        }
                    }
                }
            }
        }
    }
}
