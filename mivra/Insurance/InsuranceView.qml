import QtQuick
import Mivra.UI
import Mivra.Claims
import Mivra.Insurance

// The insurance destination: the settlement desk, the claims queue or one claim report, as the
// hub's destination says.
Rectangle {
    id: root

    required property InsuranceHub hub
    required property ClaimsScreens claims

    color: Theme.windowBackground

    Loader {
        id: destinationLoader
        objectName: "insuranceDestination"
        anchors.fill: parent
        sourceComponent: {
            switch (root.hub.destination) {
            case "queue": return queuePage
            case "report": return reportPage
            }
            return deskPage
        }
    }

    Component {
        id: deskPage
        SettlementDeskPage { hub: root.hub }
    }
    Component {
        id: queuePage
        ClaimsQueuePage { hub: root.hub }
    }
    Component {
        id: reportPage
        ClaimReportPage { hub: root.hub }
    }
}
