/*
 * Drives PatientClaimDetailModel against stored claims: showing one, editing it, sending it back
 * to review and changing its patient. Each test stores a claim, loads a model for its id, waits
 * for each asynchronous step with settled, and then compares the model with the stored record.
 * Several tests change the record behind the model's back, because the model works on a loaded
 * copy and must notice when the stored claim has moved on. Signal spies check that edits and
 * closing are reported once, or not at all when a step is refused.
 */
#include "Claims/PatientClaimDetailModel.h"

#include "InvoiceReading/InvoiceExtractionRunner.h"
#include "InvoiceReadingFixture.h"

#include <QSignalSpy>

#include <ostream>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

class PatientClaimDetailModelTest : public InvoiceReadingTest
{
protected:
    // Fixed, so that expected texts such as "Sep 2, 2026" do not depend on the machine running the
    // tests.
    const QLocale english{QLocale::English, QLocale::UnitedStates};

    // A filed, unsent claim of the fixture's patient, authorised at(5).
    InsuranceInvoice storeClaim(std::optional<InsuranceClaimSubmissionStatus> state = std::nullopt)
    {
        InsuranceInvoice invoice = storePendingInvoice();
        invoice.status = InsuranceInvoiceStatus::processed;
        invoice.insurer = QStringLiteral("Humano");
        invoice.patientName = patient.name;
        invoice.serviceDate = at(2);
        invoice.amountClaimed = 1500.0;
        invoice.visitType = VisitType::consultation;
        invoice.linkedPatientId = patient.id;
        invoice.linkedVisitId = visit.id;
        // Later tests compare this time to tell a claim filed again as it was from one authorised
        // anew at(9).
        invoice.reviewAuthorizedAt = at(5);
        // No submission status means the claim is not yet sent and may still be corrected.
        invoice.submissionStatus = state;
        invoices->savePreservingFilePayload(invoice);
        return invoice;
    }

    // Returns after the first load has finished, so callers can check at once. The flag is the
    // opener's permission to edit, which the model combines with the state of the claim itself.
    std::unique_ptr<PatientClaimDetailModel> loaded(const QUuid &id, const QLocale &locale, bool editable = true)
    {
        auto model = std::make_unique<PatientClaimDetailModel>(invoices, store, id, editable, locale);
        settled(model->load());
        return model;
    }

    // Keeps the order of the rows, so comparing the whole list checks their order as well as their
    // texts.
    static QStringList values(const PatientClaimDetailModel &model)
    {
        QStringList shown;
        for (const QVariant &row : model.rows())
            shown.append(row.toMap().value(QStringLiteral("value")).toString());
        return shown;
    }
};

TEST_F(PatientClaimDetailModelTest, ShowsTheClaimAndWhetherItMayBeCorrected)
{
    InsuranceInvoice unsent = storeClaim();
    // A missing member number keeps its row, the third, with a dash for its value and "present"
    // false.
    unsent.memberId.reset();
    invoices->savePreservingFilePayload(unsent);
    auto model = loaded(unsent.id, english);
    ASSERT_TRUE(model->loaded());
    ASSERT_TRUE(model->hasInvoice());
    EXPECT_EQ(values(*model), (QStringList{"Humano", patient.name, "—", "Sep 2, 2026", "RD$ 1,500.00", "Consultation"}));
    EXPECT_FALSE(model->rows().at(2).toMap().value("present").toBool());
    EXPECT_EQ(model->lifecycleText(), QStringLiteral("Not yet sent"));
    EXPECT_FALSE(model->imageURL().isEmpty()) << "the sealed file lies on this device";
    EXPECT_TRUE(model->canEdit());
    EXPECT_FALSE(loaded(unsent.id, english, false)->canEdit()) << "the opener did not allow edits";

    const InsuranceInvoice paid = storeClaim(InsuranceClaimSubmissionStatus::paid);
    auto readOnly = loaded(paid.id, english);
    EXPECT_EQ(readOnly->lifecycleText(), QStringLiteral("Paid"));
    EXPECT_FALSE(readOnly->canEdit());
    // The call itself must do nothing on a claim that cannot be edited, even if a caller did not
    // ask canEdit first.
    readOnly->beginEditing();
    EXPECT_FALSE(readOnly->isEditing());

    // An id with no claim still ends as loaded, so a finished search that found nothing differs
    // from one still running.
    auto missing = loaded(QUuid::createUuid(), english);
    EXPECT_TRUE(missing->loaded());
    EXPECT_FALSE(missing->hasInvoice());
    EXPECT_FALSE(missing->canEdit());
}

// A text typed as the amount, with the pesos it should be read as. No value means the text must
// not be saved.
struct TypedPayment {
    const char *text;
    const char *locale; // the system's
    std::optional<double> pesos;
};

// GoogleTest finds this by its name and the argument's type, and uses it to name the case in a
// failure. Without it the struct would be printed as raw bytes.
void PrintTo(const TypedPayment &typed, std::ostream *os)
{
    *os << '"' << typed.text << "\" in " << typed.locale;
}

// The parameter interface is added by a second base because the claim fixture is not itself a
// parameterised one.
class ClaimDetailAmountTest : public PatientClaimDetailModelTest, public ::testing::WithParamInterface<TypedPayment>
{
};

// The amount is read as every amount of the application is written ("1,500.00"), whatever the
// system's locale, and saved as read; a text that is not an amount keeps Save disabled and says
// why. Under an English locale with a decimal comma "1,500" is still fifteen hundred.
TEST_P(ClaimDetailAmountTest, SavesTheAmountAsTyped)
{
    const TypedPayment typed = GetParam();
    const InsuranceInvoice claim = storeClaim();
    auto model = loaded(claim.id, QLocale(QString::fromLatin1(typed.locale)));
    model->beginEditing();
    ASSERT_TRUE(model->isEditing());
    // The editable text has no currency sign or thousands separator, and is the same under every
    // locale in the table.
    EXPECT_EQ(model->amountText(), QStringLiteral("1500.00"));
    model->setAmountText(QString::fromUtf8(typed.text));
    EXPECT_EQ(model->canSave(), typed.pesos.has_value());
    // An empty field cannot be saved either, but it is not reported as a refused amount.
    EXPECT_EQ(model->amountRefused(), !typed.pesos && !QString::fromUtf8(typed.text).isEmpty())
        << "the refusal is shown before saving";
    QSignalSpy edited(model.get(), &PatientClaimDetailModel::edited);
    settled(model->save());
    // Save was called although canSave is false, so it must refuse by itself: the stored 1500
    // stays, editing stays open and nothing is reported.
    if (!typed.pesos) {
        EXPECT_EQ(stored(claim.id).amountClaimed, 1500.0);
        EXPECT_TRUE(model->isEditing());
        EXPECT_EQ(edited.count(), 0);
        return;
    }
    EXPECT_EQ(stored(claim.id).amountClaimed, *typed.pesos);
    EXPECT_EQ(model->invoice()->amountClaimed, *typed.pesos);
    EXPECT_FALSE(model->isEditing());
    EXPECT_FALSE(model->isSaving());
    // For "1,500" the stored amount is the same before and after, so there the signal and the
    // closed editor show that the save went through.
    EXPECT_EQ(edited.count(), 1);
}

// The comma groups thousands and the point marks decimals in each locale, so "12,5" and "1.500,00"
// are refused even where the system writes amounts that way. The currency prefix is accepted,
// while a minus sign and an exponent are not.
INSTANTIATE_TEST_SUITE_P(
    Amounts, ClaimDetailAmountTest,
    ::testing::Values(TypedPayment{"1,500", "en_US", 1500.0}, TypedPayment{"1,500", "en_DE", 1500.0},
                      TypedPayment{"1,500", "en_ZA", 1500.0}, TypedPayment{"1,500", "es_ES", 1500.0},
                      TypedPayment{"1,500.50", "en_DE", 1500.5}, TypedPayment{"12.5", "en_ZA", 12.5},
                      TypedPayment{"12,5", "en_DE", std::nullopt}, TypedPayment{"1.500,00", "es_ES", std::nullopt},
                      TypedPayment{"RD$ 2,000", "en_US", 2000.0}, TypedPayment{"", "en_US", std::nullopt},
                      TypedPayment{"-5", "en_US", std::nullopt}, TypedPayment{"1e3", "es_ES", std::nullopt}));

TEST_F(PatientClaimDetailModelTest, SaveKeepsTheTrimmedFieldsAndRefusesAClaimSentMeanwhile)
{
    const InsuranceInvoice claim = storeClaim();
    auto model = loaded(claim.id, english);
    model->beginEditing();
    model->setInsurerText(QStringLiteral("  Senasa \n"));
    // Blanks alone count as no member number, so the field is stored as absent and not as an empty
    // text.
    model->setMemberIdText(QStringLiteral("   "));
    model->setVisitTypeIndex(3);
    settled(model->save());
    InsuranceInvoice saved = stored(claim.id);
    EXPECT_EQ(saved.insurer, QStringLiteral("Senasa"));
    EXPECT_FALSE(saved.memberId.has_value());
    EXPECT_EQ(saved.visitType, VisitType::emergency);
    EXPECT_EQ(saved.linkedVisitId, visit.id) << "the link stays";

    model->beginEditing();
    model->setInsurerText(QStringLiteral("Humano"));
    // The claim is marked sent in the store while the model still edits its older copy, so the
    // refusal has to come from the stored record.
    saved.submissionStatus = InsuranceClaimSubmissionStatus::sent;
    invoices->savePreservingFilePayload(saved);
    QSignalSpy edited(model.get(), &PatientClaimDetailModel::edited);
    settled(model->save());
    EXPECT_EQ(model->errorMessage(),
              QStringLiteral("This claim was sent while you were editing and is now read-only."));
    EXPECT_EQ(stored(claim.id).insurer, QStringLiteral("Senasa")) << "a sent claim is not overwritten";
    EXPECT_EQ(edited.count(), 0);
    // Unlike a bad amount, this refusal ends editing, since no correction of the text could make
    // the claim editable again.
    EXPECT_FALSE(model->isEditing());
    // Save can finish before the new read does, so events are processed until it arrives. The loop
    // has no time limit of its own.
    while (model->canEdit()) // the detail reads the sent claim again
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(model->lifecycleText(), QStringLiteral("Sent"));
}

// "Change Patient…" opens the review only for a claim it took back into review; a review that ends
// without a new link files the claim again as it was, and the detail shows it as stored.
TEST_F(PatientClaimDetailModelTest, ChangePatientLeavesTheClaimFiledUnlessANewLinkIsConfirmed)
{
    const InsuranceInvoice claim = storeClaim();
    auto model = loaded(claim.id, english);
    QSignalSpy edited(model.get(), &PatientClaimDetailModel::edited);

    settled(model->changePatient());
    EXPECT_EQ(model->reviewInvoiceId(), claim.id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(stored(claim.id).status, InsuranceInvoiceStatus::needsReview) << "the review can confirm it";
    // No reviewAuthorized came before this, so the end of the review means that nothing was
    // confirmed and the claim is filed again.
    settled(model->reviewEnded());
    settled(model->load()); // the reload the end started has come back
    EXPECT_TRUE(model->reviewInvoiceId().isEmpty());
    EXPECT_EQ(stored(claim.id).status, InsuranceInvoiceStatus::processed);
    EXPECT_EQ(stored(claim.id).reviewAuthorizedAt, at(5));
    EXPECT_EQ(model->invoice()->status, InsuranceInvoiceStatus::processed);
    EXPECT_TRUE(model->canEdit()) << "the menu stays true to the stored claim";
    EXPECT_EQ(edited.count(), 0);

    // This time the review confirms a new link (as its confirmation stores it).
    settled(model->changePatient());
    // Stands in for the review: it files the claim under a new time and insurer, so that restoring
    // the old values would be noticed.
    invoices->modify(claim.id, [&](InsuranceInvoice &fresh) {
        fresh.status = InsuranceInvoiceStatus::processed;
        fresh.reviewAuthorizedAt = at(9);
        fresh.insurer = QStringLiteral("Senasa");
        return true;
    });
    // Must come before reviewEnded, which otherwise takes the review as given up.
    model->reviewAuthorized();
    model->reviewAuthorized(); // a sheet that reports twice still counts once
    settled(model->reviewEnded());
    // The spy has counted since before the first, abandoned review, so the single signal belongs
    // to the confirmed one.
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(stored(claim.id).reviewAuthorizedAt, at(9));
    EXPECT_EQ(model->invoice()->insurer, QStringLiteral("Senasa")) << "read again after the review";
}

TEST_F(PatientClaimDetailModelTest, ADetailClosedWithItsReviewOpenFilesTheClaimAgain)
{
    const InsuranceInvoice claim = storeClaim();
    auto model = loaded(claim.id, english);
    settled(model->changePatient());
    ASSERT_EQ(stored(claim.id).status, InsuranceInvoiceStatus::needsReview);
    // Destroys the model with its review still open. Filing the claim again may finish after the
    // model is gone, so the next line waits for the status.
    model.reset();
    EXPECT_TRUE(reachesStatus(claim.id, InsuranceInvoiceStatus::processed));
    EXPECT_EQ(stored(claim.id).reviewAuthorizedAt, at(5));
}

TEST_F(PatientClaimDetailModelTest, ChangePatientAndSendBackRefuseAClaimSentMeanwhile)
{
    InsuranceInvoice claim = storeClaim();
    auto model = loaded(claim.id, english);
    claim.submissionStatus = InsuranceClaimSubmissionStatus::sent;
    invoices->savePreservingFilePayload(claim);

    settled(model->changePatient());
    EXPECT_TRUE(model->reviewInvoiceId().isEmpty());
    EXPECT_EQ(model->errorMessage(), QStringLiteral("This claim changed before it could be reopened. Try again."));
    // Cleared so that the next message can only come from sending the claim back.
    model->setErrorMessage({});

    QSignalSpy dismissed(model.get(), &PatientClaimDetailModel::dismissRequested);
    settled(model->sendBackToReview());
    EXPECT_EQ(model->errorMessage(), QStringLiteral("This claim changed before it could be sent back. Try again."));
    // A refused step leaves the detail open, and the busy flag checked next must be down again.
    EXPECT_EQ(dismissed.count(), 0);
    EXPECT_FALSE(model->isSendingBackToReview());
}

TEST_F(PatientClaimDetailModelTest, SendBackReturnsTheClaimToReviewAndCloses)
{
    const InsuranceInvoice claim = storeClaim();
    auto model = loaded(claim.id, english);
    QSignalSpy edited(model.get(), &PatientClaimDetailModel::edited);
    QSignalSpy dismissed(model.get(), &PatientClaimDetailModel::dismissRequested);
    // Success does both: it reports the edit once and asks once to be closed, after the stored
    // claim has returned to review.
    settled(model->sendBackToReview());
    EXPECT_EQ(stored(claim.id).status, InsuranceInvoiceStatus::needsReview);
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(dismissed.count(), 1);
}

} // namespace
} // namespace mivra::test
