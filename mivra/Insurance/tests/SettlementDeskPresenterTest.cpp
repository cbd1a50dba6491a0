/*
 * Checks how the settlement desk's presenter turns its view model's invoices, reports and errors
 * into the states, texts, cards, rows and tiles the desk displays. Tests either save to the
 * repositories and load the model, or hand it invoices directly, then read the presenter and watch
 * its signals. Both objects read one clock, set to noon on 15 September 2026 in Dominican time, so
 * dates and due states do not depend on the day of the run. The presenter is built on a raw
 * pointer to the model and has to be destroyed before it.
 */
#include "Insurance/SettlementDeskPresenter.h"

#include "ClaimReports/SettlementDeskViewModel.h"
#include "Infrastructure/TranslationCatalogue.h"
#include "Insurance/LedgerRowListModel.h"
#include "Infrastructure/QtPrinters.h"
#include "ViewModelTestSupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

const QTimeZone dominican("America/Santo_Domingo");
const QString humano = QStringLiteral("Humano");

QDateTime local(int year, int month, int day, int hour = 0)
{
    // Midnight in Santo Domingo is 04:00 UTC, so local(2026, 9, 1) gives 1 September 04:00 UTC.
    // Building the dates in UTC directly would put month starts on the wrong local day.
    return QDateTime(QDate(year, month, day), QTime(hour, 0), dominican).toUTC();
}

class SettlementDeskPresenterTest : public ClaimsRepositoryTest
{
protected:
    // Fixed so that the expected texts hold whatever the machine's own locale is.
    const QLocale english{QLocale::English, QLocale::UnitedStates};
    // The model and the presenter read this through lambdas on each call, so a new value set in a
    // test would be seen at once by both.
    QDateTime clock = local(2026, 9, 15, 12);
    std::unique_ptr<SettlementDeskViewModel> model;
    std::unique_ptr<SettlementDeskPresenter> desk;

    void SetUp() override
    {
        ClaimsRepositoryTest::SetUp();
        // The counted texts take their plural forms from the catalogue.
        ASSERT_TRUE(TranslationCatalogue::install(english));
        model = std::make_unique<SettlementDeskViewModel>(invoices, reports, [this] { return clock; });
        desk = std::make_unique<SettlementDeskPresenter>(model.get(), [this] { return clock; }, english);
    }

    void TearDown() override
    {
        // The presenter goes first because it points to the model. Both go before the base class
        // takes down the repositories.
        desk.reset();
        model.reset();
        // The catalogue was installed for the whole application, so it is taken out again before
        // another test runs.
        TranslationCatalogue::uninstall();
        ClaimsRepositoryTest::TearDown();
    }

    // An invoice in a state of its own, kept in memory: the shelf and the summary read only these.
    static InsuranceInvoice claim(InsuranceInvoiceStatus status, const QDateTime &updatedAt,
                                  std::optional<QString> insurer = std::nullopt)
    {
        InsuranceInvoice invoice;
        // A fresh id for each claim, because cards are activated by id and two claims must not be
        // confused.
        invoice.id = QUuid::createUuid();
        invoice.filename = QStringLiteral("scan.jpg");
        invoice.status = status;
        invoice.attachedAt = updatedAt;
        invoice.updatedAt = updatedAt;
        invoice.insurer = std::move(insurer);
        return invoice;
    }
};

TEST_F(SettlementDeskPresenterTest, ContentStateFollowsLoadingDataAndErrors)
{
    // Nothing has been loaded yet, so the desk must show loading and not the first-use page.
    EXPECT_EQ(desk->contentState(), SettlementDeskPresenter::ContentState::loading);

    settle(model->load());
    EXPECT_EQ(desk->contentState(), SettlementDeskPresenter::ContentState::firstUse);
    EXPECT_TRUE(desk->railIsEmpty());

    // A failed load with nothing to show is still the desk: the error box must be seen.
    reports->failFetch = true;
    settle(model->load());
    EXPECT_EQ(desk->contentState(), SettlementDeskPresenter::ContentState::desk);
    // The fixed part is 29 characters long including its last space. The size check below then
    // proves that a reason follows it, without depending on the wording of that reason.
    EXPECT_EQ(desk->errorText().left(29), QStringLiteral("Couldn't refresh the ledger: "));
    EXPECT_GT(desk->errorText().size(), 29);

    reports->failFetch = false;
    // Created after the failure, so it counts only what the retry emits.
    QSignalSpy content(desk.get(), &SettlementDeskPresenter::contentChanged);
    settle(desk->tryAgain());
    EXPECT_TRUE(desk->errorText().isEmpty());
    EXPECT_GE(content.count(), 1);
    EXPECT_EQ(desk->contentState(), SettlementDeskPresenter::ContentState::firstUse);

    // Only a claim being read is enough for the desk.
    model->setInvoices({claim(InsuranceInvoiceStatus::pending, clock)});
    // No load is needed in between: the presenter takes up the model's new invoices as soon as
    // they are set.
    EXPECT_EQ(desk->contentState(), SettlementDeskPresenter::ContentState::desk);
}

// One row of the table below: the switches and the claims put in, then the banner, the row and the
// text expected back.
struct ReadingCase {
    const char *name;
    bool paused;
    bool available;
    // What the presenter is asked to show; the banner field further down is what it really shows.
    // The two differ when the doctor has paused reading.
    bool bannerAsked;
    int processing;
    int queued;
    // The age shared by the claims of a case. It is empty only where both counts are zero, so no
    // claim ever gets an invalid date.
    std::optional<int> newestSecondsAgo;
    bool banner;
    SettlementDeskPresenter::SummaryRow row;
    const char *text;
};

class DeskReadingTest : public SettlementDeskPresenterTest, public ::testing::WithParamInterface<ReadingCase>
{
};

TEST_P(DeskReadingTest, BannerAndSummaryRow)
{
    const ReadingCase &c = GetParam();
    QList<InsuranceInvoice> reading;
    // Counted back from the fixed clock: 90 seconds ago is 11:58:30 local time.
    const QDateTime started = c.newestSecondsAgo ? clock.addSecs(-*c.newestSecondsAgo) : QDateTime();
    for (int i = 0; i < c.processing; ++i)
        reading.append(claim(InsuranceInvoiceStatus::processing, started));
    for (int i = 0; i < c.queued; ++i)
        reading.append(claim(InsuranceInvoiceStatus::pending, started));
    model->setInvoices(reading);
    desk->setIsReadingPausedByDoctor(c.paused);
    desk->setIsExtractionAvailable(c.available);
    desk->setShowNotConnectedBanner(c.bannerAsked);

    EXPECT_EQ(desk->showsNotConnectedBanner(), c.banner);
    EXPECT_EQ(desk->summaryRow(), c.row);
    // Decoded as UTF-8 because the expected texts contain a middle dot.
    EXPECT_EQ(desk->summaryText(), QString::fromUtf8(c.text));
}

using Row = SettlementDeskPresenter::SummaryRow;
// The cases pin an order of precedence. A pause with work wins over everything and suppresses the
// banner, counting 1 processing and 2 queued as 3. Without an account only queued claims are said
// to wait, hence 2 of the same 3; with none queued, the processing text is used. That text counts
// both kinds, so 2 and 1 make 3. Ages of 30, 90 and 600 seconds give the three wordings. A pause
// without work shows nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeskReadingTest,
    ::testing::Values(
        ReadingCase{"PausedWithWork", true, false, true, 1, 2, 10, false, Row::pausedByDoctor, "Reading paused · 3 claims waiting"},
        ReadingCase{"PausedWithoutWorkFallsThrough", true, true, false, 0, 0, std::nullopt, false, Row::none, ""},
        ReadingCase{"NoAccountQueued", false, false, true, 1, 2, 10, true, Row::waitingForAccount,
                    "2 claims waiting for an available account"},
        ReadingCase{"NoAccountOnlyProcessing", false, false, false, 1, 0, 30, false, Row::processing,
                    "1 claim processing · newest started just now"},
        ReadingCase{"Processing90Seconds", false, true, false, 1, 0, 90, false, Row::processing,
                    "1 claim processing · newest started about a minute"},
        ReadingCase{"ProcessingLong", false, true, false, 2, 1, 600, false, Row::processing,
                    "3 claims processing · newest started a few minutes"},
        ReadingCase{"Idle", false, false, false, 0, 0, std::nullopt, false, Row::none, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SettlementDeskPresenterTest, AttentionShelfShowsThreeCardsAndRoutesByKind)
{
    InsuranceInvoice failed = claim(InsuranceInvoiceStatus::failed, local(2026, 9, 3));
    // No patient name is set, so the card has only the insurer and the amount for its detail line;
    // the next claim has a name but no amount.
    InsuranceInvoice unlinked = claim(InsuranceInvoiceStatus::needsReview, local(2026, 9, 4), humano);
    unlinked.amountClaimed = 1234.5;
    InsuranceInvoice named = claim(InsuranceInvoiceStatus::needsReview, local(2026, 9, 5), humano);
    named.patientName = QStringLiteral("Ana Pérez");
    model->setInvoices({failed, unlinked, named});

    EXPECT_EQ(desk->attentionHeader(), QStringLiteral("Needs you · 3"));
    EXPECT_FALSE(desk->showsViewAll());
    // A copy of the cards, so their ids can still be used after the model changes.
    const QVariantList cards = desk->attentionCards();
    ASSERT_EQ(cards.size(), 3);
    const QVariantMap first = cards.at(0).toMap();
    EXPECT_EQ(first.value("kind"), "failedExtraction");
    EXPECT_EQ(first.value("nameLine"), "Unlinked photo");
    EXPECT_EQ(first.value("detailLine"), "Sep 3, 2026") << "no insurer: the upload date";
    EXPECT_EQ(first.value("accessibleName"), "Unlinked photo, Photo could not be read, Sep 3, 2026, Try again");
    EXPECT_EQ(cards.at(1).toMap().value("detailLine"), "Humano · RD$ 1,234.50");
    EXPECT_EQ(cards.at(2).toMap().value("nameLine"), "Ana Pérez");
    EXPECT_EQ(cards.at(2).toMap().value("detailLine"), "Humano") << "insurer without amount";

    QSignalSpy queue(desk.get(), &SettlementDeskPresenter::openQueueRequested);
    QSignalSpy review(desk.get(), &SettlementDeskPresenter::reviewRequested);
    // A photo that could not be read goes to the queue, with its id so that it can be focused
    // there. The two claims that need review go straight to their review.
    desk->activateCard(first.value("id").toString());
    desk->activateCard(cards.at(1).toMap().value("id").toString());
    desk->activateCard(cards.at(2).toMap().value("id").toString());
    ASSERT_EQ(queue.count(), 1);
    EXPECT_EQ(queue.at(0).at(0).toString(), first.value("id").toString());
    EXPECT_EQ(review.count(), 2);

    // With four claims the shelf still holds three cards, while the link counts all 4.
    model->setInvoices({failed, unlinked, named, claim(InsuranceInvoiceStatus::failed, local(2026, 9, 6))});
    EXPECT_EQ(desk->attentionCards().size(), 3);
    EXPECT_TRUE(desk->showsViewAll());
    EXPECT_EQ(desk->viewAllText(), QStringLiteral("View all 4…"));
    desk->viewAllClaims();
    EXPECT_EQ(queue.last().at(0).toString(), QString()) << "the whole queue, unfocused";
}

TEST_F(SettlementDeskPresenterTest, MonthStepsWithoutLimitsAndTheMenuMarksTheSelectedMonth)
{
    // January is chosen so that one step back also has to change the year.
    model->setSelectedMonth(local(2025, 1, 1));
    desk->stepMonth(-1);
    // The selected month is an instant in UTC, so it is turned into a Dominican calendar day
    // before comparing.
    EXPECT_EQ(Calendar(dominican).dayOf(model->selectedMonth()), QDate(2024, 12, 1));
    EXPECT_EQ(desk->monthTitle(), QStringLiteral("December 2024"));
    const QVariantList outside = desk->monthChoices();
    EXPECT_TRUE(std::none_of(outside.cbegin(), outside.cend(),
                             [](const QVariant &c) { return c.toMap().value("checked").toBool(); }))
        << "December 2024 lies outside the last twelve months";

    model->setSelectedMonth(local(2026, 9, 1));
    desk->stepMonth(1);
    EXPECT_EQ(Calendar(dominican).dayOf(model->selectedMonth()), QDate(2026, 10, 1)) << "the future is allowed";

    // The menu is tied to the clock, not to the selection: with October 2026 selected it still
    // runs from September 2026 back to October 2025.
    const QVariantList choices = desk->monthChoices();
    ASSERT_EQ(choices.size(), 12);
    EXPECT_EQ(choices.first().toMap().value("title"), "September 2026");
    EXPECT_EQ(choices.last().toMap().value("title"), "October 2025");
    // The index counts back from the clock's month: 0 is September, 1 August, 2 July.
    desk->chooseMonth(2);
    EXPECT_EQ(desk->monthTitle(), QStringLiteral("July 2026"));
    EXPECT_TRUE(desk->monthChoices().at(2).toMap().value("checked").toBool());
    EXPECT_FALSE(desk->monthChoices().at(0).toMap().value("checked").toBool());
}

TEST_F(SettlementDeskPresenterTest, EveryClickOnALedgerRowOpensItsReportButRailSelectionsOnlyHighlight)
{
    // Gives the selected month, September, its single row for Humano.
    addInvoice(1500, local(2026, 9, 3));
    // Sent, and its date of 1 September has passed on the 15th, so it is overdue with 1500 of the
    // 2000 still open. The paid Senasa report below does not join it among the earlier rows, where
    // the count must be 1.
    addReport(humano, local(2026, 7, 1), ClaimReportStatus::sent, local(2026, 9, 1), 2000, 500);
    addReport(QStringLiteral("Senasa"), local(2026, 8, 1), ClaimReportStatus::paid, local(2026, 9, 10), 900, 900);
    settle(model->load());
    // Stays attached until the test ends and checks that the row model keeps Qt's rules whenever
    // it changes.
    QAbstractItemModelTester mainTester(desk->mainRows());
    ASSERT_EQ(desk->mainRows()->count(), 1);
    ASSERT_EQ(desk->earlierRows()->count(), 1);
    // Ids are read from the row model, as the view would do, so the test does not depend on how
    // they are composed.
    const QString september = desk->mainRows()->data(desk->mainRows()->index(0), LedgerRowListModel::RowIDRole).toString();

    QSignalSpy opened(desk.get(), &SettlementDeskPresenter::openReportRequested);
    desk->activateLedgerRow(september);
    desk->activateLedgerRow(september); // back from the report, the same row again
    // Activating the row that is already selected must open the report again; a signal tied to a
    // change of selection would fire only once.
    ASSERT_EQ(opened.count(), 2);
    EXPECT_EQ(opened.at(1).at(0).toString(), humano);
    EXPECT_EQ(opened.at(1).at(1).toDateTime(), local(2026, 9, 1));
    EXPECT_EQ(desk->selectedLedgerRowID(), september);
    // An id that matches no row is ignored: no report is opened.
    desk->activateLedgerRow(QStringLiteral("Nobody|0.0"));
    EXPECT_EQ(opened.count(), 2);

    // The overdue tile: July is listed among the earlier rows, so the month stays.
    desk->selectRailBucket(int(LedgerBucket::overdue));
    EXPECT_EQ(Calendar(dominican).dayOf(model->selectedMonth()), QDate(2026, 9, 1));
    // The rail selects the first overdue row of the model, and the unchanged signal count below
    // shows that no report was opened.
    EXPECT_EQ(desk->selectedLedgerRowID(), model->firstLedgerRow(LedgerBucket::overdue)->id());
    EXPECT_FALSE(model->isProgrammaticSelection()) << "the tables have seen the selection";
    EXPECT_EQ(opened.count(), 2);
    // A bucket without rows does nothing.
    const QString before = desk->selectedLedgerRowID();
    // No report is sent and still within its date, so this bucket is empty and the earlier
    // selection has to survive.
    desk->selectRailBucket(int(LedgerBucket::awaitingPayment));
    EXPECT_EQ(desk->selectedLedgerRowID(), before);
    // A later click on the highlighted row opens it.
    desk->activateLedgerRow(before);
    EXPECT_EQ(opened.count(), 3);
}

TEST_F(SettlementDeskPresenterTest, RailShowsTilesAboveZeroInFixedOrder)
{
    model->setInvoices({});
    EXPECT_TRUE(desk->railIsEmpty());
    EXPECT_TRUE(desk->railTiles().isEmpty());

    // Its date of 20 September is still ahead of the clock, so the report awaits payment and is
    // not overdue.
    ClaimReport august = addReport(humano, local(2026, 8, 1), ClaimReportStatus::sent, local(2026, 9, 20), 700);
    settle(model->load());
    QVariantList tiles = desk->railTiles();
    ASSERT_EQ(tiles.size(), 1);
    EXPECT_EQ(tiles.at(0).toMap().value("title"), "Awaiting payment");
    EXPECT_EQ(tiles.at(0).toMap().value("amountText"), "RD$ 700.00");
    EXPECT_EQ(tiles.at(0).toMap().value("bucket").toInt(), int(LedgerBucket::awaitingPayment));

    // Overpaid: the total falls below zero, no tile, and no "nothing in flight" either.
    august.amountPaid = 800;
    reports->update(august);
    // 700 claimed less 800 paid leaves -100. Only totals above zero get a tile, but the report
    // still exists, so the rail does not count as empty.
    settle(model->load());
    EXPECT_TRUE(desk->railTiles().isEmpty());
    EXPECT_FALSE(desk->railIsEmpty());
}

TEST_F(SettlementDeskPresenterTest, LedgerCellsShowDashForNothingPaidAndTheRowsClaimCount)
{
    // The list model is tested by itself with rows made by hand, so no repository or desk decides
    // the buckets.
    LedgerRowListModel rows(english);
    QAbstractItemModelTester tester(&rows);
    LedgerRow nothingPaid;
    nothingPaid.insurer = humano;
    nothingPaid.periodStart = local(2026, 9, 1);
    nothingPaid.claimCount = 1;
    nothingPaid.claimed = 0;
    // Copied from the first row, so insurer and month stay the same and only the fields set below
    // can explain a different text.
    LedgerRow paid = nothingPaid;
    paid.claimCount = 3;
    paid.claimed = 900;
    paid.paid = 900;
    paid.bucket = LedgerBucket::paid;
    paid.nextAction = LedgerNextAction::paid;
    LedgerRow overdue = nothingPaid;
    overdue.bucket = LedgerBucket::overdue;
    overdue.nextAction = LedgerNextAction::recordPayment;
    rows.setRows({nothingPaid, paid, overdue});

    const auto cell = [&](int row, int role) { return rows.data(rows.index(row), role).toString(); };
    EXPECT_EQ(cell(0, LedgerRowListModel::ClaimCountTextRole), "1 claim");
    EXPECT_EQ(cell(0, LedgerRowListModel::ClaimedTextRole), "RD$ 0.00");
    // Claimed and paid treat zero differently: a claimed amount of zero is printed as money, a row
    // with nothing paid gets a dash.
    EXPECT_EQ(cell(0, LedgerRowListModel::PaidTextRole), "—");
    EXPECT_EQ(cell(1, LedgerRowListModel::ClaimCountTextRole), "3 claims");
    EXPECT_EQ(cell(1, LedgerRowListModel::PaidTextRole), "RD$ 900.00");
    EXPECT_EQ(cell(1, LedgerRowListModel::NextActionTitleRole), "Paid");
    EXPECT_EQ(cell(1, LedgerRowListModel::NextActionToneRole), "secondary");
    // The tone follows the state of the row: an overdue one is marked as an error, while a paid
    // one is toned down to secondary.
    EXPECT_EQ(cell(2, LedgerRowListModel::NextActionToneRole), "error");
    EXPECT_EQ(cell(2, LedgerRowListModel::NextActionTitleRole), "Record payment");
}

TEST_F(SettlementDeskPresenterTest, ScrollOffsetOutlivesTheDesk)
{
    desk->saveScrollOffset(0, 240);
    // Destroying the first presenter leaves the model as the object the two have in common, so the
    // offset has to be kept there. TearDown resets the empty pointer again without effect.
    desk.reset();
    // A local object, so it is gone before TearDown destroys the model it points to.
    SettlementDeskPresenter again(model.get(), [this] { return clock; }, english);
    EXPECT_EQ(again.initialScrollOffset(), QPointF(0, 240));
}

} // namespace
} // namespace mivra::test
