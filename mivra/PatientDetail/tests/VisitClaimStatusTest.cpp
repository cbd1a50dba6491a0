#include "PatientDetail/VisitClaimStatus.h"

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

} // namespace
} // namespace mivra
