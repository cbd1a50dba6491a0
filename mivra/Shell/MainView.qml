import QtQuick
import QtQuick.Controls
import Mivra.UI
import Mivra.Shell

// The practice: the sidebar beside the detail pane, which shows the screen of the navigation
// model's mode. The sidebar steps aside while the visit editor has the window.
Rectangle {
    id: root

    required property Shell shell
    readonly property MainViewModel viewModel: root.shell.makeMainViewModel()

    objectName: "mainView"
    color: Theme.windowBackground

    Component.onCompleted: root.viewModel.appeared()
    Binding {
        target: root.viewModel
        property: "hostWindow"
        value: root.Window.window
    }

    // Whether the keyboard's focus is on `item` or inside it.
    function holdsFocus(item: Item): bool {
        for (let focused = root.Window.activeFocusItem; focused; focused = focused.parent) {
            if (focused === item)
                return true
        }
        return false
    }

    SplitView {
        anchors.fill: parent
        orientation: Qt.Horizontal

        handle: Rectangle {
            implicitWidth: 1
            color: Theme.separator
        }

        SidebarView {
            id: sidebar
            SplitView.minimumWidth: 252
            SplitView.maximumWidth: 252
            SplitView.preferredWidth: 252
            visible: root.viewModel.sidebarVisible
            viewModel: root.viewModel.sidebar
            mode: root.viewModel.mode
            updater: root.shell.updater
            isCatchingUp: root.shell.isCatchingUp
            recordings: root.viewModel.recordings
            onDestinationChosen: (mode) => {
                if (mode === "settings")
                    root.viewModel.openSettingsSection("profile")
                else
                    root.viewModel.navigateTo(mode)
            }
            onPatientChosen: (patientId) => root.viewModel.openPatient(patientId)
            // Stepping aside (for the visit editor) with the keyboard's focus, it hands the focus to
            // the screen shown, so the focus never stays on a hidden control.
            onVisibleChanged: if (!visible && root.holdsFocus(sidebar)) detailPane.focusScreen()
        }

        DetailPane {
            id: detailPane
            SplitView.minimumWidth: 500
            SplitView.fillWidth: true
            viewModel: root.viewModel
            shell: root.shell
        }
    }

    // The claim sheets, for whichever screen asks for one: their file (and the claim screens it
    // names) loads with the first request, never at start-up.
    Connections {
        target: root.viewModel.claims
        function onReviewRequested(invoiceId, reviewableIds, clearVisitOnOpen) {
            root.claimSheets().showReview(invoiceId, reviewableIds, clearVisitOnOpen)
        }
        function onPatientClaimsRequested(patientId, patientName) {
            root.claimSheets().showPatientClaims(patientId, patientName)
        }
        function onPatientClaimsDismissed() {
            if (claimSheetsLoader.item)
                claimSheetsLoader.item.dismissPatientClaims()
        }
        function onClaimDetailRequested(invoiceId, isEditable) {
            root.claimSheets().showClaimDetail(invoiceId, isEditable)
        }
        function onClaimFormRequested() { root.claimSheets().showClaimForm() }
    }
    function claimSheets(): var {
        if (!claimSheetsLoader.item)
            claimSheetsLoader.setSource("qrc:/Mivra/Claims/ClaimSheets.qml", { claims: root.viewModel.claims })
        return claimSheetsLoader.item
    }
    Loader {
        id: claimSheetsLoader
        anchors.fill: parent
    }

    NoticeAlert {
        shown: root.viewModel.showingDeleteAllAlert
        //: Delete all data alert title
        title: qsTr("Delete All My Data?")
        message: root.viewModel.showingDeleteAllAlert ? root.viewModel.deleteAllDataConfirmation() : ""
        //: Cancel button
        cancelText: qsTr("Cancel")
        //: Delete all button
        buttonText: qsTr("Delete All")
        buttonTint: Theme.error
        onAccepted: root.viewModel.deleteAllData()
        onDismissed: root.viewModel.showingDeleteAllAlert = false
    }

    // A patient opened while a New Visit holds typed notes, which are stored only with the visit.
    NoticeAlert {
        shown: root.viewModel.confirmingNewVisitDiscard
        //: New visit: title of the question asked when another patient is opened before the new visit's patient was chosen
        title: qsTr("Discard the new visit's notes?")
        //: New visit: what opening another patient's record does to the notes typed for a new visit
        message: qsTr("The notes you typed are saved once you choose this visit's patient in its search. Opening another record now discards them.")
        //: New visit: stay on the new visit with its notes
        cancelText: qsTr("Keep Editing")
        //: New visit: drop the typed notes and open the chosen patient's record
        buttonText: qsTr("Discard Notes")
        buttonTint: Theme.error
        onAccepted: root.viewModel.discardNewVisitAndOpenPatient()
        onDismissed: root.viewModel.keepNewVisit()
    }

    ErrorAlert {
        message: root.viewModel.errorMessage
        onDismissed: root.viewModel.clearError()
    }

    ErrorAlert {
        message: root.shell.relaunchError
        onDismissed: root.shell.dismissRelaunchError()
    }

    // What became of an update check, or, from the sidebar's pill, what to do with the update.
    NoticeAlert {
        shown: root.shell.updater !== null && root.shell.updater.isStatusShown
        //: Title of the alert that tells what became of an update check
        title: qsTr("Software Update")
        message: root.shell.updater !== null ? root.shell.updater.statusMessage : ""
        //: dismiss the update alert
        buttonText: qsTr("OK")
        onDismissed: root.shell.updater.dismissStatus()
    }
}
