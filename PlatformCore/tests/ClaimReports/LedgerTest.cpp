/*
 * Tests how a month's claims, with their report if there is one, become a ledger row with a
 * bucket, a next action and a sort date. LedgerRow::fromSummary builds the rows from a summary and
 * a fixed present, so what is overdue does not depend on the day of the run. The money totals and
 * the ordering take finished rows and rely on the bucket chosen there.
 */
#include "ClaimReports/Ledger.h"
#include "ClaimReports/SettlementDeskOrdering.h"
#include "Infrastructure/QtPrinters.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

const QDateTime ledgerNow = QDateTime(QDate(2026, 5, 20), QTime(12, 0), Qt::UTC);
const QDateTime march = QDateTime(QDate(2026, 3, 1), QTime(4, 0), Qt::UTC);

// A month of 4 claims worth 4000; without a report it stands for one not sent yet.
ClaimPeriodSummary summary(std::optional<ClaimReport> ledgerReport = std::nullopt, const QString &insurer = QStringLiteral("Humano"),
                           const QDateTime &monthStart = march)
{
    return {insurer, monthStart, 4, 4000, std::move(ledgerReport)};
}

// Repeats the summary's 4 claims and 4000, so what is outstanding depends on paid alone. The
// sending time of 5 April is what a row sorts by when due is empty.
ClaimReport ledgerReport(ClaimReportStatus status, std::optional<QDateTime> due, std::optional<double> paid = std::nullopt)
{
    ClaimReport r;
    r.id = QUuid::createUuid();
    r.insurer = QStringLiteral("Humano");
    r.periodStart = march;
    r.status = status;
    r.claimCount = 4;
    r.amountClaimed = 4000;
    r.amountPaid = paid;
    r.dueDate = due;
    r.sentAt = QDateTime(QDate(2026, 4, 5), QTime(15, 0), Qt::UTC);
    r.updatedAt = r.sentAt;
    return r;
}

} // namespace

struct BucketCase {
    const char *name;
    ClaimReportStatus status;
    // Counted from ledgerNow: 0 is due at this very instant, a negative number is past due, and no
    // value means a report without a due date.
    std::optional<qint64> dueSecondsFromNow;
    LedgerBucket bucket;
    LedgerNextAction action;
};

class LedgerBucketTest : public ::testing::TestWithParam<BucketCase> {};

TEST_P(LedgerBucketTest, StatusAndDueInstantDecide)
{
    const BucketCase &c = GetParam();
    std::optional<QDateTime> due;
    if (c.dueSecondsFromNow)
        due = ledgerNow.addSecs(*c.dueSecondsFromNow);
    // The same 1000 is paid whatever the status, so the bucket is seen to follow status and due
    // time, not the amount.
    const ClaimReport stored = ledgerReport(c.status, due, 1000);
    const LedgerRow row = LedgerRow::fromSummary(summary(stored), ledgerNow);
    EXPECT_EQ(row.bucket, c.bucket);
    EXPECT_EQ(row.nextAction, c.action);
    EXPECT_EQ(row.sortDate, due.value_or(stored.sentAt));
    EXPECT_EQ(row.paid, 1000);
    EXPECT_EQ(row.report, stored);
}

// Due exactly now is still awaiting; one second earlier is overdue. A past due date matters for
// sent and partly paid reports, while a rejected one stays in awaiting and a paid one in paid. The
// action follows the status alone. The lambda puts the names into the test names, so they may hold
// letters, digits and underscores but no spaces.
INSTANTIATE_TEST_SUITE_P(
    Reports, LedgerBucketTest,
    ::testing::Values(
        BucketCase{"SentDueNow", ClaimReportStatus::sent, 0, LedgerBucket::awaitingPayment, LedgerNextAction::recordPayment},
        BucketCase{"SentDueOneSecondAgo", ClaimReportStatus::sent, -1, LedgerBucket::overdue, LedgerNextAction::recordPayment},
        BucketCase{"SentWithoutDueDate", ClaimReportStatus::sent, std::nullopt, LedgerBucket::awaitingPayment,
                   LedgerNextAction::recordPayment},
        BucketCase{"PartlyPaidOverdue", ClaimReportStatus::partiallyPaid, -86400, LedgerBucket::overdue,
                   LedgerNextAction::reviewDifference},
        BucketCase{"PartlyPaidDueLater", ClaimReportStatus::partiallyPaid, 86400, LedgerBucket::awaitingPayment,
                   LedgerNextAction::reviewDifference},
        BucketCase{"RejectedPastDue", ClaimReportStatus::rejected, -86400, LedgerBucket::awaitingPayment,
                   LedgerNextAction::reviewDifference},
        BucketCase{"PaidPastDue", ClaimReportStatus::paid, -86400, LedgerBucket::paid, LedgerNextAction::paid}),
    [](const auto &info) { return std::string(info.param.name); });

// Without a report there is no due date, so even a month from 2019 is not overdue, and it sorts by
// its own start.
TEST(LedgerRowTest, AMonthWithoutReportIsReadyToSendHoweverOld)
{
    const QDateTime longAgo = QDateTime(QDate(2019, 1, 1), QTime(4, 0), Qt::UTC);
    const ClaimPeriodSummary old = summary(std::nullopt, QStringLiteral("Humano"), longAgo);
    const LedgerRow row = LedgerRow::fromSummary(old, ledgerNow);
    EXPECT_EQ(row.bucket, LedgerBucket::readyToSend);
    EXPECT_EQ(row.nextAction, LedgerNextAction::reviewAndSend);
    EXPECT_EQ(row.sortDate, longAgo);
    EXPECT_EQ(row.claimed, 4000);
    EXPECT_FALSE(row.paid);
    EXPECT_EQ(row.id(), old.id());
}

TEST(LedgerRowTest, NextActionTitles)
{
    EXPECT_EQ(title(LedgerNextAction::reviewAndSend), QStringLiteral("Review & send"));
    EXPECT_EQ(title(LedgerNextAction::paid), QStringLiteral("Paid"));
    EXPECT_EQ(ledgerBucketFromRawValue(3), LedgerBucket::paid);
    EXPECT_FALSE(ledgerBucketFromRawValue(4));
    EXPECT_FALSE(ledgerBucketFromRawValue(-1));
}

// Outstanding is claimed less paid, with no floor at zero: the awaiting rows give 2500 and -500,
// together 2000. A paid report counts as settled even if 100 of 4000 came in.
TEST(MoneyInFlightTest, SumsOutstandingPerBucketAndLetsOverpaymentGoNegative)
{
    EXPECT_EQ(MoneyInFlightTotals::fromRows({}), (MoneyInFlightTotals{0, 0, 0}));

    const QList<LedgerRow> rows{
        LedgerRow::fromSummary(summary(), ledgerNow),                                                        // ready: 4000
        LedgerRow::fromSummary(summary(ledgerReport(ClaimReportStatus::sent, ledgerNow.addDays(3), 1500)), ledgerNow),    // awaiting: 2500
        LedgerRow::fromSummary(summary(ledgerReport(ClaimReportStatus::rejected, std::nullopt, 4500)), ledgerNow),  // awaiting: -500
        LedgerRow::fromSummary(summary(ledgerReport(ClaimReportStatus::sent, ledgerNow.addDays(-3))), ledgerNow),         // overdue: 4000
        LedgerRow::fromSummary(summary(ledgerReport(ClaimReportStatus::paid, ledgerNow.addDays(-3), 100)), ledgerNow),    // nothing
    };
    EXPECT_EQ(MoneyInFlightTotals::fromRows(rows), (MoneyInFlightTotals{4000, 2000, 4000}));
}

// The data rules out simpler orders. paidEarly has insurer A and a date none of the others
// precedes, yet comes last; readyEarly (C) goes before readyLate (B), against the alphabet.
TEST(LedgerOrderTest, BucketsNeverInterleaveAndDatesOrderWithinThem)
{
    const QDateTime early = QDateTime(QDate(2025, 1, 1), QTime(4, 0), Qt::UTC);
    const LedgerRow paidEarly =
        LedgerRow::fromSummary(summary(ledgerReport(ClaimReportStatus::paid, early), QStringLiteral("A")), ledgerNow);
    const LedgerRow awaiting = LedgerRow::fromSummary(summary(ledgerReport(ClaimReportStatus::sent, ledgerNow.addDays(9))), ledgerNow);
    const LedgerRow readyLate = LedgerRow::fromSummary(summary(std::nullopt, QStringLiteral("B"), ledgerNow), ledgerNow);
    const LedgerRow readyEarly = LedgerRow::fromSummary(summary(std::nullopt, QStringLiteral("C"), early), ledgerNow);
    const LedgerRow overdueRecent = LedgerRow::fromSummary(summary(ledgerReport(ClaimReportStatus::sent, ledgerNow.addDays(-1))), ledgerNow);
    // Due on 21 March, against 19 May for the row above. readyEarly dates from January 2025 and
    // still follows both, because the bucket decides before the date.
    const LedgerRow overdueLong = LedgerRow::fromSummary(summary(ledgerReport(ClaimReportStatus::sent, ledgerNow.addDays(-60))), ledgerNow);

    QList<LedgerRow> rows{paidEarly, awaiting, readyLate, overdueRecent, readyEarly, overdueLong};
    SettlementDeskOrdering::sortLedgerRows(rows);
    EXPECT_EQ(rows, (QList<LedgerRow>{overdueLong, overdueRecent, readyEarly, readyLate, awaiting, paidEarly}));
}
