#include "ClaimReports/SettlementDeskViewModel.h"
#include "Files/RepositoryMocks.h"
#include "Infrastructure/QtPrinters.h"
#include "ViewModelTestSupport.h"
#include "Waiting.h"

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

const QTimeZone deskZone("America/Santo_Domingo");
const QString humanoInsurer = QStringLiteral("Humano");

QDateTime deskLocal(int month, int day, int hour = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0), deskZone).toUTC();
}

class SettlementDeskViewModelTest : public ClaimsRepositoryTest
{
protected:
    QDateTime clock = QDateTime(QDate(2026, 9, 15), QTime(12, 0), Qt::UTC);
    std::unique_ptr<SettlementDeskViewModel> model;

    void SetUp() override
    {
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
    EXPECT_EQ(model->selectedMonth(), deskLocal(9, 1));
    EXPECT_TRUE(model->isLoading());
    EXPECT_TRUE(model->allLedgerRows().isEmpty());
    EXPECT_EQ(model->railTotals(), (MoneyInFlightTotals{0, 0, 0}));
}

TEST_F(SettlementDeskViewModelTest, LoadBuildsShelfLedgerAndRail)
{
    arrangeLedger();
    addInvoice(300, deskLocal(9, 5), humanoInsurer, InsuranceInvoiceStatus::needsReview);
    addInvoice(300, deskLocal(9, 6), humanoInsurer, InsuranceInvoiceStatus::pending);

    settle(model->load());
    EXPECT_FALSE(model->isLoading());
    EXPECT_TRUE(model->errorMessage().isEmpty());
    EXPECT_EQ(model->actionableClaims().size(), 1);
    EXPECT_EQ(model->processingClaims().size(), 1);
    EXPECT_EQ(model->processingSummary().queuedCount, 1);
    EXPECT_EQ(ids(model->allLedgerRows()), (QList<QString>{"Humano 7", "Humano 9", "Humano 8", "Senasa 8"}));
    EXPECT_EQ(ids(model->ledgerMainRows()), QList<QString>{"Humano 9"});
    EXPECT_EQ(ids(model->ledgerAwaitingEarlierRows()), (QList<QString>{"Humano 7", "Humano 8"}));
    EXPECT_EQ(model->railTotals(), (MoneyInFlightTotals{1500, 700, 1500}));
    EXPECT_EQ(ids({*model->firstLedgerRow(LedgerBucket::overdue)}), QList<QString>{"Humano 7"});

    // An earlier month selected: its unpaid row is listed in both lists; the rail stays.
    model->setSelectedMonth(deskLocal(7, 1));
    EXPECT_EQ(ids(model->ledgerMainRows()), QList<QString>{"Humano 7"});
    EXPECT_EQ(ids(model->ledgerAwaitingEarlierRows()), (QList<QString>{"Humano 7", "Humano 8"}));
    EXPECT_EQ(model->railTotals(), (MoneyInFlightTotals{1500, 700, 1500}));
}

TEST_F(SettlementDeskViewModelTest, SelectingTheSameMonthRefreshesOverdueStatesQuietly)
{
    arrangeLedger();
    settle(model->load());
    int monthChanges = 0;
    QObject::connect(model.get(), &SettlementDeskViewModel::selectedMonthChanged, [&] { ++monthChanges; });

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
    const LedgerRow july = *model->firstLedgerRow(LedgerBucket::overdue);
    const LedgerRow paidAugust = *model->firstLedgerRow(LedgerBucket::paid);

    model->focusLedgerRow(july);
    EXPECT_EQ(model->selectedMonth(), deskLocal(9, 1));
    EXPECT_EQ(model->selectedLedgerRowID(), july.id());
    EXPECT_TRUE(model->isProgrammaticSelection());

    model->setIsProgrammaticSelection(false); // the ledger screen took the change
    model->focusLedgerRow(paidAugust);
    EXPECT_EQ(model->selectedMonth(), deskLocal(8, 1));
    EXPECT_EQ(model->selectedLedgerRowID(), paidAugust.id());
    EXPECT_TRUE(model->isProgrammaticSelection());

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
    EXPECT_EQ(failingModel.reports().size(), 3);
    EXPECT_EQ(failingModel.allLedgerRows().size(), 3);
    EXPECT_FALSE(failingModel.isLoading());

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
