/*
 * Tests a view model that turns stored invoices and reports into an insurer's monthly claims.
 * Tests store invoices first and then call load(), because the lists are filled by that
 * asynchronous read; later range changes work on what was read. submitReport and savePayment write
 * through the same repositories, so the tests compare the model's lists and messages with the rows
 * fetched back. settle waits for the futures these calls return. The last tests hold the
 * repository back with a latch to control how calls overlap.
 */
#include "ClaimReports/ClaimSummaryViewModel.h"
#include "Files/RepositoryMocks.h"
#include "Infrastructure/QtPrinters.h"
#include "ViewModelTestSupport.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include <latch>

namespace mivra::test {
namespace {

// Four hours behind UTC with no summer time, so midnight of 1 September here is 04:00 UTC. Claims
// near a month's edge can have another date in UTC.
const QTimeZone dominicanZone("America/Santo_Domingo");
const QDateTime summaryNow = QDateTime(QDate(2026, 9, 15), QTime(12, 0), Qt::UTC);
// Also the insurer that addInvoice uses when a test names none, which is why those invoices count
// in humano's totals.
const QString humano = QStringLiteral("Humano");

// Takes wall-clock time of 2026 in a zone and gives the instant in UTC. local(9, 1) is 1 September
// 04:00 UTC, but with Madrid's zone it is 31 August 22:00 UTC.
QDateTime local(int month, int day, int hour = 0, const QTimeZone &zone = dominicanZone)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0), zone).toUTC();
}

class ClaimSummaryViewModelTest : public ClaimsRepositoryTest
{
protected:
    // Held by pointer so that a test can destroy the model while its calls are still running.
    std::unique_ptr<ClaimSummaryViewModel> model;

    void SetUp() override
    {
        ClaimsRepositoryTest::SetUp();
        model = std::make_unique<ClaimSummaryViewModel>(invoices, reports, [] { return summaryNow; });
    }

    void load() { settle(model->load()); }
};

// The range comes from the clock, but nothing is read until load() is called. The end is the start
// of the month's last day, and that day still counts in full: the load test has a claim at 22:00
// on the 30th.
TEST_F(ClaimSummaryViewModelTest, StartsOnTheCurrentMonthWithNothingLoaded)
{
    EXPECT_EQ(model->rangeStart(), local(9, 1));
    EXPECT_EQ(model->rangeEnd(), local(9, 30));
    EXPECT_FALSE(model->isLoading());
    EXPECT_TRUE(model->allClaims().isEmpty());
    EXPECT_TRUE(model->insurerSummaries().isEmpty());
    EXPECT_EQ(model->grandTotal(), 0);
}

// A visit whose invoice photo was authorised and whose claim form was then saved is claimed once,
// at the form's amount (the form is what the insurer receives).
TEST_F(ClaimSummaryViewModelTest, AVisitWithAGeneratedClaimIsClaimedOnceAtTheFormsAmount)
{
    addInvoice(3200, local(9, 3, 10));
    // Shares patient, visit, insurer and time with the invoice above, so the two stand for one
    // claim. The amounts differ to show which was taken; adding both would give 6700.
    InsuranceInvoice generated = makeInvoice(patient.id, visit.id, local(9, 3, 10));
    generated.insurer = humano;
    generated.amountClaimed = 3500;
    generated.status = InsuranceInvoiceStatus::processed;
    generated.formDataJSON = QStringLiteral("{}");
    invoices->save(generated, false);

    load();
    ASSERT_EQ(model->completeClaims(humano).size(), 1);
    EXPECT_EQ(model->completeClaims(humano).value(0).id, generated.id);
    EXPECT_EQ(model->grandTotal(), 3500);
}

// A claim form saved without an amount is a draft of the visit's claim: the authorised invoice is
// the month's claim, and the draft neither blocks the report nor waits in it for review.
TEST_F(ClaimSummaryViewModelTest, AFormSavedWithoutAnAmountLeavesTheVisitsInvoiceAsItsClaim)
{
    const InsuranceInvoice scanned = addInvoice(3200, local(9, 3, 10));
    InsuranceInvoice draft = makeInvoice(patient.id, visit.id, local(9, 3, 10));
    draft.insurer = humano;
    draft.amountClaimed.reset();
    draft.status = InsuranceInvoiceStatus::processed;
    draft.formDataJSON = QStringLiteral("{}");
    invoices->save(draft, false);

    load();
    ASSERT_EQ(model->completeClaims(humano).size(), 1);
    EXPECT_EQ(model->completeClaims(humano).value(0).id, scanned.id);
    // One blocked claim is enough to stop the month's report, so the draft must not be listed here
    // either.
    EXPECT_TRUE(model->blockedClaims(humano).isEmpty());
    EXPECT_EQ(model->grandTotal(), 3200);
}

// Follows one load and two range changes. Setting the start it already has still recomputes and
// announces completeClaims, but not rangeStart. Moving it to August brings in the 900 from the
// claims already read, without a second load.
TEST_F(ClaimSummaryViewModelTest, LoadSummarisesTheWindowAndTheSameStartRecomputesQuietly)
{
    addInvoice(1500, local(9, 3, 10));
    // This is 02:00 UTC on 1 October, and the 900 below falls at 02:00 UTC on 1 September. A
    // window cut by UTC dates would lose the 2500 and take in the 900.
    addInvoice(2500, local(9, 30, 22));
    addInvoice(900, local(8, 31, 22));
    // A claim that needs review counts in allClaims, but has no part in the insurer summaries, the
    // period summaries or the total.
    const InsuranceInvoice blocked =
        addInvoice(700, local(9, 4), QStringLiteral("Senasa"), InsuranceInvoiceStatus::needsReview);
    int loadingChanges = 0;
    QObject::connect(model.get(), &ClaimSummaryViewModel::isLoadingChanged, [&] { ++loadingChanges; });

    load();
    EXPECT_EQ(loadingChanges, 2);
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(model->allClaims().size(), 4);
    EXPECT_EQ(model->grandTotal(), 4000);
    EXPECT_EQ(model->insurerSummaries(), (QList<InsurerSummary>{{humano, 2, 4000}}));
    EXPECT_EQ(model->blockedClaims(QStringLiteral("Senasa")).value(0).id, blocked.id);
    EXPECT_EQ(model->completeClaims(humano).value(0).amount, 2500); // newest first
    EXPECT_EQ(model->periodSummaries().size(), 2);                  // August too
    EXPECT_EQ(model->periodSummaries().value(0).monthStart, local(9, 1));

    int startChanges = 0;
    int claimChanges = 0;
    QObject::connect(model.get(), &ClaimSummaryViewModel::rangeStartChanged, [&] { ++startChanges; });
    QObject::connect(model.get(), &ClaimSummaryViewModel::completeClaimsChanged, [&] { ++claimChanges; });
    model->setRangeStart(model->rangeStart());
    EXPECT_EQ(startChanges, 0);
    EXPECT_EQ(claimChanges, 1);
    model->setRangeStart(local(8, 1));
    EXPECT_EQ(startChanges, 1);
    EXPECT_EQ(model->grandTotal(), 4900);
}

TEST_F(ClaimSummaryViewModelTest, FailedReadsLeaveTheListsEmptyWithoutMessage)
{
    // Both halves of the load fail: fetchAll throws here, and the reports' read is set to fail
    // below.
    auto failing = std::make_shared<::testing::NiceMock<MockInsuranceInvoiceRepository>>();
    ON_CALL(*failing, fetchAll()).WillByDefault(::testing::Throw(std::runtime_error("disk I/O error")));
    reports->failFetch = true;
    ClaimSummaryViewModel failingModel(failing, reports, [] { return summaryNow; });
    // A message set beforehand shows that a failed load neither clears it nor writes its own.
    failingModel.setErrorMessage(QStringLiteral("earlier"));

    settle(failingModel.load());
    EXPECT_TRUE(failingModel.allClaims().isEmpty());
    EXPECT_TRUE(failingModel.allReports().isEmpty());
    EXPECT_EQ(failingModel.grandTotal(), 0);
    EXPECT_EQ(failingModel.errorMessage(), QStringLiteral("earlier"));
    EXPECT_FALSE(failingModel.isLoading());
}

// One blocked claim refuses the whole month, and the refusal is complete: no report is stored and
// the ready claim gets no submission status.
TEST_F(ClaimSummaryViewModelTest, SubmitRefusesWhileAClaimOfTheMonthIsBlockedAndWritesNothing)
{
    const InsuranceInvoice ready = addInvoice(1500, local(9, 3));
    addInvoice(800, local(9, 4), humano, InsuranceInvoiceStatus::needsReview);
    load();

    settle(model->submitReport(humano));
    EXPECT_EQ(model->errorMessage(), QStringLiteral("1 claim of this month is not ready to report. Review it first."));
    EXPECT_TRUE(reports->fetchAll().isEmpty());
    EXPECT_FALSE(invoices->fetch(ready.id)->submissionStatus);
}

// No load() is needed after submitting; the model shows the new report once the future has
// settled. Count and sum come from this insurer's claims, 1500 + 2500 = 4000, without the other
// insurer's 999.
TEST_F(ClaimSummaryViewModelTest, SubmitStoresCountSumAndDueDate)
{
    const InsuranceInvoice first = addInvoice(1500, local(9, 3));
    addInvoice(2500, local(9, 9));
    addInvoice(999, local(9, 9), QStringLiteral("Senasa"));
    load();

    settle(model->submitReport(humano));
    EXPECT_TRUE(model->errorMessage().isEmpty());
    ASSERT_EQ(model->allReports().size(), 1);
    const ClaimReport report = model->allReports().first();
    EXPECT_EQ(report.insurer, humano);
    EXPECT_EQ(report.periodStart, local(9, 1));
    EXPECT_EQ(report.claimCount, 2);
    EXPECT_EQ(report.amountClaimed, 4000);
    EXPECT_EQ(report.status, ClaimReportStatus::sent);
    ASSERT_TRUE(report.dueDate);
    EXPECT_EQ(Calendar(dominicanZone).daysBetween(report.sentAt, *report.dueDate), 45);
    EXPECT_EQ(invoices->fetch(first.id)->submissionStatus, InsuranceClaimSubmissionStatus::sent);
    EXPECT_EQ(model->existingReport(humano), report);
}

// A report made while the doctor was in another time zone still belongs to its month: it is
// found, and submitting the month again refreshes it instead of adding a second report.
TEST_F(ClaimSummaryViewModelTest, AReportFromAnotherZoneIsTheMonthsReport)
{
    addInvoice(1500, local(9, 3));
    ClaimReport madrid;
    madrid.id = QUuid::createUuid();
    madrid.insurer = humano;
    // Midnight in Madrid is 18:00 on 31 August here. Read as a date in dominicanZone this start
    // would belong to August, yet it must answer for September.
    madrid.periodStart = local(9, 1, 0, QTimeZone("Europe/Madrid"));
    madrid.claimCount = 5;
    madrid.amountClaimed = 5;
    madrid.sentAt = local(9, 5);
    madrid.updatedAt = madrid.sentAt;
    reports->save(madrid, false);
    ClaimReport otherCase = madrid;
    otherCase.id = QUuid::createUuid();
    // Another letter case means another insurer. This report is neither found nor refreshed for
    // humano, and with madrid it makes the two reports still expected after submitting.
    otherCase.insurer = QStringLiteral("HUMANO");
    reports->save(otherCase, false);
    load();

    EXPECT_EQ(model->existingReport(humano), madrid);
    settle(model->submitReport(humano));
    EXPECT_EQ(model->allReports().size(), 2);
    EXPECT_EQ(model->existingReport(humano)->id, madrid.id);
    EXPECT_EQ(model->existingReport(humano)->claimCount, 1);
}

// A claim sent in another zone's April report (1 April 02:00 in Madrid, 31 March here) stays in
// that report: March does not offer it again, and submitting March leaves April's report whole.
TEST_F(ClaimSummaryViewModelTest, ASentClaimStaysInItsReportAfterAZoneChange)
{
    const QTimeZone madrid("Europe/Madrid");
    // The instant is 00:00 UTC, so 20:00 on 31 March here. By date alone it would be a March claim
    // and raise that month's total from 700 to 2200.
    const InsuranceInvoice edge = addInvoice(1500, local(4, 1, 2, madrid));
    const InsuranceInvoice march = addInvoice(700, local(3, 10));
    const ClaimSubmission april =
        reports->submitInvoices(humano, local(4, 1, 0, madrid), 1, 1500, QList<QUuid>{edge.id});
    model->setRangeStart(local(3, 1));
    model->setRangeEnd(local(3, 31));
    load();

    ASSERT_EQ(model->completeClaims(humano).size(), 1);
    EXPECT_EQ(model->completeClaims(humano).first().id, march.id);
    EXPECT_EQ(model->grandTotal(), 700);
    // Submitting March gathers that month's claims, and edge must not be pulled over: April's
    // report would then count a claim it no longer holds.
    settle(model->submitReport(humano));
    EXPECT_EQ(invoices->fetch(edge.id)->claimReportId, april.reportId);
    for (const ClaimReport &report : model->allReports()) {
        if (report.id == april.reportId) {
            EXPECT_EQ(report.claimCount, 1);
            EXPECT_EQ(report.amountClaimed, 1500);
        }
    }

    // Between these two calls the start, 1 April, lies after the end, 31 March, and the model has
    // to bear that. Afterwards edge is listed in April although its date here is in March: a sent
    // claim goes by its report.
    model->setRangeStart(local(4, 1));
    model->setRangeEnd(local(4, 30));
    ASSERT_EQ(model->completeClaims(humano).size(), 1);
    EXPECT_EQ(model->completeClaims(humano).first().id, edge.id);
}

// The first save finds no report and creates one from the month's claims. The second finds it and
// rewrites status, payment and note, while id, sending time and count stay.
TEST_F(ClaimSummaryViewModelTest, SavePaymentCreatesOrChangesOnlyStatusPaymentAndNote)
{
    addInvoice(1500, local(9, 3));
    load();

    EXPECT_TRUE(settle(model->savePayment(humano, ClaimReportStatus::partiallyPaid, 1000, QStringLiteral("short")))
                    .result());
    ASSERT_TRUE(model->existingReport(humano));
    const ClaimReport created = *model->existingReport(humano);
    // Recorded before it was sent: the month is sent now, due 45 days later.
    EXPECT_EQ(created.sentAt, clock.now());
    ASSERT_TRUE(created.dueDate);
    EXPECT_EQ(Calendar(dominicanZone).daysBetween(created.sentAt, *created.dueDate), 45);
    EXPECT_EQ(created.claimCount, 1);
    EXPECT_EQ(created.amountClaimed, 1500);
    EXPECT_EQ(created.amountPaid, 1000);

    // An absent amount or note clears the stored one; it does not mean "leave as it is".
    EXPECT_TRUE(settle(model->savePayment(humano, ClaimReportStatus::paid, std::nullopt, std::nullopt)).result());
    const ClaimReport changed = *model->existingReport(humano);
    EXPECT_EQ(changed.status, ClaimReportStatus::paid);
    EXPECT_FALSE(changed.amountPaid);
    EXPECT_FALSE(changed.reconciliationNote);
    EXPECT_EQ(changed.id, created.id);
    EXPECT_EQ(changed.sentAt, created.sentAt);
    EXPECT_EQ(changed.claimCount, created.claimCount);
}

// A state recorded on a month that was never sent (say "Rejected", then "Sent" again) is the
// state of the month's claims too: they go into its report and follow it, so the patient's claims
// and the visit's files say what the desk says.
TEST_F(ClaimSummaryViewModelTest, AStateRecordedOnAnUnsentMonthIsItsClaimsState)
{
    const InsuranceInvoice first = addInvoice(1500, local(9, 3));
    const InsuranceInvoice second = addInvoice(2500, local(9, 20));
    const InsuranceInvoice otherInsurer = addInvoice(999, local(9, 9), QStringLiteral("Senasa"));
    load();

    ASSERT_TRUE(settle(model->savePayment(humano, ClaimReportStatus::rejected, std::nullopt, std::nullopt)).result());
    ASSERT_TRUE(model->existingReport(humano));
    const ClaimReport report = *model->existingReport(humano);
    EXPECT_EQ(report.status, ClaimReportStatus::rejected);
    EXPECT_EQ(report.claimCount, 2);
    EXPECT_EQ(report.amountClaimed, 4000);
    for (const InsuranceInvoice &claim : {first, second}) {
        const InsuranceInvoice stored = *invoices->fetch(claim.id);
        EXPECT_EQ(stored.claimReportId, report.id);
        EXPECT_EQ(stored.submissionStatus, InsuranceClaimSubmissionStatus::rejected);
    }

    // The report exists by now, so it is changed in place. Its claims keep their link to it and go
    // from rejected back to sent.
    ASSERT_TRUE(settle(model->savePayment(humano, ClaimReportStatus::sent, std::nullopt, std::nullopt)).result());
    EXPECT_EQ(model->existingReport(humano)->id, report.id);
    EXPECT_EQ(invoices->fetch(first.id)->submissionStatus, InsuranceClaimSubmissionStatus::sent);
    EXPECT_EQ(invoices->fetch(second.id)->claimReportId, report.id);
    EXPECT_FALSE(invoices->fetch(otherInsurer.id)->submissionStatus);
    EXPECT_FALSE(invoices->fetch(otherInsurer.id)->claimReportId);
}

// A month with a claim still to review cannot be marked: nothing is stored, and the reason shows.
TEST_F(ClaimSummaryViewModelTest, AStateOnAnUnsentMonthWithABlockedClaimIsRefused)
{
    const InsuranceInvoice ready = addInvoice(1500, local(9, 3));
    addInvoice(800, local(9, 4), humano, InsuranceInvoiceStatus::needsReview);
    load();

    // The refusal arrives as a false result, and the message puts the payment's own opening before
    // the sentence submitReport gives in the same case.
    EXPECT_FALSE(settle(model->savePayment(humano, ClaimReportStatus::sent, std::nullopt, std::nullopt)).result());
    EXPECT_EQ(model->errorMessage(), QStringLiteral("The payment could not be saved: 1 claim of this month is not "
                                                    "ready to report. Review it first."));
    EXPECT_TRUE(reports->fetchAll().isEmpty());
    EXPECT_FALSE(invoices->fetch(ready.id)->submissionStatus);
}

// Here the amount is typed text. Currency sign, space and thousands comma are accepted, an
// ambiguous comma is refused, and blank text clears the payment.
TEST_F(ClaimSummaryViewModelTest, ATypedPaymentIsReadByTheAmountRule)
{
    addInvoice(1500, local(9, 3));
    load();

    // The payment may exceed the 1500 claimed. Its half is exact in binary, so the doubles can be
    // compared for equality.
    EXPECT_TRUE(settle(model->savePayment(humano, ClaimReportStatus::paid, QStringLiteral("RD$ 1,500.50"),
                                          std::nullopt))
                    .result());
    EXPECT_EQ(model->existingReport(humano)->amountPaid, 1500.5);

    // "1,50" could be RD$ 1.50 or RD$ 150: refused, and the stored amount stays.
    EXPECT_FALSE(settle(model->savePayment(humano, ClaimReportStatus::paid, QStringLiteral("1,50"), std::nullopt))
                     .result());
    EXPECT_TRUE(model->errorMessage().startsWith(QStringLiteral("The payment could not be saved: ")));
    EXPECT_EQ(model->existingReport(humano)->amountPaid, 1500.5);

    EXPECT_TRUE(settle(model->savePayment(humano, ClaimReportStatus::sent, QStringLiteral("  "), std::nullopt))
                    .result());
    EXPECT_FALSE(model->existingReport(humano)->amountPaid);
}

// Here the storing itself fails, unlike the refusals above. The cause goes into the message, and
// the model must not show a report that was not stored.
TEST_F(ClaimSummaryViewModelTest, AFailedPaymentSaveIsReported)
{
    addInvoice(1500, local(9, 3));
    load();
    reports->failUpdateStatus = true;

    EXPECT_FALSE(settle(model->savePayment(humano, ClaimReportStatus::paid, 1500, std::nullopt)).result());
    EXPECT_EQ(model->errorMessage(), QStringLiteral("The payment could not be saved: database is locked"));
    EXPECT_FALSE(model->existingReport(humano));
}

TEST_F(ClaimSummaryViewModelTest, ANewerLoadDropsTheOlderOnesResult)
{
    // One count_down opens a latch for good, so it frees both loads, and the older one is still
    // pending when the newer starts.
    std::latch gate(1);
    reports->gate = &gate;
    const QFuture<void> older = model->load();
    addInvoice(1500, local(9, 3));
    const QFuture<void> newer = model->load();
    gate.count_down();

    // Both are waited for, so that no call is still at the latch when it goes out of scope.
    settle(newer);
    settle(older);
    EXPECT_TRUE(older.isCanceled());
    EXPECT_FALSE(newer.isCanceled());
    EXPECT_EQ(model->allClaims().size(), 1);
    EXPECT_FALSE(model->isLoading());
}

// Destroying the model cancels the futures it gave out, but does not undo a write already on its
// way.
TEST_F(ClaimSummaryViewModelTest, AViewModelGoneBeforeItsCallsFinishIsHandedNothing)
{
    addInvoice(1500, local(9, 3));
    load();
    std::latch gate(1);
    reports->gate = &gate;
    const QFuture<void> loading = model->load();
    const QFuture<bool> saving = model->savePayment(humano, ClaimReportStatus::paid, 1500, std::nullopt);
    // The repository answers once the view model's end has begun: its calls end with it.
    QObject::connect(model.get(), &QObject::destroyed, [&] { gate.count_down(); });
    // QObject emits destroyed from its own destructor, after the model's has run. A model
    // destructor that waited for the running calls would hang here, because the latch opens later.
    model.reset();

    settle(loading);
    settle(saving);
    // A cancelled future can settle before its worker is done. Waiting for the pool makes sure the
    // write is complete before it is read.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(loading.isCanceled());
    EXPECT_TRUE(saving.isCanceled());
    // The write itself was made; only its outcome had nobody left to go to.
    reports->gate = nullptr;
    EXPECT_EQ(reports->fetchAll().value(0).status, ClaimReportStatus::paid);
}

} // namespace
} // namespace mivra::test
