import QtQuick
import Mivra.Shell
import Mivra.Claims

// The claim sheets of a main window: the claim form, a patient's claims, a claim's detail and the
// review sheet, each shown while `requests` holds its request and dropped when it finishes. The
// main view loads this file on the first request, so the claim screens cost the start-up nothing.
Item {
    id: root

    required property MainViewModel viewModel
    // The open requests: `claimForm` (bool), `patientClaims`, `claimDetail` and `review` (objects, or null).
    required property QtObject requests

    Loader {
        active: root.requests.claimForm
        sourceComponent: GenerateClaimView {
            id: claimFormPopup
            form: root.viewModel.claims.makeClaimForm(claimFormPopup)
            onFinished: Qt.callLater(() => {
                root.requests.claimForm = false
                root.viewModel.claims.claimFormDismissed()
            })
        }
    }
    Loader {
        active: root.requests.patientClaims !== null
        sourceComponent: PatientInsuranceClaimsView {
            id: claimsPopup
            visible: true
            claims: root.viewModel.claims.makePatientClaims(root.requests.patientClaims.patientId,
                                                            root.requests.patientClaims.patientName, claimsPopup)
            onFinished: Qt.callLater(() => root.requests.patientClaims = null)
            onClaimChosen: (invoiceId, isEditable) => root.viewModel.claims.openClaimDetail(invoiceId, isEditable)
            // A claim changed in its detail or its review: the list reads the claims again.
            Connections {
                target: root.viewModel.claims
                function onInvoicesReviewed() { claimsPopup.claims.load() }
            }
        }
    }
    Loader {
        active: root.requests.claimDetail !== null
        sourceComponent: PatientClaimDetailView {
            id: detailPopup
            visible: true
            claims: root.viewModel.claims
            detail: root.viewModel.claims.makeClaimDetail(root.requests.claimDetail.invoiceId,
                                                          root.requests.claimDetail.isEditable, detailPopup)
            onFinished: Qt.callLater(() => root.requests.claimDetail = null)
        }
    }
    Loader {
        active: root.requests.review !== null
        sourceComponent: InvoiceAuthorizationSheet {
            id: sheetPopup
            visible: true
            sheet: root.viewModel.claims.makeReviewSheet(root.requests.review.invoiceId, root.requests.review.reviewableIds,
                                                         root.requests.review.clearVisitOnOpen, sheetPopup)
            onFinished: Qt.callLater(() => root.requests.review = null)
        }
    }
}
