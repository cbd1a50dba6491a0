import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Mivra.UI
import Mivra.Claims
import Mivra.Insurance

// The insurance destination: the settlement desk, the claims queue or one claim report, as the
// hub's destination says; invoice files are taken by the file picker of the desk's toolbar and by
// a drop on any destination.
Rectangle {
    id: root

    required property InsuranceHub hub
    required property ClaimsScreens claims

    // The queued invoice whose preview is up; empty for none.
    property string previewedClaimId: ""
    property bool showingConnectAccount: false

    function addClaims(): void { picker.open() }
    function connectAccount(): void { root.showingConnectAccount = true }

    color: Theme.windowBackground
    Component.onCompleted: root.hub.start()

    Connections {
        target: root.hub
        function onReviewRequested(invoiceId, reviewableIds, clearVisitOnOpen) {
            root.claims.openReview(invoiceId, reviewableIds, clearVisitOnOpen)
        }
    }
    Connections {
        target: root.claims
        function onInvoicesReviewed() { root.hub.reviewAuthorized() }
    }

    // The desk's toolbar: the destination's title and the picker, whatever the desk shows.
    RowLayout {
        id: deskToolbar
        objectName: "insuranceToolbar"
        visible: root.hub.destination === "desk"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 8
        Label {
            Layout.fillWidth: true
            font.pixelSize: 17
            font.weight: Font.Bold
            color: Theme.primaryText
            elide: Text.ElideRight
            //: Insurance destination toolbar title
            text: qsTr("Insurance")
        }
        SecondaryButton {
            objectName: "addClaimsButton"
            symbol: "plus"
            //: Primary action: import claim photos via the file picker
            text: qsTr("Add Claims…")
            onClicked: root.addClaims()
        }
    }

    Loader {
        id: destinationLoader
        objectName: "insuranceDestination"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.top: deskToolbar.visible ? deskToolbar.bottom : parent.top
        anchors.topMargin: deskToolbar.visible ? 4 : 0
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
        SettlementDeskPage {
            hub: root.hub
            onAddClaimsRequested: root.addClaims()
            onConnectAccountRequested: root.connectAccount()
        }
    }
    Component {
        id: queuePage
        ClaimsQueuePage {
            id: queueScreen
            queue: root.hub.makeQueue(queueScreen)
            onBackRequested: root.hub.returnToDesk()
            onPreviewRequested: (invoiceId) => root.previewedClaimId = invoiceId
            onConnectAccountRequested: root.connectAccount()
        }
    }
    Component {
        id: reportPage
        ClaimReportPage {
            id: reportScreen
            report: root.hub.makeReport(reportScreen)
            onReviewRequested: (invoiceId, reviewableIds, clearVisitOnOpen) =>
                               root.claims.openReview(invoiceId, reviewableIds, clearVisitOnOpen)
        }
    }

    // The preview of a queued invoice, a screen of the desk's own.
    onPreviewedClaimIdChanged: {
        if (root.previewedClaimId.length > 0)
            preview.setSource("QueuedInvoicePreviewView.qml", { hub: root.hub, invoiceId: root.previewedClaimId })
        preview.shown = root.previewedClaimId.length > 0
    }
    SheetLoader { id: preview; shown: false }
    Connections {
        target: preview.item
        ignoreUnknownSignals: true
        function onClosed() { root.previewedClaimId = "" }
    }

    SheetLoader {
        shown: root.showingConnectAccount
        sourceComponent: ConnectAccountSheet {
            id: sheetScreen
            sheet: root.hub.makeConnectAccount(sheetScreen)
            onFinished: {
                root.showingConnectAccount = false
                root.hub.accountsMayHaveChanged()
            }
        }
    }

    FileDialog {
        id: picker
        objectName: "claimsPicker"
        // The hub may be made before it is shown in a window: without its window it never opens.
        parentWindow: root.Window.window
        fileMode: FileDialog.OpenFiles
        //: File dialog title: choosing invoice photos or PDFs to add as claims
        title: qsTr("Add Claims")
        //: File dialog filter: invoice photos and PDF files
        nameFilters: [qsTr("Invoice photos and PDFs (*.jpg *.jpeg *.png *.heic *.heif *.tif *.tiff *.pdf)")]
        currentFolder: SaveLocation.folder("invoices")
        onAccepted: {
            SaveLocation.remember("invoices", picker.selectedFiles[0])
            root.hub.importFiles(picker.selectedFiles)
        }
    }

    ErrorAlert {
        message: root.hub.importError
        onDismissed: root.hub.importError = ""
    }

    DropArea {
        id: drop
        objectName: "claimsDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: (event) => event.accepted = event.hasUrls
        onDropped: (event) => {
            if (root.hub.dropFiles(event.urls))
                event.accept(Qt.CopyAction)
        }
    }

    // Over whichever destination shows, while files are held over the hub.
    Rectangle {
        anchors.fill: parent
        anchors.margins: 16
        radius: 12
        color: Theme.controlBackground
        border.width: 2
        border.color: Theme.accent
        opacity: drop.containsDrag ? 1 : 0
        visible: opacity > 0
        Accessible.ignored: true
        Behavior on opacity {
            NumberAnimation {
                duration: Theme.reduceMotion ? 0 : 150
                easing.type: Easing.OutQuad
            }
        }
        RowLayout {
            anchors.centerIn: parent
            spacing: 8
            Symbol { name: "arrow.down.doc"; size: 20; color: Theme.primaryText }
            Label {
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: Theme.primaryText
                //: Insurance drop-target overlay label
                text: qsTr("Drop to add claims")
            }
        }
    }
}
