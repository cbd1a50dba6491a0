import QtQuick
import QtQuick.Layouts
import Mivra.Attachments

// The patient record's rail: the open follow-ups, the recordings and the finished claims, one
// card each, 14 apart. The record places it beside the visits and routes what its cards ask for.
ColumnLayout {
    id: root

    required property PatientRailModel rail
    // The patient's finished claims; negative when they could not be read.
    property int claimCount: 0

    signal timelineSelected(string timelineId)
    signal showHistory()
    signal showRecordings()
    signal showClaims()

    spacing: 14

    Binding {
        target: root.rail
        property: "claimCount"
        value: root.claimCount
    }
    Connections {
        target: root.rail
        function onTimelineSelected(timelineId: string) { root.timelineSelected(timelineId) }
    }

    FollowUpsRailCard {
        objectName: "followUpsRailCard"
        Layout.fillWidth: true
        rail: root.rail
        onShowHistory: root.showHistory()
    }
    RecordingsRailCard {
        objectName: "recordingsRailCard"
        Layout.fillWidth: true
        rail: root.rail
        onClicked: root.showRecordings()
    }
    InsuranceClaimsRailCard {
        objectName: "claimsRailCard"
        Layout.fillWidth: true
        rail: root.rail
        onClicked: root.showClaims()
    }
}
