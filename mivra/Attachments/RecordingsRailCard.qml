import QtQuick
import Mivra.Attachments

// The patient's recordings in one line; a click shows them.
RailSummaryRow {
    required property PatientRailModel rail

    symbol: "waveform"
    //: Recordings rollup title
    title: qsTr("Recordings")
    summary: rail.recordingsSummary
}
