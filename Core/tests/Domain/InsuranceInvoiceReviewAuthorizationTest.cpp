/*
 * Tests how a doctor's confirmation or later correction changes a read invoice. An authorisation
 * must first be valid; applying it stores its values, marks each read field as confirmed or
 * corrected by comparing old with new, and sets the invoice to processed. Corrections go the other
 * way round: they need an invoice that is already processed and claim-ready. Both calls return
 * false and leave the invoice as it was when a guard fails. Tests start from a fixture invoice,
 * change one side, and often keep a copy from before the call to compare with.
 */
#include "Domain/InsuranceInvoice.h"
#include "Domain/InsuranceInvoiceReviewAuthorization.h"

#include "InsuranceInvoiceFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace mivra;
using mivra::testing::readInvoice;
using mivra::testing::santoDomingo;
using Key = InsuranceInvoiceFieldKey;

namespace {

// What the doctor confirms for a fully read invoice: every value as it was read.
InsuranceInvoiceReviewAuthorization asRead(const InsuranceInvoice &invoice)
{
    // value() throws if the insurer, amount or visit type is missing, so this needs a fully read
    // invoice. Tests that clear such fields build the authorisation from a fresh fixture instead.
    return InsuranceInvoiceReviewAuthorization{invoice.insurer.value(),       invoice.memberId,
                                               invoice.serviceDate,           invoice.amountClaimed.value(),
                                               invoice.visitType.value(),     invoice.linkedPatientId,
                                               invoice.patientName,           invoice.linkedVisitId};
}

// A fixed moment, so that the stored authorisation time can be compared exactly.
const QDateTime kAuthorizedAt = santoDomingo(2024, 3, 8, 11);

} // namespace

TEST(InsuranceInvoiceReviewAuthorization, IsValidWithInsurerDateAmountPatientAndVisit)
{
    const InsuranceInvoiceReviewAuthorization valid = asRead(readInvoice(InsuranceInvoiceStatus::needsReview));
    EXPECT_TRUE(valid.isValid());
    // Each function breaks one requirement: a non-blank insurer, a service date, a positive and
    // finite amount, a linked patient and a linked visit. Infinity and NaN have their own entries
    // because a plain check for "not above zero" would let them through.
    const QList<void (*)(InsuranceInvoiceReviewAuthorization &)> breakers{
        [](InsuranceInvoiceReviewAuthorization &a) { a.insurer = QStringLiteral(" \t\r\n"); },
        [](InsuranceInvoiceReviewAuthorization &a) { a.serviceDate.reset(); },
        [](InsuranceInvoiceReviewAuthorization &a) { a.amountClaimed = 0; },
        [](InsuranceInvoiceReviewAuthorization &a) { a.amountClaimed = -1; },
        [](InsuranceInvoiceReviewAuthorization &a) { a.amountClaimed = std::numeric_limits<double>::infinity(); },
        [](InsuranceInvoiceReviewAuthorization &a) { a.amountClaimed = std::nan(""); },
        [](InsuranceInvoiceReviewAuthorization &a) { a.linkedPatientId.reset(); },
        [](InsuranceInvoiceReviewAuthorization &a) { a.linkedVisitId.reset(); }};
    for (qsizetype i = 0; i < breakers.size(); ++i) {
        // Starts again from the valid copy, so each failure comes from one breaker alone.
        InsuranceInvoiceReviewAuthorization broken = valid;
        breakers.at(i)(broken);
        EXPECT_FALSE(broken.isValid()) << "breaker " << i;
    }
    // Member id, patient name and visit type do not affect validity, but they do count in
    // equality.
    InsuranceInvoiceReviewAuthorization untested = valid;
    untested.memberId.reset();
    untested.linkedPatientName.reset();
    untested.visitType = VisitType::emergency;
    EXPECT_TRUE(untested.isValid());
    EXPECT_NE(untested, valid);
}

TEST(InsuranceInvoiceReviewAuthorization, AuthorisingMarksEveryFieldAndCompletesTheInvoice)
{
    InsuranceInvoice invoice = readInvoice(InsuranceInvoiceStatus::needsReview);
    // The insurer and visit type are emptied, so the values supplied below count as corrections.
    // The low confidence for the member id must not stop it from being marked as confirmed.
    invoice.insurer.reset();
    invoice.visitType.reset();
    invoice.fieldConfidence.insert(Key::memberId, 0.3);
    const InsuranceInvoice before = invoice;

    // Built from a second fixture, because the fields just cleared would make asRead throw.
    InsuranceInvoiceReviewAuthorization authorization = asRead(readInvoice(InsuranceInvoiceStatus::needsReview));
    authorization.insurer = QStringLiteral("  ARS Primera ");
    authorization.visitType = VisitType::outpatientProcedure;
    // Without a name in the authorisation the invoice keeps its own, and the field is marked as
    // confirmed. Compare the member id, where a missing value clears the field.
    authorization.linkedPatientName.reset();
    authorization.linkedVisitId = QUuid::fromString(QStringLiteral("cccccccc-0000-4000-8000-000000000003"));

    ASSERT_TRUE(invoice.applyReviewAuthorization(authorization, kAuthorizedAt));
    EXPECT_EQ(invoice.status, InsuranceInvoiceStatus::processed);
    EXPECT_EQ(invoice.reviewAuthorizedAt, kAuthorizedAt);
    EXPECT_EQ(invoice.insurer, QStringLiteral("  ARS Primera ")); // stored as passed
    EXPECT_EQ(invoice.visitType, VisitType::outpatientProcedure);
    EXPECT_EQ(invoice.patientName, before.patientName);
    EXPECT_EQ(invoice.linkedVisitId, authorization.linkedVisitId);
    // All six fields get an entry. Insurer and visit type were empty before and so count as
    // corrected; the other four kept their values and count as confirmed.
    EXPECT_EQ(invoice.fieldProvenance,
              (QMap<Key, FieldProvenance>{{Key::insurer, FieldProvenance::doctorCorrected},
                                          {Key::patientName, FieldProvenance::doctorConfirmed},
                                          {Key::memberId, FieldProvenance::doctorConfirmed},
                                          {Key::serviceDate, FieldProvenance::doctorConfirmed},
                                          {Key::amountClaimed, FieldProvenance::doctorConfirmed},
                                          {Key::visitType, FieldProvenance::doctorCorrected}}));
    EXPECT_TRUE(invoice.isClaimReady());
    EXPECT_TRUE(invoice.fieldsNeedingReview().isEmpty());
    // Untouched by the authorisation.
    EXPECT_EQ(invoice.fieldConfidence, before.fieldConfidence);
    EXPECT_EQ(invoice.insurerId, before.insurerId);
    // The call does not move the modification time.
    EXPECT_EQ(invoice.updatedAt, before.updatedAt);
}

TEST(InsuranceInvoiceReviewAuthorization, ProvenanceTellsConfirmedFromCorrected)
{
    InsuranceInvoice invoice = readInvoice(InsuranceInvoiceStatus::needsReview);
    // A decomposed accent is the same text as the precomposed one the reader gave.
    invoice.patientName = QStringLiteral("Ramo\u0301n Nu\u0301n\u0303ez");
    InsuranceInvoiceReviewAuthorization authorization = asRead(readInvoice(InsuranceInvoiceStatus::needsReview));
    // Removing a value that was read counts as a correction, and the field ends up empty.
    authorization.memberId.reset();
    // The amount was read as 1500, so half a unit is enough to count as a correction.
    authorization.amountClaimed = 1500.5;
    authorization.serviceDate = *invoice.serviceDate; // same instant
    ASSERT_TRUE(invoice.applyReviewAuthorization(authorization, kAuthorizedAt));
    EXPECT_EQ(invoice.memberId, std::nullopt);
    EXPECT_EQ(invoice.fieldProvenance.value(Key::memberId), FieldProvenance::doctorCorrected);
    EXPECT_EQ(invoice.fieldProvenance.value(Key::amountClaimed), FieldProvenance::doctorCorrected);
    EXPECT_EQ(invoice.fieldProvenance.value(Key::serviceDate), FieldProvenance::doctorConfirmed);
    EXPECT_EQ(invoice.fieldProvenance.value(Key::patientName), FieldProvenance::doctorConfirmed);
    EXPECT_EQ(invoice.fieldProvenance.value(Key::insurer), FieldProvenance::doctorConfirmed);

    // A fresh invoice is needed, since the one above is already processed.
    InsuranceInvoice renamed = readInvoice(InsuranceInvoiceStatus::needsReview);
    // Names are compared after Unicode normalisation but with case respected, so lower case counts
    // as a correction while a decomposed accent does not.
    authorization.linkedPatientName = QStringLiteral("ramón núñez");
    ASSERT_TRUE(renamed.applyReviewAuthorization(authorization, kAuthorizedAt));
    EXPECT_EQ(renamed.patientName, QStringLiteral("ramón núñez"));
    EXPECT_EQ(renamed.fieldProvenance.value(Key::patientName), FieldProvenance::doctorCorrected);
}

// The function receives both objects, so a case can spoil either the invoice or the authorisation.
struct RefusalCase
{
    const char *name;
    void (*change)(InsuranceInvoice &, InsuranceInvoiceReviewAuthorization &);
};

// Must stay in the namespace of RefusalCase for GoogleTest to find it; a failure then shows the
// case name.
void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class InsuranceInvoiceAuthorizationRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(InsuranceInvoiceAuthorizationRefusal, ChangesNothing)
{
    InsuranceInvoice invoice = readInvoice(InsuranceInvoiceStatus::needsReview);
    // With the insurer empty, a call that wrote some fields before refusing would show, because
    // the authorisation does carry an insurer.
    invoice.insurer.reset();
    InsuranceInvoiceReviewAuthorization authorization = asRead(readInvoice(InsuranceInvoiceStatus::needsReview));
    GetParam().change(invoice, authorization);
    // Copied after the change, so the comparison sees only what the refused call did.
    const InsuranceInvoice before = invoice;
    EXPECT_FALSE(invoice.applyReviewAuthorization(authorization, kAuthorizedAt));
    EXPECT_EQ(invoice, before);
    // Provenance and insurer are compared separately, so that the check does not depend on which
    // fields operator== covers.
    EXPECT_EQ(invoice.fieldProvenance, before.fieldProvenance);
    EXPECT_EQ(invoice.insurer, before.insurer);
}

// A review may be applied to an invoice that needs review, or to a processed one that is not
// claim-ready. The rows cover the other states, a claim that was already sent, and an
// authorisation that is not valid.
INSTANTIATE_TEST_SUITE_P(
    Guards, InsuranceInvoiceAuthorizationRefusal,
    ::testing::Values(
        RefusalCase{"Submitted",
                    [](InsuranceInvoice &i, InsuranceInvoiceReviewAuthorization &) {
                        // The status still asks for review; the submission status by itself must
                        // cause the refusal.
                        i.submissionStatus = InsuranceClaimSubmissionStatus::sent;
                    }},
        RefusalCase{"ProcessedAndAlreadyClaimReady",
                    [](InsuranceInvoice &i, InsuranceInvoiceReviewAuthorization &) {
                        // Replaces the whole invoice and so brings the insurer back, which makes
                        // it claim-ready. A processed invoice in that condition is changed through
                        // applyCorrections instead.
                        i = readInvoice(InsuranceInvoiceStatus::processed);
                    }},
        RefusalCase{"Pending",
                    [](InsuranceInvoice &i, InsuranceInvoiceReviewAuthorization &) {
                        i.status = InsuranceInvoiceStatus::pending;
                    }},
        RefusalCase{"Processing",
                    [](InsuranceInvoice &i, InsuranceInvoiceReviewAuthorization &) {
                        i.status = InsuranceInvoiceStatus::processing;
                    }},
        RefusalCase{"Failed",
                    [](InsuranceInvoice &i, InsuranceInvoiceReviewAuthorization &) {
                        i.status = InsuranceInvoiceStatus::failed;
                    }},
        RefusalCase{"InvalidAuthorization",
                    [](InsuranceInvoice &, InsuranceInvoiceReviewAuthorization &a) { a.linkedVisitId.reset(); }}));

TEST(InsuranceInvoiceReviewAuthorization, CompletesAProcessedInvoiceThatIsNotClaimReady)
{
    InsuranceInvoice invoice = readInvoice(InsuranceInvoiceStatus::processed);
    // Without a linked patient a processed invoice is not claim-ready, so the authorisation is
    // accepted and supplies the link again.
    invoice.linkedPatientId.reset();
    EXPECT_TRUE(invoice.applyReviewAuthorization(asRead(readInvoice(InsuranceInvoiceStatus::processed)), kAuthorizedAt));
    EXPECT_TRUE(invoice.isProcessedAndClaimReady());
}

TEST(InsuranceInvoiceCorrections, EditTheReadFieldsOfAClaimReadyInvoiceOnly)
{
    InsuranceInvoice invoice = readInvoice(InsuranceInvoiceStatus::processed);
    invoice.reviewAuthorizedAt = kAuthorizedAt;
    // The patient name is not among the arguments of applyCorrections, so this mark must survive
    // the call.
    invoice.fieldProvenance.insert(Key::patientName, FieldProvenance::machineExtracted);
    const InsuranceInvoice before = invoice;

    // Insurer and amount repeat what was read and become confirmed. Member id, date and visit type
    // differ and become corrected.
    ASSERT_TRUE(invoice.applyCorrections(QStringLiteral("ARS Primera"), QStringLiteral("0099"),
                                         santoDomingo(2024, 3, 5), 1500, VisitType::emergency));
    EXPECT_EQ(invoice.memberId, QStringLiteral("0099"));
    EXPECT_EQ(invoice.serviceDate, santoDomingo(2024, 3, 5));
    EXPECT_EQ(invoice.visitType, VisitType::emergency);
    EXPECT_EQ(invoice.fieldProvenance,
              (QMap<Key, FieldProvenance>{{Key::insurer, FieldProvenance::doctorConfirmed},
                                          {Key::patientName, FieldProvenance::machineExtracted},
                                          {Key::memberId, FieldProvenance::doctorCorrected},
                                          {Key::serviceDate, FieldProvenance::doctorCorrected},
                                          {Key::amountClaimed, FieldProvenance::doctorConfirmed},
                                          {Key::visitType, FieldProvenance::doctorCorrected}}));
    EXPECT_EQ(invoice.status, InsuranceInvoiceStatus::processed);
    // Corrections are not a new review: the time of the original authorisation stays.
    EXPECT_EQ(invoice.reviewAuthorizedAt, before.reviewAuthorizedAt);
    EXPECT_EQ(invoice.patientName, before.patientName);
    EXPECT_EQ(invoice.linkedVisitId, before.linkedVisitId);
}

TEST(InsuranceInvoiceCorrections, RefuseWithoutChangingAnything)
{
    // The arguments here are acceptable, so it is the status that refuses them.
    InsuranceInvoice needsReview = readInvoice(InsuranceInvoiceStatus::needsReview);
    const InsuranceInvoice needsReviewBefore = needsReview;
    EXPECT_FALSE(needsReview.applyCorrections(QStringLiteral("X"), std::nullopt, santoDomingo(2024, 3, 5), 10,
                                              VisitType::consultation));
    EXPECT_EQ(needsReview, needsReviewBefore);

    InsuranceInvoice submitted = readInvoice(InsuranceInvoiceStatus::processed);
    // Two more reasons to refuse: a claim that has already been paid, and a processed invoice that
    // lost its patient link.
    submitted.submissionStatus = InsuranceClaimSubmissionStatus::paid;
    InsuranceInvoice unlinked = readInvoice(InsuranceInvoiceStatus::processed);
    unlinked.linkedPatientId.reset();
    // Taken by value, because the elements of the braced list are const and applyCorrections
    // changes its object.
    for (InsuranceInvoice invoice : {submitted, unlinked}) {
        const InsuranceInvoice before = invoice;
        EXPECT_FALSE(invoice.applyCorrections(QStringLiteral("X"), std::nullopt, santoDomingo(2024, 3, 5), 10,
                                              VisitType::consultation));
        EXPECT_EQ(invoice.fieldProvenance, before.fieldProvenance);
        EXPECT_EQ(invoice.insurer, before.insurer);
    }

    InsuranceInvoice ready = readInvoice(InsuranceInvoiceStatus::processed);
    const InsuranceInvoice readyBefore = ready;
    // The invoice is now acceptable and one argument is bad in each call: a blank insurer, no
    // service date, an amount of zero. The member id is passed as missing, so a partial write
    // would clear the stored one and fail the last check.
    EXPECT_FALSE(ready.applyCorrections(QStringLiteral("\n"), std::nullopt, santoDomingo(2024, 3, 5), 10,
                                        VisitType::consultation));
    EXPECT_FALSE(ready.applyCorrections(QStringLiteral("X"), std::nullopt, std::nullopt, 10, VisitType::consultation));
    EXPECT_FALSE(ready.applyCorrections(QStringLiteral("X"), std::nullopt, santoDomingo(2024, 3, 5), 0,
                                        VisitType::consultation));
    EXPECT_EQ(ready.fieldProvenance, readyBefore.fieldProvenance);
    EXPECT_EQ(ready.memberId, readyBefore.memberId);
}
