import QtQuick
import Mivra.Attachments

// The number of the patient's finished claims; a click shows them.
RailSummaryRow {
    required property PatientRailModel rail

    symbol: "doc.text"
    //: Rail card title: patient's finished claims
    title: qsTr("Insurance Claims")
    summary: rail.claimsSummary
}
