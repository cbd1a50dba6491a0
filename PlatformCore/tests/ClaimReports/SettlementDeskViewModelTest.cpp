/*
 * Drives the settlement desk view model with stored invoices and reports and with a clock that the
 * tests can move. The fixture gives the model both repositories and a callback that reads its
 * clock member, so a new time changes what counts as overdue. Stored rows reach the model through
 * a settled load() or through observation, and the tests then read back ledger rows, rail totals,
 * claim lists and selection. One test replaces the invoice repository with a mock that throws.
 */
#include "ClaimReports/SettlementDeskViewModel.h"
#include "Files/RepositoryMocks.h"
#include "Infrastructure/QtPrinters.h"
#include "ViewModelTestSupport.h"
#include "Waiting.h"

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

// Santo Domingo keeps UTC-4 all year, so no test month crosses a clock change.
const QTimeZone deskZone("America/Santo_Domingo");
const QString humanoInsurer = QStringLiteral("Humano");

// Gives a local time of 2026 as UTC: deskLocal(9, 1) is 2026-09-01 04:00 UTC, the instant at which
// September starts at the desk.
QDateTime deskLocal(int month, int day, int hour = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0), deskZone).toUTC();
}

class SettlementDeskViewModelTest : public ClaimsRepositoryTest
{
protected:
    // This is 08:00 at the desk. A due date of 1 September has passed and one of 20 September has
    // not.
    QDateTime clock = QDateTime(QDate(2026, 9, 15), QTime(12, 0), Qt::UTC);
    std::unique_ptr<SettlementDeskViewModel> model;

    void SetUp() override
    {
        // The base SetUp creates the invoices and reports that the model is built with, so it runs
        // first. The callback captures the fixture and not a copy of the time, so later
        // assignments to clock reach the model.
        ClaimsRepositoryTest::SetUp();
        model = std::make_unique<SettlementDeskViewModel>(invoices, reports, [this] { return clock; });
    }

    // September ready to send; July sent and overdue; August paid; August sent, due on the 20th.
    void arrangeLedger()
    {
        addInvoice(1500, deskLocal(9, 3));
        addReport(humanoInsurer, deskLocal(7, 1), ClaimReportStatus::sent, deskLocal(9, 1), 2000, 500);
        addReport(QStringLiteral("Senasa"), deskLocal(8, 1), ClaimReportStatus::paid, deskLocal(9, 10), 900, 900);
        addReport(humanoInsurer, deskLocal(8, 1), ClaimReportStatus::sent, deskLocal(9, 20), 700);
    }

    // Turns rows into texts such as "Humano 7", insurer and month number, in their given order, so
    // one comparison checks both content and sorting.
    QList<QString> ids(const QList<LedgerRow> &rows)
    {
        QList<QString> result;
        for (const LedgerRow &row : rows)
            result.append(row.insurer + QLatin1Char(' ') + QString::number(Calendar(deskZone).dayOf(row.periodStart).month()));
        return result;
    }
};

TEST_F(SettlementDeskViewModelTest, StartsOnTheCurrentMonthLoadingAndEmpty)
{
    // Nothing has been loaded, so the month comes from the clock alone.
    EXPECT_EQ(model->selectedMonth(), deskLocal(9, 1));
    EXPECT_TRUE(model->isLoading());
    EXPECT_TRUE(model->allLedgerRows().isEmpty());
    EXPECT_EQ(model->railTotals(), (MoneyInFlightTotals{0, 0, 0}));
}

TEST_F(SettlementDeskViewModelTest, LoadBuildsShelfLedgerAndRail)
{
    arrangeLedger();
    // Neither invoice is claim-ready: one ends in the actionable list, the other in the processing
    // queue, and their amounts stay out of the rail totals.
    addInvoice(300, deskLocal(9, 5), humanoInsurer, InsuranceInvoiceStatus::needsReview);
    addInvoice(300, deskLocal(9, 6), humanoInsurer, InsuranceInvoiceStatus::pending);

    settle(model->load());
    EXPECT_FALSE(model->isLoading());
    EXPECT_TRUE(model->errorMessage().isEmpty());
    EXPECT_EQ(model->actionableClaims().size(), 1);
    EXPECT_EQ(model->processingClaims().size(), 1);
    EXPECT_EQ(model->processingSummary().queuedCount, 1);
    // Rows are grouped by state and not by month: overdue, ready to send, awaiting payment, then
    // paid.
    EXPECT_EQ(ids(model->allLedgerRows()), (QList<QString>{"Humano 7", "Humano 9", "Humano 8", "Senasa 8"}));
    EXPECT_EQ(ids(model->ledgerMainRows()), QList<QString>{"Humano 9"});
    EXPECT_EQ(ids(model->ledgerAwaitingEarlierRows()), (QList<QString>{"Humano 7", "Humano 8"}));
    // The order is ready to send, awaiting payment, overdue. A part payment is taken off, so July
    // counts 2000 - 500 = 1500.
    EXPECT_EQ(model->railTotals(), (MoneyInFlightTotals{1500, 700, 1500}));
    EXPECT_EQ(ids({*model->firstLedgerRow(LedgerBucket::overdue)}), QList<QString>{"Humano 7"});

    // An earlier month selected: its unpaid row is listed in both lists; the rail stays.
    model->setSelectedMonth(deskLocal(7, 1));
    EXPECT_EQ(ids(model->ledgerMainRows()), QList<QString>{"Humano 7"});
    EXPECT_EQ(ids(model->ledgerAwaitingEarlierRows()), (QList<QString>{"Humano 7", "Humano 8"}));
    EXPECT_EQ(model->railTotals(), (MoneyInFlightTotals{1500, 700, 1500}));
}

// A year of a real practice: the 18 insurers, each with claims every month. Months before
// January were sent (every third paid), January to September wait to be sent. Each month of the
// ledger holds one row per insurer with that month's own count and total, to the cent.
TEST_F(SettlementDeskViewModelTest, AYearOfEighteenInsurersKeepsEveryMonthsRowsAndTotals)
{
    // Twelve consecutive months never repeat a month number, so the key needs no year.
    QHash<QString, qint64> expectedCents; // "insurer month" → cents
    QHash<QString, qint64> expectedCounts;
    qint64 readyCents = 0, awaitingCents = 0, overdueCents = 0;
    int claims = 0;
    const QList<Insurer> insurers = allCases<Insurer>();
    ASSERT_EQ(insurers.size(), 18);
    for (int monthsBack = 11; monthsBack >= 0; --monthsBack) {
        // Runs from October 2025 to September 2026: three months of 2025 and nine of 2026.
        const QDate first = QDate(2026, 9, 1).addMonths(-monthsBack);
        const QDateTime monthStart = QDateTime(first, QTime(0, 0), deskZone).toUTC();
        for (qsizetype i = 0; i < insurers.size(); ++i) {
            const QString insurer = displayName(insurers[i]);
            const QString key = insurer + QLatin1Char(' ') + QString::number(first.month());
            // Gives 2, 3 or 4 claims. In each month the 18 insurers split into six of each, so a
            // month has 6 * (2 + 3 + 4) = 54 claims and the year 648.
            const int count = 2 + int((i + monthsBack) % 3);
            qint64 cents = 0;
            for (int c = 0; c < count; ++c) {
                const qint64 amount = 150000 + 1999 * (c + 1) + 7 * i; // RD$ 1,519.99 and up, odd cents
                cents += amount;
                // The latest service day is the 1st plus 3 * 7 + 4 = 25 days, the 26th, so no
                // claim slips into the next month.
                if (first.year() == 2026)
                    addInvoice(double(amount) / 100, QDateTime(first.addDays(c * 7 + int(i % 5)), QTime(10, 0), deskZone).toUTC(),
                               insurer);
                ++claims;
            }
            expectedCounts.insert(key, count);
            expectedCents.insert(key, cents);
            if (first.year() == 2026) {
                readyCents += cents;
                continue;
            }
            // Sent in the month after, due 30 days later: overdue by now unless paid.
            const bool paid = i % 3 == 0;
            // Six of the 18 insurers are paid, which leaves 12 overdue rows in each month of 2025.
            // The latest due date, 62 days after 1 December, is 1 February 2026 and long past by
            // September.
            ClaimReport report = addReport(insurer, monthStart, paid ? ClaimReportStatus::paid : ClaimReportStatus::sent,
                                           monthStart.addDays(62), double(cents) / 100,
                                           paid ? std::optional<double>(double(cents) / 100) : std::nullopt);
            // addReport stores a count of one, so the month's own count is written afterwards.
            report.claimCount = count;
            reports->update(report);
            if (!paid)
                overdueCents += cents;
        }
    }
    // 18 insurers over 12 months, two to four claims each a month.
    ASSERT_EQ(claims, 648);

    settle(model->load());
    EXPECT_EQ(model->allLedgerRows().size(), 12 * 18);
    for (int monthsBack = 11; monthsBack >= 0; --monthsBack) {
        const QDate first = QDate(2026, 9, 1).addMonths(-monthsBack);
        model->setSelectedMonth(QDateTime(first, QTime(0, 0), deskZone).toUTC());
        const QList<LedgerRow> rows = model->ledgerMainRows();
        EXPECT_EQ(rows.size(), 18) << first.toString(Qt::ISODate).toStdString();
        for (const LedgerRow &row : rows) {
            const QString key = row.insurer + QLatin1Char(' ') + QString::number(first.month());
            EXPECT_EQ(row.claimCount, expectedCounts.value(key)) << key.toStdString();
            // Amounts are doubles here; rounding to cents removes the binary fraction error before
            // an exact comparison.
            EXPECT_EQ(qRound64(row.claimed * 100), expectedCents.value(key)) << key.toStdString();
            EXPECT_EQ(row.bucket, first.year() == 2026 ? LedgerBucket::readyToSend
                                  : row.report->status == ClaimReportStatus::paid ? LedgerBucket::paid
                                                                                  : LedgerBucket::overdue)
                << key.toStdString();
        }
    }
    // Earlier months' unpaid rows: the sent, unpaid ones and the unsent months of this year.
    EXPECT_EQ(model->ledgerAwaitingEarlierRows().size(), 3 * 12 + 8 * 18);
    // awaitingCents is still 0, because each unpaid report in this test is past its due date.
    const MoneyInFlightTotals rail = model->railTotals();
    EXPECT_EQ(qRound64(rail.readyToSend * 100), readyCents);
    EXPECT_EQ(qRound64(rail.awaitingPayment * 100), awaitingCents);
    EXPECT_EQ(qRound64(rail.overdue * 100), overdueCents);
}

TEST_F(SettlementDeskViewModelTest, SelectingTheSameMonthRefreshesOverdueStatesQuietly)
{
    arrangeLedger();
    settle(model->load());
    int monthChanges = 0;
    QObject::connect(model.get(), &SettlementDeskViewModel::selectedMonthChanged, [&] { ++monthChanges; });

    // The August report was due on the 20th, so its 700 moves from awaiting to overdue: 1500 + 700
    // = 2200. The test does not load again; setting the same month has to be enough.
    clock = deskLocal(9, 21);
    model->setSelectedMonth(model->selectedMonth());
    EXPECT_EQ(monthChanges, 0);
    EXPECT_EQ(model->railTotals(), (MoneyInFlightTotals{1500, 0, 2200}));
    EXPECT_FALSE(model->firstLedgerRow(LedgerBucket::awaitingPayment));
}

TEST_F(SettlementDeskViewModelTest, RevealKeepsListedEarlierMonthsAndSwitchesToOthers)
{
    arrangeLedger();
    settle(model->load());
    // The rows are copied out, because focusing a row can change the month and with it the lists.
    const LedgerRow july = *model->firstLedgerRow(LedgerBucket::overdue);
    const LedgerRow paidAugust = *model->firstLedgerRow(LedgerBucket::paid);

    model->focusLedgerRow(july);
    EXPECT_EQ(model->selectedMonth(), deskLocal(9, 1));
    EXPECT_EQ(model->selectedLedgerRowID(), july.id());
    EXPECT_TRUE(model->isProgrammaticSelection());

    model->setIsProgrammaticSelection(false); // the ledger screen took the change
    // A paid row is not among the earlier unpaid ones, so the month has to move to August to show
    // it.
    model->focusLedgerRow(paidAugust);
    EXPECT_EQ(model->selectedMonth(), deskLocal(8, 1));
    EXPECT_EQ(model->selectedLedgerRowID(), paidAugust.id());
    EXPECT_TRUE(model->isProgrammaticSelection());

    // Focusing the selected row again changes no selection, so the flag, true just before, must
    // end false.
    model->focusLedgerRow(paidAugust);
    EXPECT_EQ(model->selectedLedgerRowID(), paidAugust.id());
    EXPECT_FALSE(model->isProgrammaticSelection());
}

TEST_F(SettlementDeskViewModelTest, AFailedInvoiceFetchShowsItsErrorAndKeepsTheReports)
{
    arrangeLedger();
    auto failing = std::make_shared<::testing::NiceMock<MockInsuranceInvoiceRepository>>();
    ON_CALL(*failing, fetchAll()).WillByDefault(::testing::Throw(std::runtime_error("disk I/O error")));
    SettlementDeskViewModel failingModel(failing, reports, [this] { return clock; });

    settle(failingModel.load());
    EXPECT_EQ(failingModel.errorMessage(), QStringLiteral("disk I/O error"));
    // The September row is absent, since it would come from the stored invoice, which this model
    // does not read.
    EXPECT_EQ(failingModel.reports().size(), 3);
    EXPECT_EQ(failingModel.allLedgerRows().size(), 3);
    EXPECT_FALSE(failingModel.isLoading());

    // The newer ON_CALL takes precedence over the throwing one, so the second load succeeds and
    // has to clear the old message.
    ON_CALL(*failing, fetchAll()).WillByDefault(::testing::Return(QList<InsuranceInvoice>()));
    settle(failingModel.load());
    EXPECT_TRUE(failingModel.errorMessage().isEmpty());
}

TEST_F(SettlementDeskViewModelTest, ObservationFollowsStoredChanges)
{
    model->observe();
    ASSERT_TRUE(waitUntil([&] { return !model->isLoading(); }));

    addInvoice(1500, deskLocal(9, 3));
    ASSERT_TRUE(waitUntil([&] { return model->ledgerMainRows().size() == 1; }));
    // The invoice keeps its processed status, yet the report for the same insurer and month takes
    // over its 1500, so the money is counted once.
    addReport(humanoInsurer, deskLocal(9, 1), ClaimReportStatus::sent, deskLocal(10, 15), 1500);
    ASSERT_TRUE(waitUntil([&] { return model->railTotals().awaitingPayment == 1500; }));
    EXPECT_EQ(model->railTotals().readyToSend, 0);

    model->stopObserving();
    addInvoice(200, deskLocal(9, 4), humanoInsurer, InsuranceInvoiceStatus::failed);
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->actionableClaims().isEmpty());
}

} // namespace
} // namespace mivra::test
