/*
 * Checks the controller behind one insurer's monthly report page: its amounts, export, profile
 * fields, corrections and payment editor. A test stores claims or a report in the fixture's
 * database, then calls open(), which loads the summaries for September 2026 and builds the
 * controller on top of them. Controller and tests share that one summaries object, so data stored
 * after open() is followed by another summaries->load() before the page is read again. An export
 * takes three calls in order: beginExport, finishExport, and submitReport with the snapshot that
 * the exported signal carries.
 */
#include "Insurance/ClaimReportController.h"

#include "ClaimReports/ClaimSummaryViewModel.h"
#include "Domain/Uuid.h"
#include "InsuranceFixture.h"
#include "Insurance/PaymentEditorModel.h"
#include "Waiting.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

// The controller gets a raw pointer to `summaries`, so the fixture owns that object and outlives
// the controllers, which are locals of the tests. A second open() replaces the object and destroys
// the old one: a controller from an earlier open() must not be called after that.
class ClaimReportControllerTest : public InsuranceTest
{
protected:
    // Shared with the controller, so a test can change the profile or hold back its answer after
    // open().
    std::shared_ptr<SlowProfiles> profiles = std::make_shared<SlowProfiles>();
    std::unique_ptr<ClaimSummaryViewModel> summaries;

    // The report of Humano for September 2026, loaded.
    std::unique_ptr<ClaimReportController> open(const QString &insurer = QStringLiteral("Humano"))
    {
        // The current time is a function with a fixed answer, here and in the services below, so
        // the results do not depend on the day the tests run.
        summaries = std::make_unique<ClaimSummaryViewModel>(invoices, reports, [] { return at(20); });
        summaries->setRangeStart(QDateTime(QDate(2026, 9, 1), QTime(0, 0)));
        summaries->setRangeEnd(QDateTime(QDate(2026, 9, 30), QTime(0, 0)));
        // The controller is built only once the load has ended, so its first texts already come
        // from the stored claims.
        settled(summaries->load());
        ClaimReportController::Services services{summaries.get(), invoices, profiles, [] { return at(20); }};
        return std::make_unique<ClaimReportController>(services, insurer, summaries->rangeStart());
    }

    // Writes a Humano report for September straight to the repository. The summaries do not learn
    // of it here: call this before open(), or load them again afterwards. Without `paid` the
    // report has no paid amount, which is not the same as a payment of zero.
    ClaimReport storeReport(double claimed, std::optional<double> paid, qint64 count = 1)
    {
        ClaimReport report;
        report.id = QUuid::createUuid();
        report.insurer = QStringLiteral("Humano");
        // The same moment that open() sets as the start of the range, so the report belongs to the
        // month the page shows.
        report.periodStart = QDateTime(QDate(2026, 9, 1), QTime(0, 0));
        report.claimCount = count;
        report.amountClaimed = claimed;
        report.amountPaid = paid;
        report.sentAt = at(5);
        report.updatedAt = at(5);
        reports->save(report, false);
        return report;
    }
};

// Without a stored report the claims give the figures: 1500 + 800 = 2300 claimed, 0 paid, 2300
// still owed. Once a report is stored its own figures win, although the claims still add up to
// 2300.
TEST_F(ClaimReportControllerTest, TilesFromTheClaimsOrTheStoredReport)
{
    addClaim(1500, 3);
    addClaim(800, 4);
    auto report = open();
    EXPECT_EQ(report->claimedText(), QStringLiteral("RD$ 2,300.00"));
    EXPECT_EQ(report->paidText(), QStringLiteral("RD$ 0.00"));
    EXPECT_EQ(report->differenceText(), QStringLiteral("RD$ 2,300.00"));
    EXPECT_TRUE(report->isDifferenceOwed());
    EXPECT_EQ(report->statusTitle(), QStringLiteral("Not yet reported"));
    EXPECT_EQ(report->statusKey(), QStringLiteral("none"));

    // 2000 claimed less 2500 paid gives -500. A negative difference is shown with its sign and
    // does not count as owed.
    storeReport(2000, 2500); // overpaid
    // Loading the same summaries again is enough for the existing controller to show the new
    // figures; no second open() is needed.
    settled(summaries->load());
    EXPECT_EQ(report->claimedText(), QStringLiteral("RD$ 2,000.00"));
    EXPECT_EQ(report->differenceText(), QStringLiteral("RD$ -500.00"));
    EXPECT_FALSE(report->isDifferenceOwed());
    EXPECT_EQ(report->statusTitle(), QStringLiteral("Sent"));
}

// One claim is ready and two wait in review. The ready one does not make the month exportable
// while others are blocked.
TEST_F(ClaimReportControllerTest, BlockedClaimsFillTheBannerAndStopTheExport)
{
    // This controller is used up to the second open() below, which destroys the summaries it
    // points to.
    auto empty = open();
    EXPECT_FALSE(empty->canExport()) << "a month without claims has nothing to export";
    EXPECT_FALSE(empty->beginExport());

    addClaim(1000, 2);
    addClaim(1500, 3, QStringLiteral("Humano"), InsuranceInvoiceStatus::needsReview);
    // A blocked claim without an amount counts as an invoice but adds nothing to the sum: two
    // invoices, 1500 + nothing = 1,500.00 in the banner.
    addClaim(std::nullopt, 4, QStringLiteral("Humano"), InsuranceInvoiceStatus::needsReview);
    auto report = open();
    EXPECT_EQ(report->blockedLines()->rowCount(), 2);
    // The banner wraps: the amount stays whole on its line.
    EXPECT_EQ(report->blockedBannerText(),
              QStringLiteral("2 invoice(s) need authorization — RD$\u00a01,500.00 not yet included in this report."));
    EXPECT_FALSE(report->canExport());
    EXPECT_FALSE(report->exportTooltip().isEmpty());
}

// What is exported is fixed by beginExport. A claim that joins the month between beginExport and
// finishExport must stay unsent, or it would be marked as sent without being on the insurer's
// page.
TEST_F(ClaimReportControllerTest, ExportMarksSentOnlyTheClaimsThePageShowed)
{
    const InsuranceInvoice shown = addClaim(1500, 3);
    auto report = open();
    ASSERT_TRUE(report->beginExport());
    // While the save panel is open another claim of the month is authorised.
    const InsuranceInvoice later = addClaim(900, 4);
    // Puts the later claim into the summaries before the export ends. Without this load the test
    // would pass even if finishExport read the summaries anew.
    settled(summaries->load());

    QSignalSpy exported(report.get(), &ClaimReportController::exported);
    // The chosen name has no extension; finishExport adds ".pdf", which the check on the written
    // file relies on.
    const QString path = files.filePath(QStringLiteral("Humano - 2026-09"));
    ASSERT_TRUE(report->finishExport(QUrl::fromLocalFile(path)));
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".pdf")));
    ASSERT_EQ(exported.size(), 1);
    // The test stands in for the receiver of the signal: it takes the snapshot from the first
    // argument and submits it. Reading the summaries here instead would bring in the later claim.
    settled(summaries->submitReport(exported.at(0).at(0).value<ClaimReportSnapshot>()));

    EXPECT_TRUE(stored(shown.id).submissionStatus.has_value());
    EXPECT_FALSE(stored(later.id).submissionStatus.has_value()) << "not on the page the insurer received";
    const std::optional<ClaimReport> sent = summaries->existingReport(QStringLiteral("Humano"));
    ASSERT_TRUE(sent);
    // One claim of 1500, not two with a sum of 2400.
    EXPECT_EQ(sent->claimCount, 1);
    EXPECT_DOUBLE_EQ(sent->amountClaimed, 1500);
}

// A slash in an insurer's name would split the suggested name into a folder and a file, so it
// becomes a hyphen. The month at the end comes from the start of the period.
TEST_F(ClaimReportControllerTest, TheSuggestedFileNameIsNeverAPath)
{
    addClaim(1500, 3, QStringLiteral("ARS A/B"));
    auto report = open(QStringLiteral("ARS A/B"));
    EXPECT_EQ(report->suggestedFileName(), QStringLiteral("ARS A-B - 2026-09"));
}

TEST_F(ClaimReportControllerTest, ALateProfileKeepsWhatTheDoctorTyped)
{
    ProviderProfile profile;
    profile.healthProviderName = QStringLiteral("Centro Médico Las Praderas");
    profile.doctorName = QStringLiteral("Dra. Lucía Fernández");
    profile.insurerDoctorCodes[Insurer::humano] = QStringLiteral("HM-4471");
    profiles->profile = profile;
    // Holds fetch() in its waiting loop, so the profile cannot arrive before the name is typed. It
    // has to be true again before settled(load), since the load cannot end until then.
    profiles->release = false;
    auto report = open(displayName(Insurer::humano));
    QFuture<void> load = report->loadProfile();
    report->setDoctorName(QStringLiteral("Dr. Typed"));
    profiles->release = true;
    settled(load);

    // The field typed in keeps its text, while the untouched ones are filled from the late
    // profile. The page to be exported shows the typed name as well.
    EXPECT_EQ(report->doctorName(), QStringLiteral("Dr. Typed"));
    EXPECT_EQ(report->pss(), QStringLiteral("Centro Médico Las Praderas"));
    EXPECT_EQ(report->code(), QStringLiteral("HM-4471"));
    EXPECT_EQ(report->page().doctorName, QStringLiteral("Dr. Typed"));

    // The profile still holds the code for Humano, and the load ends at once because `release`
    // stayed true. Only the upper-case spelling differs, and that is enough to leave the code
    // empty.
    auto otherSpelling = open(displayName(Insurer::humano).toUpper());
    settled(otherSpelling->loadProfile());
    EXPECT_EQ(otherSpelling->code(), QString()) << "the insurer text must name the insurer exactly";
}

TEST_F(ClaimReportControllerTest, IncludedInvoicesOverflowAndTotal)
{
    // Six claims, from 100 on day 1 to 600 on day 6. The page lists five, so one is left over, and
    // it is the oldest: 100.
    for (int day = 1; day <= 6; ++day)
        addClaim(100 * day, day);
    auto report = open();
    EXPECT_EQ(report->includedLines()->rowCount(), 5);
    EXPECT_EQ(report->overflowText(), QStringLiteral("+ 1 more claims"));
    EXPECT_EQ(report->overflowAmountText(), QStringLiteral("RD$ 100.00")) << "the oldest claim";
    // The total covers the claim that is not listed too: 100 + 200 + 300 + 400 + 500 + 600 =
    // 2,100.
    EXPECT_EQ(report->totalText(), QStringLiteral("RD$ 2,100.00"));
    EXPECT_FALSE(report->isRestoredReport());
}

TEST_F(ClaimReportControllerTest, ARestoredReportIsOneWhoseInvoicesAreGone)
{
    // The report speaks of three claims while the database holds no invoice at all for the month.
    storeReport(3000, std::nullopt, 3);
    auto restored = open();
    EXPECT_TRUE(restored->isRestoredReport());

    // A sent report whose invoices were all sent back to review is not a restored one.
    const InsuranceInvoice claim = addClaim(1500, 3);
    auto report = open();
    ASSERT_TRUE(report->beginExport());
    QSignalSpy exported(report.get(), &ClaimReportController::exported);
    ASSERT_TRUE(report->finishExport(QUrl::fromLocalFile(files.filePath(QStringLiteral("r.pdf")))));
    settled(summaries->submitReport(exported.at(0).at(0).value<ClaimReportSnapshot>()));
    // Read again after the submission, so the copy carries what submitReport wrote. Status and
    // submission status are then changed together, as for a claim that is back in review and no
    // longer sent.
    InsuranceInvoice back = stored(claim.id);
    back.status = InsuranceInvoiceStatus::needsReview;
    back.submissionStatus.reset();
    invoices->savePreservingFilePayload(back);
    settled(summaries->load());
    // The page lists no invoice here either, but the invoice still exists, in review. An empty
    // list alone therefore does not make a report a restored one.
    EXPECT_EQ(report->includedLines()->rowCount(), 0);
    EXPECT_FALSE(report->isRestoredReport());
}

TEST_F(ClaimReportControllerTest, CorrectionsReopenOnlyUnsubmittedClaims)
{
    const InsuranceInvoice claim = addClaim(1500, 3);
    auto report = open();
    QSignalSpy authorized(report.get(), &ClaimReportController::authorized);
    QSignalSpy reviews(report.get(), &ClaimReportController::reviewRequested);

    // Changing the patient sends the claim back to review first and then asks for the review to
    // open, with the visit link cleared.
    EXPECT_TRUE(settled(report->changePatient(Uuid::toDatabaseText(claim.id))));
    ASSERT_EQ(reviews.size(), 1);
    EXPECT_TRUE(reviews.at(0).at(2).toBool()) << "the visit link is cleared";
    EXPECT_EQ(stored(claim.id).status, InsuranceInvoiceStatus::needsReview);

    // Already in review: it changed before it could be sent back.
    EXPECT_FALSE(settled(report->sendBackToReview(Uuid::toDatabaseText(claim.id))));
    EXPECT_EQ(report->errorMessage(), QStringLiteral("This claim changed before it could be sent back. Try again."));
    EXPECT_EQ(authorized.size(), 0);

    const InsuranceInvoice other = addClaim(700, 4);
    EXPECT_TRUE(settled(report->sendBackToReview(Uuid::toDatabaseText(other.id))));
    EXPECT_EQ(authorized.size(), 1);
}

// Back works in two steps: with an invoice selected it only clears the selection, and without one
// it asks to leave the page. The receipt number typed on the page survives the first step.
TEST_F(ClaimReportControllerTest, BackLeavesTheInvoiceDetailFirst)
{
    auto report = open();
    QSignalSpy back(report.get(), &ClaimReportController::backRequested);
    report->setFiscalReceiptNumber(QStringLiteral("B0100000123"));
    // The id belongs to no stored invoice; a selected id alone is enough for the first step.
    report->setSelectedInvoiceId(Uuid::toDatabaseText(QUuid::createUuid()));
    report->back();
    EXPECT_EQ(report->selectedInvoiceId(), QString());
    EXPECT_EQ(back.size(), 0);
    EXPECT_EQ(report->fiscalReceiptNumber(), QStringLiteral("B0100000123"));
    report->back();
    EXPECT_EQ(back.size(), 1);
}

TEST_F(ClaimReportControllerTest, PaymentSaveIsBlockedOnUnreadableAmountsAndKeepsInputOnFailure)
{
    addClaim(2000, 3);
    storeReport(2000, 1500);
    auto report = open();
    // The editor is made without a parent, so the test owns it. It is declared after the report
    // and therefore destroyed before it.
    std::unique_ptr<PaymentEditorModel> editor(report->makePaymentEditor(nullptr));
    EXPECT_EQ(editor->statusIndex(), int(ClaimReportStatus::sent));
    EXPECT_EQ(editor->amountPaidText(), QStringLiteral("1500.00"));
    EXPECT_EQ(editor->differenceText(), QStringLiteral("RD$ 500.00"));
    QSignalSpy saved(editor.get(), &PaymentEditorModel::saved);

    // The last two characters are the letter O, not zeros, so the text is not a number. It has to
    // be an error: read as an empty amount, it would wipe the 1500 already stored.
    editor->setAmountPaidText(QStringLiteral("15OO"));
    EXPECT_FALSE(editor->canSave());
    EXPECT_FALSE(editor->amountError().isEmpty());
    // Called although canSave() is false, to show that save() itself refuses and does not depend
    // on a disabled button. The load afterwards would bring in a changed amount if one had been
    // written.
    editor->save();
    settled(summaries->load());
    EXPECT_EQ(summaries->existingReport(QStringLiteral("Humano"))->amountPaid, 1500.0) << "never cleared";

    // A store that fails keeps the popover, the input and the reason.
    editor->setAmountPaidText(QStringLiteral("2,000.00"));
    EXPECT_FALSE(editor->isOwed());
    EXPECT_EQ(editor->differenceText(), QStringLiteral("RD$ 0.00"));
    editor->setStatusIndex(int(ClaimReportStatus::paid));
    // Without its table the next write must fail. This comes after the last load of the summaries,
    // which needs that table.
    pool->write([](SQLite::Database &db) { db.exec("DROP TABLE claim_reports"); });
    editor->save();
    // The save ends later, so both conditions are awaited: no longer saving, and a reason given.
    // Only then does the count of `saved` signals mean anything.
    EXPECT_TRUE(waitUntil([&] { return !editor->isSaving() && !editor->saveError().isEmpty(); }));
    EXPECT_EQ(saved.size(), 0);
    EXPECT_EQ(editor->amountPaidText(), QStringLiteral("2,000.00"));
}

TEST_F(ClaimReportControllerTest, PaymentSaveStoresStatusAmountAndNote)
{
    addClaim(2000, 3);
    auto report = open();
    std::unique_ptr<PaymentEditorModel> editor(report->makePaymentEditor(nullptr));
    // No report is stored yet, so the field is empty rather than "0.00", and the whole 2000 counts
    // as owed.
    EXPECT_EQ(editor->amountPaidText(), QString());
    EXPECT_TRUE(editor->isOwed());
    QSignalSpy saved(editor.get(), &PaymentEditorModel::saved);
    editor->setStatusIndex(int(ClaimReportStatus::partiallyPaid));
    editor->setAmountPaidText(QStringLiteral("1,250.50"));
    editor->setNote(QStringLiteral("  "));
    editor->save();
    ASSERT_TRUE(waitUntil([&] { return !saved.isEmpty(); }));
    ASSERT_EQ(saved.size(), 1);
    // Read without another load: when `saved` arrives, the summaries already hold the new report.
    // The save also created that report, with its claim count of 1 taken from the month's claims.
    const std::optional<ClaimReport> stored = summaries->existingReport(QStringLiteral("Humano"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, ClaimReportStatus::partiallyPaid);
    EXPECT_EQ(stored->amountPaid, 1250.5);
    EXPECT_EQ(stored->reconciliationNote, QStringLiteral("  ")) << "a note of blanks is kept as typed";
    EXPECT_EQ(stored->claimCount, 1);
}

} // namespace
} // namespace mivra::test
