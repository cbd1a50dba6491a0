/*
 * Checks which invoices wait on the attention shelf, with what kind, wording and order, and how
 * queued or running reads are listed and described. A table of cases edits a fresh fixture invoice
 * and compares its kind and labels with the expected ones. The ordering tests pass small unsorted
 * lists through SettlementDeskOrdering and compare ids, so filtering and sorting are checked
 * together. The closing tests build ProcessingClaim values by hand. No state passes from one test
 * to the next.
 */
#include "ClaimReports/SettlementDeskOrdering.h"
#include "InsuranceInvoiceFixtures.h"
#include "Infrastructure/QtPrinters.h"

#include <gtest/gtest.h>

using namespace mivra;
using mivra::testing::readInvoice;

namespace {

// Shifts the fixture's attachment time by whole minutes, so a smaller minute means an earlier
// upload and the expected order can be read off the calls. The fresh id matters because the list
// tests tell invoices apart by id alone.
InsuranceInvoice invoiceAt(InsuranceInvoiceStatus status, int minute)
{
    InsuranceInvoice invoice = readInvoice(status);
    invoice.id = QUuid::createUuid();
    invoice.attachedAt = invoice.attachedAt.addSecs(60 * minute);
    invoice.updatedAt = invoice.attachedAt;
    return invoice;
}

// The three noPatient edits differ in the name alone: a single space, an optional holding a null
// QString, and an empty optional.
enum class Change { none, submitted, savedForm, savedFormWithoutAmount, noVisit, noPatientBlankName, noPatientEmptyName, noPatientNoName };

// An empty kind says the invoice must stay off the shelf; the test then returns before it reads
// state and action.
struct KindCase {
    const char *name;
    InsuranceInvoiceStatus status;
    Change change;
    std::optional<ActionableClaimKind> kind;
    const char *state;
    const char *action;
};

} // namespace

class ShelfKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(ShelfKindTest, DecidesKindAndTexts)
{
    const KindCase &c = GetParam();
    InsuranceInvoice invoice = readInvoice(c.status);
    switch (c.change) {
    case Change::none:
        break;
    case Change::submitted:
        invoice.submissionStatus = InsuranceClaimSubmissionStatus::sent;
        break;
    case Change::savedForm:
        invoice.formDataJSON = QStringLiteral("{}");
        break;
    case Change::savedFormWithoutAmount:
        invoice.formDataJSON = QStringLiteral("{}");
        invoice.amountClaimed.reset();
        invoice.memberId.reset();
        break;
    case Change::noVisit:
        invoice.linkedVisitId.reset();
        break;
    case Change::noPatientBlankName:
    case Change::noPatientEmptyName:
    case Change::noPatientNoName:
        invoice.linkedPatientId.reset();
        invoice.linkedVisitId.reset();
        // The first two branches name the optional type so that std::nullopt can convert to it. A
        // null QString inside the optional is still a present value, unlike the last case.
        invoice.patientName = c.change == Change::noPatientBlankName ? std::optional<QString>(QStringLiteral(" "))
                            : c.change == Change::noPatientEmptyName ? std::optional<QString>(QString())
                                                                     : std::nullopt;
        break;
    }
    const std::optional<ActionableClaim> claim = ActionableClaim::fromInvoice(invoice);
    EXPECT_EQ(ActionableClaim::kindFor(invoice), c.kind);
    ASSERT_EQ(claim.has_value(), c.kind.has_value());
    if (!claim)
        return;
    EXPECT_EQ(claim->stateLabel(), QString::fromUtf8(c.state));
    EXPECT_EQ(claim->actionLabel(), QString::fromUtf8(c.action));
}

// The name field becomes the suffix of the test's name, so it must be unique and hold no spaces or
// punctuation. One space still counts as a patient name and gives needsReview, while an empty or
// absent name gives unlinkedPhoto.
INSTANTIATE_TEST_SUITE_P(
    Invoices, ShelfKindTest,
    ::testing::Values(
        KindCase{"SubmittedFailure", InsuranceInvoiceStatus::failed, Change::submitted, std::nullopt, "", ""},
        KindCase{"Pending", InsuranceInvoiceStatus::pending, Change::none, std::nullopt, "", ""},
        KindCase{"Processing", InsuranceInvoiceStatus::processing, Change::none, std::nullopt, "", ""},
        KindCase{"ClaimReady", InsuranceInvoiceStatus::processed, Change::none, std::nullopt, "", ""},
        KindCase{"SavedClaimForm", InsuranceInvoiceStatus::processed, Change::savedForm, std::nullopt, "", ""},
        // A claim form saved before it could be claimed waits on the shelf as what it is.
        KindCase{"SavedClaimFormWithoutAmount", InsuranceInvoiceStatus::processed, Change::savedFormWithoutAmount,
                 ActionableClaimKind::needsReview, "Unfinished claim form", "Finish claim form"},
        KindCase{"Failed", InsuranceInvoiceStatus::failed, Change::none, ActionableClaimKind::failedExtraction,
                 "Photo could not be read", "Try again"},
        KindCase{"ProcessedWithoutVisit", InsuranceInvoiceStatus::processed, Change::noVisit,
                 ActionableClaimKind::needsReview, "Visit required", "Choose visit"},
        KindCase{"ReviewWithBlankName", InsuranceInvoiceStatus::needsReview, Change::noPatientBlankName,
                 ActionableClaimKind::needsReview, "Visit required", "Choose visit"},
        KindCase{"ReviewWithEmptyName", InsuranceInvoiceStatus::needsReview, Change::noPatientEmptyName,
                 ActionableClaimKind::unlinkedPhoto, "Unlinked photo", "Choose visit"},
        KindCase{"ReviewWithoutName", InsuranceInvoiceStatus::needsReview, Change::noPatientNoName,
                 ActionableClaimKind::unlinkedPhoto, "Unlinked photo", "Choose visit"},
        KindCase{"ReviewLinked", InsuranceInvoiceStatus::needsReview, Change::none, ActionableClaimKind::needsReview,
                 "Needs review", "Review 1 field"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ActionableClaimTest, CountsTheFieldsNeedingReview)
{
    InsuranceInvoice invoice = readInvoice(InsuranceInvoiceStatus::needsReview);
    invoice.patientName = QString();
    // Confidences of 0.4 and 0.6 count as unsure and 0.95 does not, so the cut-off is held
    // somewhere between 0.6 and 0.95.
    invoice.fieldConfidence[InsuranceInvoiceFieldKey::amountClaimed] = 0.4;
    invoice.fieldConfidence[InsuranceInvoiceFieldKey::serviceDate] = 0.6;
    invoice.fieldConfidence[InsuranceInvoiceFieldKey::insurer] = 0.95;
    const ActionableClaim claim = *ActionableClaim::fromInvoice(invoice);
    // The empty patient name, the unsure date and the unsure amount; the sure insurer is fine.
    EXPECT_EQ(claim.attentionFieldCount, 3);
    EXPECT_EQ(claim.lowestConfidence, 0.4);
    EXPECT_FALSE(claim.patientName); // an empty name is absent
    EXPECT_EQ(claim.actionLabel(), QStringLiteral("Review 3 fields"));
}

TEST(SettlementDeskOrderingTest, ShelfByKindThenConfidenceThenUpload)
{
    // Upload minutes run against the wanted order: failed is at 30 and unlinked at 20, yet they
    // head the shelf because kind is compared first. Then 0.3 at minute 5 precedes 0.95 at minute
    // 1, and invoices without a confidence come last, the older first.
    InsuranceInvoice unsure = invoiceAt(InsuranceInvoiceStatus::needsReview, 5);
    unsure.fieldConfidence[InsuranceInvoiceFieldKey::visitType] = 0.3;
    InsuranceInvoice fairlySure = invoiceAt(InsuranceInvoiceStatus::needsReview, 1);
    // Read with confidence but empty: it needs review, and its confidence ranks it.
    fairlySure.visitType.reset();
    fairlySure.fieldConfidence[InsuranceInvoiceFieldKey::visitType] = 0.95;
    InsuranceInvoice noConfidenceOld = invoiceAt(InsuranceInvoiceStatus::needsReview, 0);
    InsuranceInvoice noConfidenceNew = invoiceAt(InsuranceInvoiceStatus::needsReview, 9);
    InsuranceInvoice unlinked = invoiceAt(InsuranceInvoiceStatus::needsReview, 20);
    unlinked.linkedPatientId.reset();
    unlinked.patientName.reset();
    const InsuranceInvoice failed = invoiceAt(InsuranceInvoiceStatus::failed, 30);

    QList<QUuid> order;
    // Seven invoices go in, out of order, and six come back: the processed one is ready to claim
    // and has no place on the shelf.
    for (const ActionableClaim &claim : SettlementDeskOrdering::actionableClaims(
             {noConfidenceNew, fairlySure, unlinked, unsure, failed, noConfidenceOld,
              invoiceAt(InsuranceInvoiceStatus::processed, 2)}))
        order.append(claim.id);
    EXPECT_EQ(order, (QList<QUuid>{failed.id, unlinked.id, unsure.id, fairlySure.id, noConfidenceOld.id,
                                   noConfidenceNew.id}));
}

// An unfinished claim form waits on the shelf until a read invoice of its visit is confirmed:
// that invoice is then the visit's claim, and the form is no longer asked for.
TEST(SettlementDeskOrderingTest, AnUnfinishedFormLeavesTheShelfOnceItsVisitsInvoiceIsConfirmed)
{
    InsuranceInvoice form = invoiceAt(InsuranceInvoiceStatus::processed, 1);
    form.formDataJSON = QStringLiteral("{}");
    form.amountClaimed.reset();
    InsuranceInvoice read = invoiceAt(InsuranceInvoiceStatus::needsReview, 2);
    read.linkedVisitId = form.linkedVisitId;
    // If the fixture had no visit, both links would be empty and the invoices would not share a
    // visit at all.
    ASSERT_TRUE(form.linkedVisitId);

    const auto shelved = [](const QList<InsuranceInvoice> &invoices) {
        QList<QUuid> ids;
        for (const ActionableClaim &claim : SettlementDeskOrdering::actionableClaims(invoices))
            ids.append(claim.id);
        return ids;
    };
    EXPECT_EQ(shelved({form, read}), (QList<QUuid>{form.id, read.id}));

    // Nothing but the status changes between the two checks, so the confirmation is what takes the
    // form off. The invoice itself leaves too, because it is now ready to claim.
    read.status = InsuranceInvoiceStatus::processed;
    ASSERT_TRUE(read.isProcessedAndClaimReady());
    EXPECT_TRUE(shelved({form, read}).isEmpty());

    // A copy of the form under another visit must stay: confirming an invoice settles the form of
    // its own visit, not this one.
    InsuranceInvoice otherVisit = form;
    otherVisit.id = QUuid::createUuid();
    otherVisit.linkedVisitId = QUuid::createUuid();
    EXPECT_EQ(shelved({form, read, otherVisit}), QList<QUuid>{otherVisit.id});
}

TEST(SettlementDeskOrderingTest, ProcessingListAndSummary)
{
    const InsuranceInvoice queuedOld = invoiceAt(InsuranceInvoiceStatus::pending, 0);
    const InsuranceInvoice queuedNew = invoiceAt(InsuranceInvoiceStatus::pending, 8);
    const InsuranceInvoice reading = invoiceAt(InsuranceInvoiceStatus::processing, 30);
    // The invoice being read was uploaded last, at minute 30, and is still expected first; the
    // queued ones follow by age, minute 0 before 8. The failed one is left out.
    const QList<InsuranceInvoice> invoices{queuedNew, invoiceAt(InsuranceInvoiceStatus::failed, 1), reading, queuedOld};

    const QList<ProcessingClaim> claims = SettlementDeskOrdering::processingClaims(invoices);
    ASSERT_EQ(claims.size(), 3);
    EXPECT_EQ(claims[0].id, reading.id);
    EXPECT_EQ(claims[1].id, queuedOld.id);
    EXPECT_EQ(claims[2].id, queuedNew.id);

    const ProcessingSummary summary = ProcessingSummary::fromInvoices(invoices);
    // One invoice is being read and two are queued; the time is the updatedAt of the one being
    // read. An empty list has no such time, and so no text.
    EXPECT_EQ(summary, (ProcessingSummary{1, 2, reading.updatedAt}));
    EXPECT_EQ(ProcessingSummary::fromInvoices({}), (ProcessingSummary{0, 0, std::nullopt}));
    EXPECT_FALSE(ProcessingSummary::fromInvoices({}).newestStartedText(reading.updatedAt));
    EXPECT_EQ(summary.newestStartedText(reading.updatedAt.addSecs(61)), QStringLiteral("about a minute"));
}

// With the first flag true the text stays Queued even when the second is false. With the first
// false, the second chooses between Paused and the request to connect an account. An invoice
// already being read keeps its text through a pause.
TEST(ProcessingClaimTest, StatusTextsFollowPauseAndAccounts)
{
    const ProcessingClaim queued{QUuid::createUuid(), std::nullopt, InsuranceInvoiceStatus::pending, {}};
    const ProcessingClaim reading{QUuid::createUuid(), std::nullopt, InsuranceInvoiceStatus::processing, {}};
    EXPECT_EQ(queued.statusText(), QStringLiteral("Queued"));
    EXPECT_EQ(queued.statusText(false, true), QStringLiteral("Paused"));
    EXPECT_EQ(queued.statusText(false, false), QStringLiteral("Reading paused — connect an account or try again."));
    EXPECT_EQ(queued.statusText(true, false), QStringLiteral("Queued"));
    EXPECT_TRUE(queued.isWaitingForResume(true));
    EXPECT_FALSE(queued.isBlockedWithoutAccount(false, true));
    EXPECT_EQ(reading.statusText(false, true), QStringLiteral("Reading invoice…"));
    EXPECT_FALSE(reading.isWaitingForResume(true));
}

// The offsets sit on both sides of the limits at 60 and 120 seconds. A moment before the start,
// such as -30 seconds, reads as just now. The fixed UTC start keeps the result independent of the
// machine's zone.
TEST(ProcessingClaimTest, CoarseElapsedTime)
{
    const QDateTime start = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    const ProcessingClaim claim{QUuid::createUuid(), std::nullopt, InsuranceInvoiceStatus::processing, start};
    const std::pair<qint64, const char *> cases[] = {
        {-30, "just now"}, {59, "just now"}, {60, "about a minute"}, {119, "about a minute"}, {120, "a few minutes"}};
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(claim.elapsedText(start.addSecs(seconds)), QString::fromUtf8(text)) << seconds;
}
