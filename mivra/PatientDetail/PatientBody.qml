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
    // The attachment screens' factory (Mivra.Attachments), which makes the rail's cards.
    property QtObject attachments: null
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
                    buttonName: root.screens.visitCardName(visitId)
                    onOpened: root.screens.openVisitEditor(visitId)
                    onGenerateClaimRequested: root.screens.generateClaim(visitId)
                }
            }
            Item { Layout.preferredHeight: 24 }
        }

        // The rail's cards come from the attachment screens (Mivra.Attachments), made for this
        // record, so they go with it when another patient's record is built.
        Loader {
            id: rail
            objectName: "patientRail"
            active: root.record.hasPatient && root.attachments !== null
            Layout.preferredWidth: 280
            Layout.maximumWidth: 280
            Layout.alignment: Qt.AlignTop
            onActiveChanged: rail.build()
            Component.onCompleted: rail.build()
            function build() {
                if (rail.active && !rail.item)
                    rail.setSource("qrc:/Mivra/Attachments/PatientRail.qml", {
                        rail: root.attachments.makePatientRail(rail),
                        claimCount: Qt.binding(() => root.record.claimCount)
                    })
            }
        }
        Connections {
            target: rail.item
            ignoreUnknownSignals: true
            function onTimelineSelected(timelineId) { root.screens.requestPage("timeline:" + timelineId) }
            function onShowHistory() { root.screens.requestPage("history") }
            function onShowRecordings() { root.screens.requestPage("recordings") }
            function onShowClaims() { root.screens.requestPage("claims") }
        }
    }
}
