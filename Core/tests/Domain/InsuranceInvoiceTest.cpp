/*
 * Pins how InsuranceInvoice and its enums behave: exact text forms, equality and hashing, when
 * reading is finished, and the rules that decide claim readiness and fields to review. The invoice
 * tests start from readInvoice(status), change a few fields and check what the invoice then
 * reports. The "Complete" row shows that the unchanged needsReview fixture is claim ready with
 * nothing flagged, so the other rows measure only the effect of their own change. Changing the
 * fixture's values can therefore break many of these tests at once.
 */
#include "Domain/InsuranceInvoice.h"

#include "InsuranceInvoiceFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace mivra;
using mivra::testing::readInvoice;
using Key = InsuranceInvoiceFieldKey;

// Checks that fromText undoes toText for each case of E, and that near misses give no value. The
// texts must be non-empty and start with a lower-case letter: with an upper-case first letter the
// capitalised copy would equal the original, and the check that it is refused would fail.
template <typename E>
void expectExactTextsOnly()
{
    for (const E value : allCases<E>()) {
        const QString text = toText(value);
        EXPECT_EQ(fromText<E>(text), value) << text.toStdString();
        QString capitalised = text;
        capitalised[0] = capitalised.at(0).toUpper();
        EXPECT_EQ(fromText<E>(capitalised), std::nullopt) << capitalised.toStdString();
        // One trailing space is enough to be refused, which shows that fromText does not trim its
        // input.
        EXPECT_EQ(fromText<E>(text + QLatin1Char(' ')), std::nullopt);
    }
}

TEST(InsuranceInvoiceEnums, RoundTripTheirExactTextsInDeclarationOrder)
{
    expectExactTextsOnly<InsuranceInvoiceStatus>();
    expectExactTextsOnly<InsuranceClaimSubmissionStatus>();
    expectExactTextsOnly<InsuranceInvoiceFieldKey>();
    expectExactTextsOnly<FieldProvenance>();
    // Index 3 and last() tie the declaration order down, so inserting or moving a status before
    // needsReview fails here even if the texts stay the same.
    EXPECT_EQ(toText(allCases<InsuranceInvoiceStatus>().at(3)), QStringLiteral("needsReview"));
    EXPECT_EQ(toText(allCases<InsuranceClaimSubmissionStatus>().last()), QStringLiteral("paid"));
    // This order matters beyond the enum: the lists expected from fieldsNeedingReview() below
    // follow it, not the order in which fields were changed.
    EXPECT_EQ(allCases<Key>(), (QList<Key>{Key::insurer, Key::patientName, Key::memberId, Key::serviceDate,
                                           Key::amountClaimed, Key::visitType}));
    // decodeText throws for an unknown text, where fromText returns nullopt for the caller to
    // handle.
    EXPECT_THROW(decodeText<FieldProvenance>(QStringLiteral("doctor_confirmed")), DecodingError);
}

// One input text with the results expected from two parsers: the lenient one for extraction keys
// and the strict fromText for stored keys. An empty optional means that the parser must refuse the
// text.
struct ExtractionKeyCase
{
    const char *text;
    std::optional<Key> extraction;
    std::optional<Key> stored;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe the
// parameter. The quotes make leading and trailing blanks visible, as in " visit_type".
void PrintTo(const ExtractionKeyCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class InsuranceInvoiceExtractionKey : public ::testing::TestWithParam<ExtractionKeyCase>
{
};

// Runs both parsers on the same text. For "visit_type" the extraction parser must give
// Key::visitType while fromText gives nullopt, so snake case cannot pass as a stored key.
TEST_P(InsuranceInvoiceExtractionKey, AcceptsSnakeCaseOnlyFromTheReader)
{
    const QString text = QString::fromLatin1(GetParam().text);
    EXPECT_EQ(insuranceInvoiceFieldKeyFromExtractionKey(text), GetParam().extraction);
    EXPECT_EQ(fromText<Key>(text), GetParam().stored);
}

// "insurer" is a single word, so its snake-case and stored forms coincide and both parsers accept
// it. The refused rows show that the extra leniency stops at the exact snake-case spelling: other
// capitals, outer spaces, a dropped underscore and the empty text all give nullopt.
INSTANTIATE_TEST_SUITE_P(
    Keys, InsuranceInvoiceExtractionKey,
    ::testing::Values(ExtractionKeyCase{"visit_type", Key::visitType, std::nullopt},
                      ExtractionKeyCase{"visitType", Key::visitType, Key::visitType},
                      ExtractionKeyCase{"patient_name", Key::patientName, std::nullopt},
                      ExtractionKeyCase{"member_id", Key::memberId, std::nullopt},
                      ExtractionKeyCase{"service_date", Key::serviceDate, std::nullopt},
                      ExtractionKeyCase{"amount_claimed", Key::amountClaimed, std::nullopt},
                      ExtractionKeyCase{"insurer", Key::insurer, Key::insurer},
                      ExtractionKeyCase{"Visit_type", std::nullopt, std::nullopt},
                      ExtractionKeyCase{"VISIT_TYPE", std::nullopt, std::nullopt},
                      ExtractionKeyCase{" visit_type", std::nullopt, std::nullopt},
                      ExtractionKeyCase{"visit_type ", std::nullopt, std::nullopt},
                      ExtractionKeyCase{"visittype", std::nullopt, std::nullopt},
                      ExtractionKeyCase{"insurer_name", std::nullopt, std::nullopt},
                      ExtractionKeyCase{"", std::nullopt, std::nullopt}));

TEST(InsuranceInvoice, ComparesEveryFieldAndMapsByContent)
{
    const InsuranceInvoice base = readInvoice(InsuranceInvoiceStatus::processed);
    InsuranceInvoice a = base;
    InsuranceInvoice b = base;
    // The same two entries go into a and b in opposite orders, so equality and hash must depend on
    // the content of the map alone.
    a.fieldProvenance.insert(Key::memberId, FieldProvenance::doctorConfirmed);
    a.fieldProvenance.insert(Key::insurer, FieldProvenance::machineExtracted);
    b.fieldProvenance.insert(Key::insurer, FieldProvenance::machineExtracted);
    b.fieldProvenance.insert(Key::memberId, FieldProvenance::doctorConfirmed);
    EXPECT_EQ(a, b);
    // Equal invoices must hash alike under the same seed, or hashed containers would treat them as
    // different keys.
    EXPECT_EQ(qHash(a, 4), qHash(b, 4));

    // Starting again from base leaves the timestamp as the only difference; leftovers from the
    // step above would make the inequality prove nothing.
    b = base;
    b.updatedAt = base.updatedAt.addSecs(1);
    EXPECT_NE(base, b);
    a = base;
    b = base;
    // 0.91 against 0.9 shows that confidences are compared without a tolerance as wide as 0.01.
    a.fieldConfidence.insert(Key::memberId, 0.91);
    b.fieldConfidence.insert(Key::memberId, 0.9);
    EXPECT_NE(a, b);
    b = base;
    // This can only make a difference because the fixture has an insurerId set.
    b.insurerId.reset();
    EXPECT_NE(base, b);
}

TEST(InsuranceInvoice, ReadingIsFinishedOnceProcessedNeedsReviewOrFailed)
{
    // needsReview and failed count as finished too: the question is whether reading has ended, not
    // whether it went well.
    const std::map<InsuranceInvoiceStatus, bool> finished{
        {InsuranceInvoiceStatus::pending, false},  {InsuranceInvoiceStatus::processing, false},
        {InsuranceInvoiceStatus::processed, true}, {InsuranceInvoiceStatus::needsReview, true},
        {InsuranceInvoiceStatus::failed, true}};
    for (const auto &[status, expected] : finished)
        EXPECT_EQ(readInvoice(status).isReadingFinished(), expected) << toText(status).toStdString();
}

TEST(InsuranceInvoice, FormatsItsFileSizeInDecimalUnits)
{
    // In decimal units 1 MB is 1,000,000 bytes, not 1,048,576. The size itself comes from the
    // fixture, so this text has to be kept in step with it.
    EXPECT_EQ(readInvoice(InsuranceInvoiceStatus::processed).formattedFileSize(), QStringLiteral("1.3 MB"));
}

// Review rules

struct ClaimReadinessCase
{
    const char *name;
    // A plain function pointer, so the lambdas in the table must not capture anything; one with
    // captures would not convert.
    void (*change)(InsuranceInvoice &);
    bool claimReady;
    // Compared as a list, so the keys must be written in the enum's declaration order.
    QList<Key> needingReview;
};

void PrintTo(const ClaimReadinessCase &c, std::ostream *os)
{
    *os << c.name;
}

class InsuranceInvoiceReviewRules : public ::testing::TestWithParam<ClaimReadinessCase>
{
};

// Checks two answers that are independent of each other. A missing patient link blocks the claim
// but flags no field, while a memberId confidence of 0.69 flags the field but leaves the claim
// ready.
TEST_P(InsuranceInvoiceReviewRules, DecideClaimReadinessAndFieldsToReview)
{
    InsuranceInvoice invoice = readInvoice(InsuranceInvoiceStatus::needsReview);
    GetParam().change(invoice);
    EXPECT_EQ(invoice.isClaimReady(), GetParam().claimReady);
    EXPECT_EQ(invoice.fieldsNeedingReview(), GetParam().needingReview);
}

// A claim needs both links, a non-blank insurer, a finite amount above zero, a service date and a
// visit type. Confidence never blocks it in these rows. The threshold is inclusive: 0.7 passes and
// 0.69 is flagged. A NaN confidence is not flagged, which fits a "below 0.7" test because
// comparisons with NaN are false; rewriting that as "not at least 0.7" would flag it.
INSTANTIATE_TEST_SUITE_P(
    Invoices, InsuranceInvoiceReviewRules,
    ::testing::Values(
        ClaimReadinessCase{"Complete", [](InsuranceInvoice &) {}, true, {}},
        ClaimReadinessCase{"StatusAndCatalogueInsurerPlayNoPart",
                           [](InsuranceInvoice &i) {
                               // Readiness looks at neither the status nor the catalogue id, so
                               // even a failed invoice is ready when its data is complete.
                               i.status = InsuranceInvoiceStatus::failed;
                               i.insurerId.reset();
                           },
                           true, {}},
        ClaimReadinessCase{"NoPatientLink", [](InsuranceInvoice &i) { i.linkedPatientId.reset(); }, false, {}},
        ClaimReadinessCase{"NoVisitLink", [](InsuranceInvoice &i) { i.linkedVisitId.reset(); }, false, {}},
        ClaimReadinessCase{"BlankInsurer",
                           [](InsuranceInvoice &i) { i.insurer = QStringLiteral(" \t\n\u2028\u0085\u00a0"); }, false,
                           {Key::insurer}},
        ClaimReadinessCase{"InnerBlanksCount", [](InsuranceInvoice &i) { i.insurer = QStringLiteral(" A B "); }, true,
                           {}},
        ClaimReadinessCase{"ZeroAmount", [](InsuranceInvoice &i) { i.amountClaimed = 0; }, false, {Key::amountClaimed}},
        ClaimReadinessCase{"NegativeAmount", [](InsuranceInvoice &i) { i.amountClaimed = -10; }, false,
                           {Key::amountClaimed}},
        ClaimReadinessCase{"InfiniteAmount",
                           [](InsuranceInvoice &i) { i.amountClaimed = std::numeric_limits<double>::infinity(); },
                           false, {Key::amountClaimed}},
        ClaimReadinessCase{"NaNAmount", [](InsuranceInvoice &i) { i.amountClaimed = std::nan(""); }, false,
                           {Key::amountClaimed}},
        ClaimReadinessCase{"SmallestPositiveAmount",
                           [](InsuranceInvoice &i) { i.amountClaimed = std::numeric_limits<double>::denorm_min(); },
                           true, {}},
        ClaimReadinessCase{"MissingDateAndType",
                           [](InsuranceInvoice &i) {
                               i.serviceDate.reset();
                               i.visitType.reset();
                           },
                           false, {Key::serviceDate, Key::visitType}},
        ClaimReadinessCase{"MemberIdAtThreshold",
                           [](InsuranceInvoice &i) { i.fieldConfidence.insert(Key::memberId, 0.7); }, true, {}},
        ClaimReadinessCase{"MemberIdBelowThreshold",
                           [](InsuranceInvoice &i) { i.fieldConfidence.insert(Key::memberId, 0.69); }, true,
                           {Key::memberId}},
        ClaimReadinessCase{"ConfidenceNotANumber",
                           [](InsuranceInvoice &i) { i.fieldConfidence.insert(Key::memberId, std::nan("")); }, true,
                           {}},
        ClaimReadinessCase{"LowConfidenceConfirmedByDoctor",
                           [](InsuranceInvoice &i) {
                               // A doctor's confirmation outweighs a confidence of 0.2, so the
                               // field is no longer flagged.
                               i.fieldConfidence.insert(Key::serviceDate, 0.2);
                               i.fieldProvenance.insert(Key::serviceDate, FieldProvenance::doctorConfirmed);
                           },
                           true, {}},
        ClaimReadinessCase{"LowConfidenceMachineExtracted",
                           [](InsuranceInvoice &i) {
                               // The same 0.2 with machine provenance stays flagged: having a
                               // provenance entry is not enough, its value counts.
                               i.fieldConfidence.insert(Key::serviceDate, 0.2);
                               i.fieldProvenance.insert(Key::serviceDate, FieldProvenance::machineExtracted);
                           },
                           true, {Key::serviceDate}},
        ClaimReadinessCase{"EmptyOptionalFieldsUnvouched",
                           [](InsuranceInvoice &i) {
                               // An empty memberId and an absent patientName need review without
                               // blocking the claim. patientName comes first in the result
                               // although it is changed second.
                               i.memberId = QString();
                               i.patientName.reset();
                               i.fieldProvenance.insert(Key::memberId, FieldProvenance::machineExtracted);
                           },
                           true, {Key::patientName, Key::memberId}},
        ClaimReadinessCase{"EmptyOptionalFieldsConfirmed",
                           [](InsuranceInvoice &i) {
                               // Both doctorConfirmed and doctorCorrected vouch for a field left
                               // empty, so neither is flagged.
                               i.memberId = QString();
                               i.patientName.reset();
                               i.fieldProvenance.insert(Key::memberId, FieldProvenance::doctorConfirmed);
                               i.fieldProvenance.insert(Key::patientName, FieldProvenance::doctorCorrected);
                           },
                           true, {}},
        ClaimReadinessCase{"EmptyRequiredFieldConfirmed",
                           [](InsuranceInvoice &i) {
                               // Confirmation does not help a required field: without a visit type
                               // the claim stays blocked and the field flagged.
                               i.visitType.reset();
                               i.fieldProvenance.insert(Key::visitType, FieldProvenance::doctorConfirmed);
                           },
                           false, {Key::visitType}}));

TEST(InsuranceInvoiceReviewRules, LowestConfidenceCountsOnlyFlaggedFieldsWithAConfidence)
{
    InsuranceInvoice invoice = readInvoice(InsuranceInvoiceStatus::needsReview);
    EXPECT_EQ(invoice.lowestConfidenceNeedingReview(), std::nullopt);

    invoice.insurer.reset(); // flagged, but without a confidence
    EXPECT_EQ(invoice.lowestConfidenceNeedingReview(), std::nullopt);

    // patientName has the lowest value, 0.2, but is confirmed and so not flagged. The flagged
    // insurer has no confidence and is skipped. That leaves 0.4 and 0.6, and the answer is 0.4.
    invoice.fieldConfidence.insert(Key::serviceDate, 0.4);
    invoice.fieldConfidence.insert(Key::memberId, 0.6);
    invoice.fieldConfidence.insert(Key::patientName, 0.2);
    invoice.fieldProvenance.insert(Key::patientName, FieldProvenance::doctorConfirmed);
    EXPECT_EQ(invoice.fieldsNeedingReview(), (QList<Key>{Key::insurer, Key::memberId, Key::serviceDate}));
    EXPECT_EQ(invoice.lowestConfidenceNeedingReview(), 0.4);
}

TEST(InsuranceInvoiceReviewRules, ProcessedAndClaimReadyNeedsBoth)
{
    EXPECT_TRUE(readInvoice(InsuranceInvoiceStatus::processed).isProcessedAndClaimReady());
    EXPECT_FALSE(readInvoice(InsuranceInvoiceStatus::needsReview).isProcessedAndClaimReady());
    // Has the right status but lacks the visit link, the opposite half of the needsReview case
    // above.
    InsuranceInvoice unlinked = readInvoice(InsuranceInvoiceStatus::processed);
    unlinked.linkedVisitId.reset();
    EXPECT_FALSE(unlinked.isProcessedAndClaimReady());
}
