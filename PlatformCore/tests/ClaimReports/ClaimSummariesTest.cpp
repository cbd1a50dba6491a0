/*
 * Checks how invoices become claim lines, and how lines add up by date window, visit type and
 * month, with sent reports standing in for the months they cover. The helpers build lines and
 * reports from Santo Domingo wall-clock times held in UTC, and a calendar turns them back into
 * local days and months. Early tests go from invoice to ClaimLine; the summary tests start from
 * hand-made lines, so their totals do not depend on invoice rules. The zone tests at the end run
 * the month logic again under other calendars.
 */
#include "ClaimReports/ClaimCalendar.h"
#include "ClaimReports/ClaimSummaries.h"
#include "InsuranceInvoiceFixtures.h"
#include "Infrastructure/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace mivra;
using mivra::testing::readInvoice;
using mivra::testing::santoDomingo;

namespace {

const Calendar dominican(QTimeZone("America/Santo_Domingo"));

// Santo Domingo keeps UTC-4 all year, so at(2026, 3, 1) is 1 March 04:00 UTC. A calendar of
// another zone sees the same instant, perhaps on another day.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone("America/Santo_Domingo")).toUTC();
}

// The amount goes in as given, past the rounding to cents that ClaimLine::fromInvoice does.
ClaimLine line(const QString &insurer, double amount, const QDateTime &date, bool blocked = false,
               std::optional<VisitType> type = VisitType::consultation)
{
    ClaimLine l;
    l.id = QUuid::createUuid();
    l.insurer = insurer;
    l.visitType = type;
    l.amount = amount;
    l.serviceDate = date;
    l.isBlockedFromReporting = blocked;
    return l;
}

// Count and amount are free figures, not worked out from lines, so a test can tell a report's own
// total from a computed one. Reports of the same period get equal sentAt and updatedAt times.
ClaimReport report(const QString &insurer, const QDateTime &periodStart, qint64 count, double amount)
{
    ClaimReport r;
    r.id = QUuid::createUuid();
    r.insurer = insurer;
    r.periodStart = periodStart;
    r.claimCount = count;
    r.amountClaimed = amount;
    r.sentAt = periodStart.addDays(35);
    r.updatedAt = r.sentAt;
    return r;
}

} // namespace

struct LineStateCase {
    InsuranceInvoiceStatus status;
    bool linkedToVisit;
    bool blocked;
};

class ClaimLineStateTest : public ::testing::TestWithParam<LineStateCase> {};

TEST_P(ClaimLineStateTest, OnlyProcessedClaimReadyInvoicesAreOpen)
{
    InsuranceInvoice invoice = readInvoice(GetParam().status);
    // A processed invoice without a visit is not ready to claim, so its line is blocked; this
    // separates the first two rows of the table.
    if (!GetParam().linkedToVisit)
        invoice.linkedVisitId.reset();
    const ClaimLine claim = ClaimLine::fromInvoice(invoice);
    EXPECT_EQ(claim.isBlockedFromReporting, GetParam().blocked);
    // Every field is filled, so completeness never depends on the state.
    EXPECT_TRUE(claim.isComplete());
    EXPECT_EQ(claim.isReportable(), !GetParam().blocked);
}

INSTANTIATE_TEST_SUITE_P(States, ClaimLineStateTest,
                         ::testing::Values(LineStateCase{InsuranceInvoiceStatus::processed, true, false},
                                           LineStateCase{InsuranceInvoiceStatus::processed, false, true},
                                           LineStateCase{InsuranceInvoiceStatus::needsReview, true, true},
                                           LineStateCase{InsuranceInvoiceStatus::pending, true, true},
                                           LineStateCase{InsuranceInvoiceStatus::processing, true, true},
                                           LineStateCase{InsuranceInvoiceStatus::failed, true, true}));

TEST(ClaimLineTest, CopiesTheInvoiceAndFallsBackToTheAttachmentTime)
{
    InsuranceInvoice invoice = readInvoice(InsuranceInvoiceStatus::processed);
    invoice.insurer = QStringLiteral(" ARS Primera ");
    invoice.submissionStatus = InsuranceClaimSubmissionStatus::sent;
    ClaimLine claim = ClaimLine::fromInvoice(invoice);
    EXPECT_EQ(claim.id, invoice.id);
    EXPECT_EQ(claim.insurer, invoice.insurer); // untrimmed
    EXPECT_EQ(claim.serviceDate, *invoice.serviceDate);
    EXPECT_EQ(claim.submissionStatus, InsuranceClaimSubmissionStatus::sent);

    invoice.serviceDate.reset();
    // The line is a copy, so it has to be built again after the invoice changes. The fallback
    // gives a line without a service date a day to be counted on.
    claim = ClaimLine::fromInvoice(invoice);
    EXPECT_EQ(claim.serviceDate, invoice.attachedAt);
}

TEST(ClaimLineTest, AmountsRoundToTheCentOnceAndAddInCents)
{
    InsuranceInvoice invoice = readInvoice(InsuranceInvoiceStatus::processed);
    invoice.amountClaimed = 2.675; // below the half in binary, written with a 5
    EXPECT_EQ(ClaimLine::fromInvoice(invoice).amount, 2.68);
    // In binary this lies just below 1.005 and would round down to 1.00; the cent follows the
    // decimal digits as written, so 1.01 is expected.
    invoice.amountClaimed = 1.005;
    EXPECT_EQ(ClaimLine::fromInvoice(invoice).amount, 1.01);

    // Added as doubles, 0.1 and 0.2 give 0.30000000000000004 and the exact comparison would fail;
    // 10 and 20 cents give 30, which is 0.3.
    const QList<ClaimLine> lines{line(QStringLiteral("Humano"), 0.1, at(2026, 3, 2)),
                                 line(QStringLiteral("Humano"), 0.2, at(2026, 3, 3))};
    EXPECT_EQ(claimsTotal(lines), 0.3);
    EXPECT_EQ(categoryTotals(lines, QStringLiteral("Humano")).first().total, 0.3);
}

TEST(ClaimLineTest, IncompleteWithoutInsurerTypeOrUsableAmount)
{
    const ClaimLine complete = line(QStringLiteral("Humano"), 100, at(2026, 3, 1));
    ASSERT_TRUE(complete.isComplete());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Ordered comparisons with NaN are false, so a check like amount <= 0 would let it pass;
    // infinity is above zero and would pass as well.
    for (const double amount : {0.0, -5.0, inf, nan}) {
        ClaimLine l = complete;
        l.amount = amount;
        EXPECT_FALSE(l.isComplete()) << amount;
    }
    for (const std::optional<QString> &insurer : {std::optional<QString>(), std::optional<QString>(QString()),
                                                   std::optional<QString>(QStringLiteral(" \n\t"))}) {
        ClaimLine l = complete;
        l.insurer = insurer;
        EXPECT_FALSE(l.isComplete());
    }
    ClaimLine noType = complete;
    noType.visitType.reset();
    EXPECT_FALSE(noType.isComplete());
    ClaimLine noAmount = complete;
    noAmount.amount.reset();
    EXPECT_FALSE(noAmount.isComplete());
}

// The end of a range is the start of its last day, not its last moment: March runs to 31 March
// 00:00. ClaimWindowSummary::summarize takes in the whole end day, so the two fit together.
TEST(ClaimCalendarTest, MonthAndYearRanges)
{
    EXPECT_EQ(ClaimCalendar::monthRange(at(2026, 3, 15, 13), dominican), (DateRange{at(2026, 3, 1), at(2026, 3, 31)}));
    EXPECT_EQ(ClaimCalendar::monthRange(at(2024, 2, 10), dominican), (DateRange{at(2024, 2, 1), at(2024, 2, 29)}));
    EXPECT_EQ(ClaimCalendar::yearRange(at(2026, 7, 4), dominican), (DateRange{at(2026, 1, 1), at(2026, 12, 31)}));
}

struct IdentityCase {
    qint64 msecs;
    const char *text;
};

class PeriodIdentityTest : public ::testing::TestWithParam<IdentityCase> {};

// Whole seconds keep one digit after the point, and fractions drop trailing zeros: 500 ms gives
// .5. ClaimPeriodSummary::id() is expected to return the same text, so a change of format changes
// the row ids.
TEST_P(PeriodIdentityTest, ShortestExactSecondsWithAPoint)
{
    EXPECT_EQ(ClaimCalendar::periodIdentity(QStringLiteral("Humano"),
                                            QDateTime::fromMSecsSinceEpoch(GetParam().msecs, Qt::UTC)),
              QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Moments, PeriodIdentityTest,
                         ::testing::Values(IdentityCase{1772337600000, "Humano|1772337600.0"},
                                           IdentityCase{1772337600500, "Humano|1772337600.5"},
                                           IdentityCase{1772337600123, "Humano|1772337600.123"},
                                           IdentityCase{0, "Humano|0.0"},
                                           IdentityCase{-86400000, "Humano|-86400.0"}));

TEST(ClaimWindowTest, WholeDaysFromStartDayToEndDay)
{
    // The amounts double from line to line, so a total names the lines behind it: 700 is 100 + 200
    // + 400, while 1500 would mean that the 1 April line slipped in.
    const QList<ClaimLine> lines{
        line(QStringLiteral("Humano"), 100, at(2026, 3, 1, 0, 0)),   // first moment: in
        line(QStringLiteral("Humano"), 200, at(2026, 3, 31, 22, 0)), // in
        line(QStringLiteral("Humano"), 400, at(2026, 3, 31, 23, 59)), // in
        line(QStringLiteral("Humano"), 800, at(2026, 4, 1, 0, 0)),   // 86,400 s after the end day: out
        line(QStringLiteral("Humano"), 1600, at(2026, 2, 28, 23, 59)), // out
    };
    // The hours of the bounds do not count: a start at 15:00 still takes in the claim of 00:00
    // that day, and an end at 08:00 the one of 23:59.
    const ClaimWindowSummary summary =
        ClaimWindowSummary::summarize(lines, at(2026, 3, 1, 15), at(2026, 3, 31, 8), dominican);
    EXPECT_EQ(summary.completeClaims, lines.mid(0, 3));
    EXPECT_EQ(summary.grandTotal, 700);

    const ClaimWindowSummary reversed =
        ClaimWindowSummary::summarize(lines, at(2026, 3, 31), at(2026, 3, 1), dominican);
    EXPECT_TRUE(reversed.completeClaims.isEmpty());
    EXPECT_TRUE(reversed.insurerSummaries.isEmpty());
    EXPECT_EQ(reversed.grandTotal, 0);
}

TEST(ClaimWindowTest, GroupsBlockedAndCompleteClaimsByExactInsurerText)
{
    // Zero is not a usable amount, so this open line raises incompleteCount and adds nothing to
    // the total.
    ClaimLine incomplete = line(QStringLiteral("Senasa"), 0, at(2026, 3, 5));
    ClaimLine blockedNoInsurer = line(QString(), 50, at(2026, 3, 5), true);
    blockedNoInsurer.insurer.reset();
    const QList<ClaimLine> lines{
        line(QStringLiteral("Humano"), 300, at(2026, 3, 2)),
        line(QStringLiteral("Humano "), 500, at(2026, 3, 3)),
        line(QStringLiteral("Humano"), 300, at(2026, 3, 4)),
        incomplete,
        blockedNoInsurer,
        line(QString(), 50, at(2026, 3, 5), true),
        line(QStringLiteral("  "), 70, at(2026, 3, 6), true),
        line(QStringLiteral("Humano"), 90, at(2026, 3, 7), true),
    };
    const ClaimWindowSummary summary =
        ClaimWindowSummary::summarize(lines, at(2026, 3, 1), at(2026, 3, 31), dominican);

    // Some blocked lines lack an insurer as well, yet the count is 1: blocked lines are kept out
    // of it. The total is 300 + 500 + 300, without blocked amounts.
    EXPECT_EQ(summary.incompleteCount, 1);
    EXPECT_EQ(summary.grandTotal, 1100);
    EXPECT_EQ(summary.insurerSummaries,
              (QList<InsurerSummary>{{QStringLiteral("Humano"), 2, 600}, {QStringLiteral("Humano "), 1, 500}}));
    // Blocked lines with an absent or empty insurer get no group, but one made of spaces does, so
    // two keys remain.
    EXPECT_EQ(summary.blockedClaimsByInsurer.keys().size(), 2);
    EXPECT_EQ(summary.blockedClaimsByInsurer.value(QStringLiteral("  ")), QList<ClaimLine>{lines[6]});
    EXPECT_EQ(summary.blockedClaimsByInsurer.value(QStringLiteral("Humano")), QList<ClaimLine>{lines[7]});
}

TEST(CategoryTotalsTest, OneRowPerVisitTypeOrderedByEnglishTitle)
{
    const QList<ClaimLine> complete{
        line(QStringLiteral("Humano"), 3500, at(2026, 3, 2), false, VisitType::outpatientProcedure),
        line(QStringLiteral("Humano"), 1000, at(2026, 3, 3), false, VisitType::consultation),
        line(QStringLiteral("Humano"), 1500, at(2026, 3, 4), false, VisitType::consultation),
        line(QStringLiteral("Humano"), 2000, at(2026, 3, 5), false, VisitType::emergency),
        line(QStringLiteral("humano"), 9999, at(2026, 3, 6), false, VisitType::consultation),
    };
    // Rows follow the title, not the total: 3500 comes last. English is passed in so that the
    // order does not hang on the machine's language. The 9999 of the lower-case insurer must not
    // appear, as names match exactly.
    EXPECT_EQ(categoryTotals(complete, QStringLiteral("Humano"), QLocale(QLocale::English)),
              (QList<CategoryTotal>{{VisitType::consultation, 2, 2500},
                                    {VisitType::emergency, 1, 2000},
                                    {VisitType::outpatientProcedure, 1, 3500}}));
    EXPECT_TRUE(categoryTotals(complete, QStringLiteral("Senasa")).isEmpty());
}

TEST(ClaimPeriodSummaryTest, ReportsReplaceTheirMonthOrStandAlone)
{
    const QList<ClaimLine> lines{
        line(QStringLiteral("Humano"), 100, at(2026, 3, 2)),
        line(QStringLiteral("Humano"), 200, at(2026, 3, 30)),
        line(QStringLiteral("Humano"), 400, at(2026, 4, 2)),
        line(QStringLiteral("Humano"), 800, at(2026, 4, 3), true), // blocked: not reportable
        line(QStringLiteral("Senasa"), 50, at(2026, 4, 9)),
    };
    const ClaimReport march = report(QStringLiteral("Humano"), at(2026, 3, 1), 7, 7000);
    const ClaimReport olderMarch = report(QStringLiteral("Humano"), at(2026, 3, 1), 1, 1);
    const ClaimReport january = report(QStringLiteral("Humano"), at(2026, 1, 1), 3, 900);

    // Both March reports carry the same times, and the one later in the list is expected to win.
    // Its 7000 replaces the 300 of March's own lines. January has no lines, so its report makes a
    // row by itself.
    QList<ClaimPeriodSummary> rows = ClaimPeriodSummary::summaries(lines, {olderMarch, march, january}, dominican);
    // Sorting by id gives a fixed order to compare: the insurer comes first, and the seconds all
    // have ten digits here, so text order is date order.
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.id() < b.id(); });
    EXPECT_EQ(rows, (QList<ClaimPeriodSummary>{
                        {QStringLiteral("Humano"), at(2026, 1, 1), 3, 900, january},
                        {QStringLiteral("Humano"), at(2026, 3, 1), 7, 7000, march}, // the report's own figures
                        {QStringLiteral("Humano"), at(2026, 4, 1), 1, 400, std::nullopt},
                        {QStringLiteral("Senasa"), at(2026, 4, 1), 1, 50, std::nullopt},
                    }));
    EXPECT_EQ(rows[1].id(), ClaimCalendar::periodIdentity(QStringLiteral("Humano"), at(2026, 3, 1)));
}

class ZoneChangeTest : public ::testing::TestWithParam<const char *> {};

// A report made in Santo Domingo keeps standing for its month after the doctor's calendar moves to
// another zone: one row per month, never the computed row beside the report's.
TEST_P(ZoneChangeTest, AReportedMonthShowsOnce)
{
    const Calendar moved{QTimeZone(GetParam())};
    // This instant differs from the report's periodStart wherever the zone's offset does. In New
    // York the report's 04:00 UTC is still 28 February 23:00, so taking the month of periodStart
    // directly would land in February.
    const QDateTime marchHere = *ClaimCalendar::monthStart(at(2026, 3, 10), moved);
    const QList<ClaimLine> lines{line(QStringLiteral("Humano"), 100, at(2026, 3, 10)),
                                 line(QStringLiteral("Humano"), 300, at(2026, 2, 10))};
    const ClaimReport march = report(QStringLiteral("Humano"), at(2026, 3, 1), 1, 100);

    QList<ClaimPeriodSummary> rows = ClaimPeriodSummary::summaries(lines, {march}, moved);
    ASSERT_EQ(rows.size(), 2);
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.monthStart < b.monthStart; });
    EXPECT_FALSE(rows[0].report);
    EXPECT_EQ(rows[0].total, 300);
    EXPECT_EQ(rows[1].report, march);
    EXPECT_EQ(rows[1].monthStart, marchHere);
}

// A claim of 31 March 22:00 in Santo Domingo, sent in the March report, falls on 1 April in most
// zones east: it stays in March's report there, never a new April claim beside it.
TEST_P(ZoneChangeTest, ASentClaimStaysInItsReportsMonth)
{
    const Calendar moved{QTimeZone(GetParam())};
    const ClaimReport march = report(QStringLiteral("Humano"), at(2026, 3, 1), 1, 100);
    ClaimLine edge = line(QStringLiteral("Humano"), 100, at(2026, 3, 31, 22));
    // The link to the report holds the claim in March; its date alone would not, since 22:00 in
    // Santo Domingo is 04:00 on 1 April in Madrid.
    edge.claimReportId = march.id;
    edge.submissionStatus = InsuranceClaimSubmissionStatus::sent;
    const ClaimLine april = line(QStringLiteral("Humano"), 40, at(2026, 4, 10));

    const QList<ClaimPeriodSummary> rows = ClaimPeriodSummary::summaries({edge, april}, {march}, moved);
    // 100 from the report and 40 from April make 140; counting the sent claim again in April would
    // give 240.
    double inFlight = 0;
    for (const ClaimPeriodSummary &row : rows)
        inFlight += row.total;
    EXPECT_EQ(rows.size(), 2);
    EXPECT_EQ(inFlight, 140); // the edge claim counts once, in March's report

    const QDateTime marchHere = *ClaimCalendar::monthStart(at(2026, 3, 10), moved);
    const QDateTime aprilHere = *ClaimCalendar::monthStart(at(2026, 4, 10), moved);
    // The report is passed along so that a claim sent in it is placed by the report's month
    // instead of by its own date.
    const auto windowOf = [&](const QDateTime &start) {
        const DateRange month = ClaimCalendar::monthRange(start, moved);
        return ClaimWindowSummary::summarize({edge, april}, month.start, month.end, moved, {march});
    };
    ASSERT_EQ(windowOf(marchHere).completeClaims.size(), 1);
    EXPECT_EQ(windowOf(marchHere).completeClaims.first().id, edge.id);
    ASSERT_EQ(windowOf(aprilHere).completeClaims.size(), 1);
    EXPECT_EQ(windowOf(aprilHere).completeClaims.first().id, april.id);
}

// Offsets run from UTC-11 to UTC+14, so one instant can fall on either side of a month's edge;
// Santo Domingo itself is the case where nothing moves.
INSTANTIATE_TEST_SUITE_P(Zones, ZoneChangeTest,
                         ::testing::Values("America/New_York", "Europe/Madrid", "Pacific/Kiritimati",
                                           "Pacific/Pago_Pago", "America/Santo_Domingo"));
