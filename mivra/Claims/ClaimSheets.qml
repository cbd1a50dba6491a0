import QtQuick
import Mivra.UI
import Mivra.Claims

// The claim sheets over the main window, for whichever screen asks for one. The main view loads
// this file the first time a sheet is asked for, so a start-up compiles none of the sheets.
Item {
    id: root

    required property ClaimsScreens claims

    // The control that had the keyboard when the claim form was asked for (Generate claim, a
    // visit card's pill): it has the keyboard back once the form goes, saved or closed, rather
    // than the keyboard falling into the page behind.
    property Item claimFormOpener: null
    function showClaimForm(): void {
        if (!claimFormSheet.requested)
            root.claimFormOpener = root.Window.activeFocusItem
        claimFormSheet.requested = true
    }
    function showPatientClaims(patientId: string, patientName: string): void {
        claimsSheet.request = { patientId: patientId, patientName: patientName }
    }
    function dismissPatientClaims(): void { claimsSheet.request = null }
    function showClaimDetail(invoiceId: string, isEditable: bool): void {
        claimDetailSheet.request = { invoiceId: invoiceId, isEditable: isEditable }
    }
    function showReview(invoiceId: string, reviewableIds: var, clearVisitOnOpen: bool): void {
        reviewSheet.request = { invoiceId: invoiceId, reviewableIds: reviewableIds, clearVisitOnOpen: clearVisitOnOpen }
    }

    SheetLoader {
        id: claimFormSheet
        property bool requested: false
        shown: claimFormSheet.requested
        sourceComponent: GenerateClaimView {
            id: claimFormPopup
            form: root.claims.makeClaimForm(claimFormPopup)
            onFinished: Qt.callLater(() => {
                claimFormSheet.requested = false
                root.claims.claimFormDismissed()
                KeyboardFocus.giveBack(root.claimFormOpener)
                root.claimFormOpener = null
            })
        }
    }
    SheetLoader {
        id: claimsSheet
        property var request: null
        shown: claimsSheet.request !== null
        sourceComponent: PatientInsuranceClaimsView {
            id: claimsPopup
            visible: true
            claims: root.claims.makePatientClaims(claimsSheet.request.patientId, claimsSheet.request.patientName,
                                                  claimsPopup)
            onFinished: Qt.callLater(() => claimsSheet.request = null)
            onClaimChosen: (invoiceId, isEditable) => root.claims.openClaimDetail(invoiceId, isEditable)
            // A claim changed in its detail or its review: the list reads the claims again.
            Connections {
                target: root.claims
                function onInvoicesReviewed() { claimsPopup.claims.load() }
            }
        }
    }
    SheetLoader {
        id: claimDetailSheet
        property var request: null
        shown: claimDetailSheet.request !== null
        sourceComponent: PatientClaimDetailView {
            id: detailPopup
            visible: true
            claims: root.claims
            detail: root.claims.makeClaimDetail(claimDetailSheet.request.invoiceId,
                                                claimDetailSheet.request.isEditable, detailPopup)
            onFinished: Qt.callLater(() => claimDetailSheet.request = null)
        }
    }
    SheetLoader {
        id: reviewSheet
        property var request: null
        shown: reviewSheet.request !== null
        sourceComponent: InvoiceAuthorizationSheet {
            id: sheetPopup
            visible: true
            sheet: root.claims.makeReviewSheet(reviewSheet.request.invoiceId, reviewSheet.request.reviewableIds,
                                               reviewSheet.request.clearVisitOnOpen, sheetPopup)
            onFinished: Qt.callLater(() => reviewSheet.request = null)
        }
    }
}
