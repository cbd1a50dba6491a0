import QtQuick
import QtQuick.Controls
import Mivra.UI
import Mivra.Shell
import Mivra.Claims

// The practice: the sidebar beside the detail pane, which shows the screen of the navigation
// model's mode. The sidebar steps aside while the visit editor has the window.
Rectangle {
    id: root

    required property Shell shell
    readonly property MainViewModel viewModel: root.shell.makeMainViewModel()

    objectName: "mainView"
    color: Theme.windowBackground

    Component.onCompleted: root.viewModel.appeared()

    SplitView {
        anchors.fill: parent
        orientation: Qt.Horizontal

        handle: Rectangle {
            implicitWidth: 1
            color: Theme.separator
        }

        SidebarView {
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
        }

        DetailPane {
            SplitView.minimumWidth: 500
            SplitView.fillWidth: true
            viewModel: root.viewModel
            shell: root.shell
        }
    }

    // The review sheet, for whichever screen asked for it.
    Connections {
        target: root.viewModel.claims
        function onReviewRequested(invoiceId, reviewableIds, clearVisitOnOpen) {
            reviewSheet.request = { invoiceId: invoiceId, reviewableIds: reviewableIds, clearVisitOnOpen: clearVisitOnOpen }
        }
        function onPatientClaimsRequested(patientId, patientName) {
            claimsSheet.request = { patientId: patientId, patientName: patientName }
        }
        function onClaimDetailRequested(invoiceId, isEditable) {
            claimDetailSheet.request = { invoiceId: invoiceId, isEditable: isEditable }
        }
        function onClaimFormRequested() { claimFormSheet.requested = true }
    }
    Loader {
        id: claimFormSheet
        property bool requested: false
        active: claimFormSheet.requested
        sourceComponent: GenerateClaimView {
            id: claimFormPopup
            form: root.viewModel.claims.makeClaimForm(claimFormPopup)
            onFinished: Qt.callLater(() => {
                claimFormSheet.requested = false
                root.viewModel.claims.claimFormDismissed()
            })
        }
    }
    Loader {
        id: claimsSheet
        property var request: null
        active: claimsSheet.request !== null
        sourceComponent: PatientInsuranceClaimsView {
            id: claimsPopup
            visible: true
            claims: root.viewModel.claims.makePatientClaims(claimsSheet.request.patientId,
                                                            claimsSheet.request.patientName, claimsPopup)
            onFinished: Qt.callLater(() => claimsSheet.request = null)
            onClaimChosen: (invoiceId, isEditable) => root.viewModel.claims.openClaimDetail(invoiceId, isEditable)
            // A claim changed in its detail or its review: the list reads the claims again.
            Connections {
                target: root.viewModel.claims
                function onInvoicesReviewed() { claimsPopup.claims.load() }
            }
        }
    }
    Loader {
        id: claimDetailSheet
        property var request: null
        active: claimDetailSheet.request !== null
        sourceComponent: PatientClaimDetailView {
            id: detailPopup
            visible: true
            claims: root.viewModel.claims
            detail: root.viewModel.claims.makeClaimDetail(claimDetailSheet.request.invoiceId,
                                                          claimDetailSheet.request.isEditable, detailPopup)
            onFinished: Qt.callLater(() => claimDetailSheet.request = null)
        }
    }
    Loader {
        id: reviewSheet
        property var request: null
        active: reviewSheet.request !== null
        sourceComponent: InvoiceAuthorizationSheet {
            id: sheetPopup
            visible: true
            sheet: root.viewModel.claims.makeReviewSheet(reviewSheet.request.invoiceId, reviewSheet.request.reviewableIds,
                                                         reviewSheet.request.clearVisitOnOpen, sheetPopup)
            onFinished: Qt.callLater(() => reviewSheet.request = null)
        }
    }

    Loader {
        active: root.viewModel.showingDeleteAllAlert
        sourceComponent: AlertDialog {
            id: deleteAllDialog
            visible: true
            //: Delete all data alert title
            title: qsTr("Delete All My Data?")
            message: root.viewModel.deleteAllDataConfirmation()
            onClosed: root.viewModel.showingDeleteAllAlert = false

            SecondaryButton {
                //: Cancel button
                text: qsTr("Cancel")
                onClicked: deleteAllDialog.close()
            }
            PrimaryButton {
                //: Delete all button
                text: qsTr("Delete All")
                tint: Theme.error
                onClicked: {
                    root.viewModel.deleteAllData()
                    deleteAllDialog.close()
                }
            }
        }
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
    Loader {
        active: root.shell.updater !== null && root.shell.updater.isStatusShown
        sourceComponent: AlertDialog {
            id: updateAlert
            visible: true
            //: Title of the alert that tells what became of an update check
            title: qsTr("Software Update")
            message: root.shell.updater.statusMessage
            onClosed: root.shell.updater.dismissStatus()

            PrimaryButton {
                //: dismiss the update alert
                text: qsTr("OK")
                onClicked: updateAlert.close()
            }
        }
    }
}
