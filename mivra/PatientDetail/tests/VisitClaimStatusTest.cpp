#include "PatientDetail/VisitClaimStatus.h"
#include "PatientDetail/VisitPresentation.h"

#include <gtest/gtest.h>

namespace mivra {
namespace {

InsuranceInvoice generated(const QUuid &visit, int updatedMinute, int attachedMinute, double amount)
{
    InsuranceInvoice invoice;
    invoice.id = QUuid::createUuid();
    invoice.linkedVisitId = visit;
    invoice.formDataJSON = QStringLiteral("{}");
    invoice.amountClaimed = amount;
    invoice.updatedAt = QDateTime(QDate(2026, 3, 1), QTime(9, updatedMinute), Qt::UTC);
    invoice.attachedAt = QDateTime(QDate(2026, 3, 1), QTime(8, attachedMinute), Qt::UTC);
    return invoice;
}

// Invoices as the repository gives them: most recently attached first.
TEST(VisitClaimStatusTest, TheLatestUpdatedClaimWinsAndTiesGoToTheLastAttached)
{
    const QUuid visit = QUuid::createUuid();
    InsuranceInvoice plain = generated(visit, 50, 59, 1);
    plain.formDataJSON.reset();
    const QList<InsuranceInvoice> invoices{plain, generated(visit, 10, 30, 1500), generated(visit, 20, 10, 2500),
                                           generated(visit, 20, 5, 3500)};
    EXPECT_EQ(claimStatusOf(invoices)->amount, 2500);
    EXPECT_EQ(claimStatusesOf(invoices).value(visit).amount, 2500);
}

TEST(VisitClaimStatusTest, InvoicesWithoutClaimFormDataAreNoClaim)
{
    const QUuid visit = QUuid::createUuid();
    InsuranceInvoice plain = generated(visit, 1, 1, 100);
    plain.formDataJSON.reset();
    EXPECT_FALSE(claimStatusOf({plain}));
    EXPECT_TRUE(claimStatusesOf({plain}).isEmpty());

    InsuranceInvoice bare = generated(visit, 1, 1, 0);
    bare.amountClaimed.reset();
    const auto status = claimStatusOf({bare});
    ASSERT_TRUE(status) << "a generated claim without amount or insurer is still a claim";
    EXPECT_FALSE(status->amount);
    EXPECT_FALSE(status->insurer);
}

// Whether the visit's claim is finished: as the desk's attention shelf sees it, a form saved
// without a claimable amount, or sent back to review, waits for the doctor.
struct FinishedCase {
    const char *what;
    InsuranceInvoiceStatus status;
    std::optional<double> amount;
    std::optional<InsuranceClaimSubmissionStatus> submission;
    bool finished;
};

class VisitClaimFinishedTest : public testing::TestWithParam<FinishedCase> {};

TEST_P(VisitClaimFinishedTest, FollowsTheDesk)
{
    const FinishedCase &c = GetParam();
    const QUuid visit = QUuid::createUuid();
    InsuranceInvoice invoice = generated(visit, 1, 1, 0);
    invoice.linkedPatientId = QUuid::createUuid();
    invoice.insurer = QStringLiteral("Humano");
    invoice.serviceDate = invoice.attachedAt;
    invoice.visitType = VisitType::consultation;
    invoice.status = c.status;
    invoice.amountClaimed = c.amount;
    invoice.submissionStatus = c.submission;
    const auto status = claimStatusOf({invoice});
    ASSERT_TRUE(status) << c.what;
    EXPECT_EQ(status->finished, c.finished) << c.what;
    EXPECT_EQ(claimStatusesOf({invoice}).value(visit).finished, c.finished) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, VisitClaimFinishedTest,
    testing::Values(
        FinishedCase{"claimable", InsuranceInvoiceStatus::processed, 1500.0, std::nullopt, true},
        FinishedCase{"saved without an amount", InsuranceInvoiceStatus::processed, std::nullopt, std::nullopt, false},
        FinishedCase{"saved with a zero amount", InsuranceInvoiceStatus::processed, 0.0, std::nullopt, false},
        FinishedCase{"sent back to review", InsuranceInvoiceStatus::needsReview, 1500.0, std::nullopt, false},
        FinishedCase{"sent", InsuranceInvoiceStatus::processed, 1500.0, InsuranceClaimSubmissionStatus::sent, true},
        FinishedCase{"paid", InsuranceInvoiceStatus::needsReview, 1500.0, InsuranceClaimSubmissionStatus::paid, true}));

// Once the claim went into a claim report the card says where it stands, as the claims list does;
// a claim not yet sent shows its amount and insurer alone.
TEST(VisitClaimStatusTest, TheCardSaysWhereASentClaimStands)
{
    const QUuid visit = QUuid::createUuid();
    InsuranceInvoice claim = generated(visit, 1, 1, 1500);
    claim.insurer = QStringLiteral("SeNaSa");
    const QString unsent = VisitPresentation::claimAmount(*claimStatusOf({claim}));
    EXPECT_TRUE(unsent.endsWith(QStringLiteral("SeNaSa"))) << unsent.toStdString();
    for (const auto &[state, label] : {std::pair{InsuranceClaimSubmissionStatus::sent, "Sent"},
                                       std::pair{InsuranceClaimSubmissionStatus::rejected, "Rejected"},
                                       std::pair{InsuranceClaimSubmissionStatus::paid, "Paid"}}) {
        claim.submissionStatus = state;
        EXPECT_EQ(VisitPresentation::claimAmount(*claimStatusOf({claim})),
                  unsent + QStringLiteral(" · ") + QLatin1String(label));
    }
}

// A form saved before it could be claimed is a draft of the visit's claim: once a read invoice of
// the visit is confirmed, that invoice is the claim and the card no longer says "unfinished". An
// invoice still in review changes nothing.
TEST(VisitClaimStatusTest, AnUnfinishedFormGivesWayToTheVisitsConfirmedInvoice)
{
    const QUuid visit = QUuid::createUuid();
    InsuranceInvoice form = generated(visit, 1, 1, 0);
    form.amountClaimed.reset();
    form.status = InsuranceInvoiceStatus::processed;
    InsuranceInvoice read = generated(visit, 2, 2, 1500);
    read.formDataJSON.reset();
    read.linkedPatientId = QUuid::createUuid();
    read.insurer = QStringLiteral("Humano");
    read.serviceDate = read.attachedAt;
    read.visitType = VisitType::consultation;
    read.status = InsuranceInvoiceStatus::needsReview;

    ASSERT_TRUE(claimStatusOf({read, form}));
    EXPECT_FALSE(claimStatusOf({read, form})->finished) << "the invoice is still in review";
    EXPECT_FALSE(claimStatusesOf({read, form}).value(visit).finished);

    read.status = InsuranceInvoiceStatus::processed;
    read.reviewAuthorizedAt = read.attachedAt;
    ASSERT_TRUE(read.isProcessedAndClaimReady());
    EXPECT_FALSE(claimStatusOf({read, form}));
    EXPECT_FALSE(claimStatusesOf({read, form}).contains(visit));

    // A finished form stays the visit's generated claim beside the invoice.
    form.amountClaimed = 1500;
    form.linkedPatientId = read.linkedPatientId;
    form.insurer = read.insurer;
    form.serviceDate = read.serviceDate;
    form.visitType = read.visitType;
    ASSERT_TRUE(claimStatusOf({read, form}));
    EXPECT_TRUE(claimStatusOf({read, form})->finished);
}

} // namespace
} // namespace mivra
