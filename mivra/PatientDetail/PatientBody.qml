pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.PatientDetail

// The patient record below the header: the visits as cards, newest first and numbered from the
// oldest, beside a rail with the open follow-ups, the recordings and the finished claims.
ScrollView {
    id: root

    required property PatientDetailScreens screens
    readonly property PatientRecordModel record: root.screens.record

    contentWidth: availableWidth
    clip: true

    Component.onCompleted: root.record.loadRail()

    RowLayout {
        width: root.availableWidth - 52
        x: 26
        y: 16
        spacing: 20

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 11

            Text {
                //: Visits section header
                text: qsTr("Visits")
                font.pixelSize: 12
                font.bold: true
                font.letterSpacing: 0.6
                font.capitalization: Font.AllUppercase
                color: Theme.secondaryText
            }
            Text {
                visible: root.screens.visits.count === 0
                Layout.topMargin: 4
                //: Empty visits list
                text: qsTr("No visits yet.")
                font.pixelSize: 14
                color: Theme.secondaryText
            }
            Repeater {
                model: root.screens.visits
                delegate: VisitSummaryCard {
                    required property string visitId
                    Layout.fillWidth: true
                    onOpened: root.screens.openVisitEditor(visitId)
                }
            }
            Item { Layout.preferredHeight: 24 }
        }

        ColumnLayout {
            visible: root.record.hasPatient
            Layout.preferredWidth: 280
            Layout.maximumWidth: 280
            Layout.alignment: Qt.AlignTop
            spacing: 14

            RailCard {
                Layout.fillWidth: true
                //: Patient rail card of the open follow-ups
                title: qsTr("Follow-ups")
                symbol: "waveform.path.ecg"
                //: Opens the patient's follow-up history
                actionText: qsTr("Tracking history")
                onActionTriggered: root.screens.requestPage("history")
                Text {
                    visible: root.record.followUps.length === 0
                    //: Patient rail card without open follow-ups
                    text: qsTr("No active follow-ups")
                    font.pixelSize: 12
                    color: Theme.secondaryText
                }
                Repeater {
                    model: root.record.followUps
                    delegate: RowLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        Text {
                            text: parent.modelData.title
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: Theme.primaryText
                        }
                        Text {
                            Layout.fillWidth: true
                            text: parent.modelData.progress
                            font.pixelSize: 12
                            color: Theme.secondaryText
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignRight
                        }
                    }
                }
            }

            RailCard {
                Layout.fillWidth: true
                //: Patient rail card of the recordings
                title: qsTr("Recordings")
                symbol: "mic.fill"
                //: Opens the patient's recordings
                actionText: qsTr("Show recordings")
                onActionTriggered: root.screens.requestPage("recordings")
                Text {
                    //: Number of the patient's recordings
                    text: qsTr("Recordings: %1").arg(root.record.recordingCount)
                    font.pixelSize: 12
                    color: Theme.secondaryText
                }
            }

            RailCard {
                Layout.fillWidth: true
                //: Patient rail card of the finished insurance claims
                title: qsTr("Insurance claims")
                symbol: "doc.badge.plus"
                //: Opens the patient's insurance claims
                actionText: qsTr("Show claims")
                onActionTriggered: root.screens.requestPage("claims")
                Text {
                    //: Number of the patient's finished insurance claims; the count could not be read
                    text: root.record.claimCount < 0 ? qsTr("Claims unavailable")
                                                     //: Number of the patient's finished insurance claims
                                                     : qsTr("Processed claims: %1").arg(root.record.claimCount)
                    font.pixelSize: 12
                    color: Theme.secondaryText
                }
            }
        }
    }
}
