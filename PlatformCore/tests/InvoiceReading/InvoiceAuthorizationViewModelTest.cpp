/*
 * Drives the review step in which a doctor loads a read invoice, retries its reading or confirms
 * it as the claim of a visit. The fixture stores one invoice that is linked to a patient and
 * awaits review, and each test calls the model and then compares its error message with what the
 * repository holds. Refused confirmations are checked against the whole stored invoice, so a
 * partial write would show. Other screens are imitated by saving straight to the shared
 * repositories between model calls.
 */
#include "InvoiceReading/InvoiceAuthorizationViewModel.h"
#include "InvoiceReading/PatientClaimHistory.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "InvoiceReadingFixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

using Key = InsuranceInvoiceFieldKey;

class InvoiceAuthorizationViewModelTest : public InvoiceReadingTest
{
protected:
    // Shared with the model, so a test can change the scripted answer after the model has been
    // built.
    std::shared_ptr<ScriptedReader> reader = std::make_shared<ScriptedReader>();
    std::unique_ptr<InvoiceAuthorizationViewModel> model;
    InsuranceInvoice invoice;

    void SetUp() override
    {
        // The base fixture comes first, because the model and the invoice below are made from its
        // repositories, store and patient.
        InvoiceReadingTest::SetUp();
        // The clock is fixed at at(10), which lets a test compare reviewAuthorizedAt exactly.
        model = std::make_unique<InvoiceAuthorizationViewModel>(invoices, patients,
                                                                std::make_shared<VisitRepositorySQLite>(pool), reader,
                                                                store, [] { return at(10); });
        // Read, linked to the patient, waiting for the doctor.
        invoice = storePendingInvoice();
        invoice.status = InsuranceInvoiceStatus::needsReview;
        invoice.insurer = QStringLiteral("Humano");
        invoice.patientName = patient.name;
        invoice.memberId = QStringLiteral("M-1");
        invoice.serviceDate = at(2);
        invoice.amountClaimed = 1500.0;
        invoice.visitType = VisitType::consultation;
        invoice.linkedPatientId = patient.id;
        // The model works on the repository, not on this member, so tests use stored() to see what
        // a call changed.
        invoices->savePreservingFilePayload(invoice);
    }

    // Repeats the values already on the stored invoice and adds the visit, so confirming it
    // unchanged corrects nothing. Tests alter one value to build their case.
    InsuranceInvoiceReviewAuthorization authorization() const
    {
        return {QStringLiteral("Humano"), QStringLiteral("M-1"), at(2), 1500.0, VisitType::consultation,
                patient.id, std::nullopt, visit.id};
    }
};

TEST_F(InvoiceAuthorizationViewModelTest, ClosingTheSheetStopsARetriedReading)
{
    reader->holdUntilCancelled = true;
    model->retryExtraction(invoice.id);
    // Waits until the reader is really inside the reading; destroying the model earlier would not
    // test the cancelling of a running one.
    while (!reader->holding)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    model.reset();
    // The invoice started in needsReview, but a cancelled reading leaves it pending, so it can be
    // read again and does not stay in processing.
    EXPECT_TRUE(reachesStatus(invoice.id, InsuranceInvoiceStatus::pending));
}

TEST_F(InvoiceAuthorizationViewModelTest, ConfirmingMarksEachFieldConfirmedOrCorrected)
{
    InsuranceInvoiceReviewAuthorization corrected = authorization();
    // The stored amount is 1500, so 1800 must be marked as corrected, while the fields that match
    // the stored values are marked as confirmed.
    corrected.amountClaimed = 1800.0;

    EXPECT_TRUE(settled(model->confirm(invoice.id, corrected)));

    const InsuranceInvoice after = stored(invoice.id);
    EXPECT_EQ(after.status, InsuranceInvoiceStatus::processed);
    EXPECT_EQ(after.reviewAuthorizedAt, at(10));
    EXPECT_EQ(after.linkedVisitId, visit.id);
    EXPECT_EQ(after.fieldProvenance.value(Key::amountClaimed), FieldProvenance::doctorCorrected);
    for (const Key key : {Key::insurer, Key::patientName, Key::memberId, Key::serviceDate, Key::visitType})
        EXPECT_EQ(after.fieldProvenance.value(key), FieldProvenance::doctorConfirmed);
    EXPECT_TRUE(model->errorMessage().isEmpty());
}

TEST_F(InvoiceAuthorizationViewModelTest, InvalidStaleAndRacedConfirmationsWriteNothing)
{
    InsuranceInvoiceReviewAuthorization noAmount = authorization();
    // A zero amount counts as a missing field, not as a claim for nothing.
    noAmount.amountClaimed = 0;
    EXPECT_FALSE(settled(model->confirm(invoice.id, noAmount)));
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Complete the required fields and choose a visit before confirming."));

    const Patient other = makePatient(QStringLiteral("Luis Gómez"), at(1));
    patients->save(other, false);
    InsuranceInvoiceReviewAuthorization otherPatient = authorization();
    // Only the patient changes. The visit is still the first patient's, so the pair no longer fits
    // together.
    otherPatient.linkedPatientId = other.id;
    EXPECT_FALSE(settled(model->confirm(invoice.id, otherPatient)));
    EXPECT_EQ(model->errorMessage(),
              QStringLiteral("That visit is no longer available for this patient. Choose another visit."));

    InsuranceInvoice sent = stored(invoice.id);
    sent.submissionStatus = InsuranceClaimSubmissionStatus::sent;
    // The claim is sent behind the model's back, as another screen could do, so the confirmation
    // must check the stored invoice and not what the doctor saw.
    invoices->savePreservingFilePayload(sent);
    EXPECT_FALSE(settled(model->confirm(invoice.id, authorization())));
    EXPECT_EQ(model->errorMessage(), QStringLiteral("This claim changed before it could be confirmed. Review the "
                                                    "latest version and try again."));
    EXPECT_EQ(stored(invoice.id), sent);
}

// A claim form the doctor saved before it had an amount is a draft of its visit's claim: once the
// visit has an authorised claim, no confirmation in review makes the form a second one.
TEST_F(InvoiceAuthorizationViewModelTest, ASavedClaimFormIsNeverConfirmedAsAVisitsSecondClaim)
{
    InsuranceInvoice authorised = stored(invoice.id);
    authorised.status = InsuranceInvoiceStatus::processed;
    authorised.linkedVisitId = visit.id;
    authorised.reviewAuthorizedAt = at(9);
    invoices->savePreservingFilePayload(authorised);
    // The refusal below depends on this claim being ready; without the check, a change in that
    // rule could leave the test proving nothing.
    ASSERT_TRUE(authorised.isClaimReady());

    InsuranceInvoice form = storePendingInvoice();
    form.status = InsuranceInvoiceStatus::processed;
    // The form data is what makes this invoice a claim form. It is already processed but has no
    // amount, so it is not yet a claim.
    form.formDataJSON = QStringLiteral("{\"version\":2}");
    form.insurer = QStringLiteral("Humano");
    form.patientName = patient.name;
    form.serviceDate = at(2);
    form.visitType = VisitType::consultation;
    form.linkedPatientId = patient.id;
    form.linkedVisitId = visit.id;
    invoices->savePreservingFilePayload(form);
    const InsuranceInvoice before = stored(form.id);

    // The authorization supplies the missing amount of 1500, so the refusal can only come from the
    // visit's other claim and not from an incomplete form.
    EXPECT_FALSE(settled(model->confirm(form.id, authorization())));
    EXPECT_EQ(model->errorMessage(), InvoiceAuthorizationViewModel::visitAlreadyClaimedMessage());
    EXPECT_EQ(stored(form.id), before) << "the form was confirmed as a second claim";

    // Without an authorised claim on the visit, completing the form makes it the visit's claim.
    invoices->deleteInvoice(authorised.id);
    // Emptied by hand so that the last check is about this confirmation and not about the earlier
    // refusal.
    model->setErrorMessage({});
    EXPECT_TRUE(settled(model->confirm(form.id, authorization())));
    EXPECT_TRUE(stored(form.id).isProcessedAndClaimReady());
    EXPECT_TRUE(model->errorMessage().isEmpty());
}

// A second read invoice of a visit, confirmed after the warning, is a claim of its own and shows
// where claims show; a visit claimed by its claim form (what the insurer receives) would hide it,
// so there the confirmation is refused with the reason and nothing is written.
TEST_F(InvoiceAuthorizationViewModelTest, ASecondInvoiceOfAVisitStandsAsAClaimOrIsRefusedWithTheReason)
{
    // Fetches the invoices again on each call, so it shows the history as stored at that moment.
    const auto historyIds = [&] {
        QList<QUuid> ids;
        for (const PatientClaimHistoryEntry &entry :
             PatientClaimHistory::entries(invoices->fetchByLinkedPatientId(patient.id), {}))
            ids.append(entry.id);
        return ids;
    };
    InsuranceInvoice claimed = storePendingInvoice();
    claimed.status = InsuranceInvoiceStatus::processed;
    claimed.insurer = QStringLiteral("Humano");
    claimed.serviceDate = at(2);
    claimed.amountClaimed = 1200.0;
    claimed.visitType = VisitType::consultation;
    claimed.linkedPatientId = patient.id;
    claimed.linkedVisitId = visit.id;
    claimed.reviewAuthorizedAt = at(9);
    invoices->savePreservingFilePayload(claimed);
    ASSERT_TRUE(claimed.isProcessedAndClaimReady());

    // The visit's other claim is a read invoice: both stand.
    EXPECT_TRUE(settled(model->confirm(invoice.id, authorization())));
    EXPECT_TRUE(historyIds().contains(invoice.id));
    EXPECT_TRUE(historyIds().contains(claimed.id));

    // The visit's other claim is its claim form: the second invoice is refused and stays in review.
    InsuranceInvoice reopened = stored(invoice.id);
    reopened.status = InsuranceInvoiceStatus::needsReview;
    // The first confirmation linked the visit and processed the invoice; both are undone so that
    // the second attempt starts from review again.
    reopened.linkedVisitId.reset();
    invoices->savePreservingFilePayload(reopened);
    // The form data is all that changes on the other claim, so the different outcome below rests
    // on it alone.
    claimed.formDataJSON = QStringLiteral("{\"version\":2}");
    invoices->savePreservingFilePayload(claimed);
    const InsuranceInvoice before = stored(invoice.id);

    EXPECT_FALSE(settled(model->confirm(invoice.id, authorization())));
    EXPECT_EQ(model->errorMessage(), InvoiceAuthorizationViewModel::visitClaimedByFormMessage());
    EXPECT_EQ(stored(invoice.id), before);
    // Back in review the invoice is not a claim, so the history must not list it.
    EXPECT_FALSE(historyIds().contains(invoice.id));
}

TEST_F(InvoiceAuthorizationViewModelTest, LoadingFindsTheImageAndKeepsItWhenTheInvoiceIsGone)
{
    settled(model->load(invoice.id));
    ASSERT_TRUE(model->invoice().has_value());
    ASSERT_TRUE(model->imageURL().has_value());

    // An unknown id empties the invoice but leaves the image found by the load before it.
    settled(model->load(QUuid::createUuid()));
    EXPECT_FALSE(model->invoice().has_value());
    EXPECT_TRUE(model->imageURL().has_value());

    // With the invoice present and its file deleted, loading looks for the image again and drops
    // the old URL. The image is thus replaced only when the invoice itself is found.
    store->deleteInsuranceInvoiceFile(invoice.storagePath);
    settled(model->load(invoice.id));
    EXPECT_TRUE(model->invoice().has_value());
    EXPECT_FALSE(model->imageURL().has_value());
}

TEST_F(InvoiceAuthorizationViewModelTest, VisitsLoadWithoutAnInvoiceAndProposalsFollowTheReadName)
{
    // No invoice is loaded yet. The recent visits and their patients still fill, but there is no
    // read name to propose a visit from.
    settled(model->loadVisits());
    EXPECT_EQ(model->recentVisits().size(), 1);
    EXPECT_TRUE(model->patientsById().contains(patient.id));
    EXPECT_TRUE(model->likelyVisits().isEmpty());

    settled(model->load(invoice.id));
    // Loaded again now that the model holds an invoice whose name is the patient's, which makes
    // that patient's visit the one proposal.
    settled(model->loadVisits());
    ASSERT_EQ(model->likelyVisits().size(), 1);
    EXPECT_EQ(model->likelyVisits()[0].id(), visit.id);
    EXPECT_EQ(model->recentVisitGroups().size(), 1u);
}

TEST_F(InvoiceAuthorizationViewModelTest, ARetryThatCompletesClearsTheMessageAndReloads)
{
    reader->answer = InsuranceExtractionError::Case::imageUnreadable;
    settled(model->retryExtraction(invoice.id));
    EXPECT_FALSE(model->errorMessage().isEmpty());
    // The test never calls load, so the invoice seen here shows that the retry itself reloads it,
    // after a failure too.
    EXPECT_EQ(model->invoice()->status, InsuranceInvoiceStatus::failed);

    // An empty reading still counts as completed. It moves the invoice from failed to needsReview
    // and clears the message, because the missing fields are left to the doctor.
    reader->answer = InsuranceExtractionResult{};
    settled(model->retryExtraction(invoice.id));
    EXPECT_TRUE(model->errorMessage().isEmpty());
    EXPECT_EQ(model->invoice()->status, InsuranceInvoiceStatus::needsReview);
}

} // namespace
} // namespace mivra::test
