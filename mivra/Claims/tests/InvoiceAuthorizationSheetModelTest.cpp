/*
 * Runs the invoice review sheet model against stored invoices, patients and visits, with a
 * scripted reader in place of a real one. A test stores its records, calls open(), which builds
 * the view model and the sheet and spins the event loop until the invoice is loaded, then edits
 * through the sheet's setters. Outcomes are read from the sheet's texts and flags, its two
 * signals, the saved invoice and the draft store. That store belongs to the fixture, so a second
 * sheet sees what the first one kept. Loading, searching, confirming and reading finish on the
 * event loop, so a test has to spin before it checks their results.
 */
#include "Claims/InvoiceAuthorizationSheetModel.h"

#include "Infrastructure/TranslationCatalogue.h"
#include "InvoiceReading/InvoiceAuthorizationViewModel.h"
#include "InvoiceReading/InvoiceReviewDrafts.h"
#include "InvoiceReadingFixture.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "Waiting.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDirIterator>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

// Fixed here so that expected texts such as "RD$ 1,500.00" do not depend on the locale of the
// machine running the tests.
const QLocale english(QLocale::English, QLocale::UnitedStates);

// The catalogue of a language for as long as it lives; English keys again after.
struct ShownLanguage {
    // ASSERT cannot be used in a constructor, so a failed install is reported and the test carries
    // on.
    explicit ShownLanguage(const QLocale &locale) { EXPECT_TRUE(TranslationCatalogue::install(locale)); }
    // Also runs when a failed ASSERT returns early, so one test's language does not reach the
    // next.
    ~ShownLanguage() { TranslationCatalogue::uninstall(); }
};

// Lets the event loop run until `done` holds (then once more, for what it queued).
bool spinUntil(const std::function<bool()> &done, CallSite where = CallSite::here())
{
    // `done` is called many times, so it should only look and not change anything.
    const bool held = waitUntil(done, where);
    QCoreApplication::processEvents();
    // The extra pass over the queue can undo the condition, so it is asked again: true means it
    // held both before and after the queued events ran.
    return held && done();
}

class InvoiceAuthorizationSheetModelTest : public InvoiceReadingTest
{
protected:
    std::shared_ptr<ScriptedReader> reader = std::make_shared<ScriptedReader>();
    std::shared_ptr<VisitRepositorySQLite> visits;
    // Shared by the sheets a test opens one after another. Tests also read and fill it directly,
    // to see what a sheet left behind or to prepare what it will find.
    InvoiceReviewDraftStore drafts;

    void SetUp() override
    {
        InvoiceReadingTest::SetUp();
        // Built on the same pool that storeVisit() writes to, so visits stored by a test can be
        // found by the sheet.
        visits = std::make_shared<VisitRepositorySQLite>(pool);
    }

    // Read and waiting for the doctor: everything but the visit, linked to the fixture's patient.
    InsuranceInvoice storeInvoiceNeedingReview(const QString &insurer = QStringLiteral("Humano"))
    {
        // Starts from an invoice that is already stored and saves it again with its fields filled.
        // Without further changes only the visit stands between it and confirmation.
        InsuranceInvoice invoice = storePendingInvoice();
        invoice.status = InsuranceInvoiceStatus::needsReview;
        invoice.insurer = insurer;
        invoice.patientName = patient.name;
        invoice.memberId = QStringLiteral("M-1");
        invoice.serviceDate = at(2);
        invoice.amountClaimed = 1500.0;
        invoice.visitType = VisitType::consultation;
        invoice.linkedPatientId = patient.id;
        // The low confidence puts the amount among the rows to check;
        // FillsFromTheInvoiceAndComparesValuesNotEdits relies on it being the only one there.
        invoice.fieldConfidence[InsuranceInvoiceFieldKey::amountClaimed] = 0.4;
        invoices->savePreservingFilePayload(invoice);
        return invoice;
    }

    // Inserts the record directly through the pool rather than through the repository. The
    // returned copy carries the id by which a test selects the visit.
    Visit storeVisit(const QUuid &patientId, const QDateTime &date)
    {
        Visit stored = makeVisit(patientId, date);
        pool->write([&](SQLite::Database &db) { DatabaseRecord::insert(db, VisitRecord(stored)); });
        return stored;
    }

    // The target holds the invoice to begin with, the invoices of the session (empty for a single
    // one) and a flag that opens the sheet to change the visit, which drops the stored link.
    std::unique_ptr<InvoiceAuthorizationSheetModel> open(InvoiceReviewTarget target,
                                                          const QLocale &locale = english)
    {
        // The clock handed over stands still at at(10), so results do not depend on when the tests
        // run.
        auto *viewModel = new InvoiceAuthorizationViewModel(invoices, patients, visits, reader, store,
                                                            [] { return at(10); });
        auto sheet = std::make_unique<InvoiceAuthorizationSheetModel>(viewModel, std::move(target), drafts, locale);
        sheet->beginSession();
        // ASSERT needs a function returning void, so a load that never ends is reported here and
        // the sheet is still returned to the caller.
        EXPECT_TRUE(spinUntil([&] { return sheet->loaded(); }));
        return sheet;
    }

    // Selects the fixture's visit by id and, if the sheet does not have it at hand, searches for
    // the patient's name first and selects again. The second way matters when many newer visits
    // crowd the recent list.
    void linkFixtureVisit(InvoiceAuthorizationSheetModel &sheet)
    {
        sheet.selectVisitById(visit.id.toString());
        if (!sheet.hasSelectedVisit()) {
            sheet.setVisitQuery(patient.name);
            spinUntil([&] { return sheet.searchResults()->count() > 0; });
            sheet.selectVisitById(visit.id.toString());
        }
        // Inside a helper a failed ASSERT leaves only the helper; the calling test goes on without
        // a visit.
        ASSERT_TRUE(sheet.hasSelectedVisit());
    }
};

// The walk starts at the chosen invoice and wraps round: opened at b in {a, b, c} it goes b, c, a,
// while the position counts from 1 in the order walked, not in the order of the list.
TEST_F(InvoiceAuthorizationSheetModelTest, WalksTheSessionFromTheChosenInvoiceAndTellsTheOpenerOnce)
{
    const QUuid a = storeInvoiceNeedingReview().id;
    const QUuid b = storeInvoiceNeedingReview().id;
    const QUuid c = storeInvoiceNeedingReview().id;
    auto sheet = open({b, {a, b, c}, false});
    QSignalSpy authorized(sheet.get(), &InvoiceAuthorizationSheetModel::authorized);
    QSignalSpy dismissed(sheet.get(), &InvoiceAuthorizationSheetModel::dismissRequested);

    QStringList walk;
    for (int step = 0; step < 3; ++step) {
        // skip() moves on to an invoice that loads on the event loop, so the position and id are
        // read only once it is there.
        ASSERT_TRUE(spinUntil([&] { return sheet->loaded(); }));
        walk << sheet->reviewPosition();
        EXPECT_EQ(sheet->currentInvoiceID(), (QList<QUuid>{b, c, a}.at(step)));
        EXPECT_TRUE(sheet->showsSkip());
        sheet->skip();
    }
    EXPECT_EQ(walk, (QStringList{"1 of 3", "2 of 3", "3 of 3"}));
    // All three invoices were skipped and none confirmed, yet the opener is still told, once, by
    // the time the walk is over.
    EXPECT_EQ(authorized.count(), 1);
    EXPECT_EQ(dismissed.count(), 1);
}

// With an empty session list there is nothing to walk through, so the sheet shows neither a
// position nor Skip, and confirming closes it.
TEST_F(InvoiceAuthorizationSheetModelTest, ConfirmingTheLastInvoiceTellsTheOpenerOnceAndCloses)
{
    const InsuranceInvoice invoice = storeInvoiceNeedingReview();
    auto sheet = open({invoice.id, {}, false});
    EXPECT_TRUE(sheet->reviewPosition().isEmpty());
    EXPECT_FALSE(sheet->showsSkip());
    QSignalSpy authorized(sheet.get(), &InvoiceAuthorizationSheetModel::authorized);
    QSignalSpy dismissed(sheet.get(), &InvoiceAuthorizationSheetModel::dismissRequested);
    linkFixtureVisit(*sheet);
    sheet->setAmountText(QStringLiteral("1,500"));

    sheet->commit();
    // commit() returns before the invoice is saved. The request to close is what the test waits
    // for before it reads the stored invoice.
    ASSERT_TRUE(spinUntil([&] { return dismissed.count() == 1; }));
    EXPECT_EQ(authorized.count(), 1);
    const InsuranceInvoice saved = stored(invoice.id);
    EXPECT_EQ(saved.status, InsuranceInvoiceStatus::processed);
    EXPECT_EQ(saved.amountClaimed, 1500.0);
    EXPECT_EQ(saved.linkedVisitId, visit.id);
    // A sheet can also leave a draft when it is destroyed, so it has to be gone before the store
    // is checked.
    sheet.reset();
    EXPECT_FALSE(drafts.draft(invoice.id)) << "the end of a session keeps no draft";
}

// One invoice read twice (a photo and the PDF of the same visit) would be claimed twice: choosing
// a visit that already has an authorised invoice says so before Confirm.
TEST_F(InvoiceAuthorizationSheetModelTest, AVisitAlreadyClaimedIsSaidBeforeConfirm)
{
    // Linked to the visit but still in review, so it must not count until it is authorised further
    // down.
    InsuranceInvoice earlier = storeInvoiceNeedingReview();
    earlier.linkedVisitId = visit.id;
    invoices->savePreservingFilePayload(earlier);
    const InsuranceInvoice invoice = storeInvoiceNeedingReview();
    auto sheet = open({invoice.id, {}, false});
    const auto othersOn = [&](const QUuid &invoiceID) {
        QFuture<int> count = sheet->viewModel().otherAuthorizedInvoiceCount(visit.id, invoiceID);
        // result() blocks the thread until the future is done, so the event loop runs first and
        // lets the count finish.
        spinUntil([&] { return count.isFinished(); });
        return count.result();
    };
    EXPECT_EQ(othersOn(invoice.id), 0) << "an invoice still in review is no claim";

    InsuranceInvoice authorized = earlier;
    authorized.status = InsuranceInvoiceStatus::processed;
    authorized.reviewAuthorizedAt = at(9);
    invoices->savePreservingFilePayload(authorized);
    // Checks the premise: processed, linked and with an authorisation time, the invoice is a
    // claim. Otherwise the counts below would prove nothing.
    ASSERT_TRUE(authorized.isClaimReady());
    EXPECT_EQ(othersOn(invoice.id), 1);
    EXPECT_EQ(othersOn(authorized.id), 0) << "taken back into review, an invoice is not its own duplicate";

    linkFixtureVisit(*sheet);
    // The warning follows the selection after a lookup of its own, so it has to be waited for,
    // whereas changeVisit() clears it at once.
    ASSERT_TRUE(spinUntil([&] { return !sheet->visitClaimWarning().isEmpty(); }));
    EXPECT_TRUE(sheet->canCommit()) << "said, not blocked: a visit may have two invoices";
    sheet->changeVisit();
    EXPECT_TRUE(sheet->visitClaimWarning().isEmpty()) << "no visit, nothing to say";
    linkFixtureVisit(*sheet);
    EXPECT_TRUE(spinUntil([&] { return !sheet->visitClaimWarning().isEmpty(); })) << "asked again for the visit chosen again";
}

// A visit claimed by its claim form takes no read invoice as a second claim: the sheet says so
// when the visit is chosen, in the words Confirm refuses it with.
TEST_F(InvoiceAuthorizationSheetModelTest, AVisitClaimedByItsFormSaysTheInvoiceCannotBeConfirmed)
{
    InsuranceInvoice form = storeInvoiceNeedingReview();
    form.status = InsuranceInvoiceStatus::processed;
    // The form data is what sets a claim form apart from a read invoice. This one counts as a
    // claim without the authorisation time that the test above gives its read invoice.
    form.formDataJSON = QStringLiteral("{\"version\":2}");
    form.linkedVisitId = visit.id;
    invoices->savePreservingFilePayload(form);
    ASSERT_TRUE(form.isProcessedAndClaimReady());
    const InsuranceInvoice invoice = storeInvoiceNeedingReview();

    auto sheet = open({invoice.id, {}, false});
    linkFixtureVisit(*sheet);
    // Compared with the view model's own message, so the test follows a change of wording. The
    // actual warning is printed if the wait fails.
    EXPECT_TRUE(spinUntil([&] {
        return sheet->visitClaimWarning() == InvoiceAuthorizationViewModel::visitClaimedByFormMessage();
    })) << sheet->visitClaimWarning().toStdString();
}

// The doctor's own claim form, saved before it had an amount, is reviewed as what it is: the sheet
// says so, and for a visit that already has an authorised claim it says it cannot become a second.
TEST_F(InvoiceAuthorizationSheetModelTest, ASavedClaimFormSaysWhatItIsAndThatItCannotBeASecondClaim)
{
    InsuranceInvoice authorised = storeInvoiceNeedingReview();
    authorised.status = InsuranceInvoiceStatus::processed;
    authorised.linkedVisitId = visit.id;
    authorised.reviewAuthorizedAt = at(9);
    invoices->savePreservingFilePayload(authorised);
    ASSERT_TRUE(authorised.isClaimReady());
    InsuranceInvoice form = storeInvoiceNeedingReview();
    form.status = InsuranceInvoiceStatus::processed;
    form.formDataJSON = QStringLiteral("{\"version\":2}");
    // No amount yet, so the form still has something to review although its status is already
    // processed.
    form.amountClaimed.reset();
    form.linkedVisitId = visit.id;
    invoices->savePreservingFilePayload(form);

    auto scanned = open({authorised.id, {}, false});
    EXPECT_TRUE(scanned->claimFormNote().isEmpty()) << "a read invoice is no claim form";
    auto sheet = open({form.id, {}, false});
    EXPECT_FALSE(sheet->claimFormNote().isEmpty());
    linkFixtureVisit(*sheet);
    // The roles are the reverse of the test before: the visit is held by a read invoice and the
    // form comes second, so a different message is expected.
    EXPECT_TRUE(spinUntil([&] {
        return sheet->visitClaimWarning() == InvoiceAuthorizationViewModel::visitAlreadyClaimedMessage();
    })) << sheet->visitClaimWarning().toStdString();
}

// A second press while the first confirmation runs must neither confirm again nor act on the
// invoice the session has moved on to.
TEST_F(InvoiceAuthorizationSheetModelTest, ASecondConfirmPressWhileConfirmingIsIgnored)
{
    const QUuid a = storeInvoiceNeedingReview().id;
    const QUuid b = storeInvoiceNeedingReview().id;
    // b gets a draft of its own so that a stray second action would show: the insurer text would
    // change or the draft would be gone.
    InvoiceReviewDraft draftOfB;
    draftOfB.insurer = QStringLiteral("Draft insurer");
    drafts.saveDraft(draftOfB, b);
    auto sheet = open({a, {a, b}, false});
    QSignalSpy authorized(sheet.get(), &InvoiceAuthorizationSheetModel::authorized);
    linkFixtureVisit(*sheet);

    sheet->commit();
    // The flag is set before commit() returns. The two calls below come before the event loop has
    // run, like presses made while the first is still at work.
    EXPECT_TRUE(sheet->isConfirming());
    sheet->commit();
    sheet->retry();
    ASSERT_TRUE(spinUntil([&] { return sheet->currentInvoiceID() == b && sheet->loaded(); }));
    // Anything a second press might have started has had its turn.
    waitUntil([] { return false; }, std::chrono::milliseconds(300));

    // The one signal belongs to a. The session is still open at b, and a has left the queue.
    EXPECT_EQ(authorized.count(), 1);
    EXPECT_TRUE(sheet->errorMessage().isEmpty()) << "no second confirmation of the same invoice";
    EXPECT_EQ(reader->calls, 0);
    EXPECT_EQ(sheet->queue(), QList<QUuid>{b});
    EXPECT_EQ(sheet->insurerText(), QStringLiteral("Draft insurer"));
    EXPECT_TRUE(drafts.draft(b)) << "the next invoice's draft is kept";
    EXPECT_EQ(stored(b).status, InsuranceInvoiceStatus::needsReview);
}

TEST_F(InvoiceAuthorizationSheetModelTest, ASecondRetryPressWhileReadingIsIgnored)
{
    const InsuranceInvoice invoice = storeInvoiceNeedingReview();
    // The reading fails on purpose, so the test also shows that a failed retry leaves the chosen
    // visit in place.
    reader->answer = InsuranceExtractionError::Case::imageUnreadable;
    auto sheet = open({invoice.id, {}, false});
    linkFixtureVisit(*sheet);

    sheet->retry();
    // As with confirming, the flag is up before retry() returns, and it holds back both a second
    // reading and a confirmation.
    EXPECT_TRUE(sheet->isRetryingExtraction());
    sheet->retry();
    sheet->commit();
    ASSERT_TRUE(spinUntil([&] { return !sheet->isRetryingExtraction(); }));
    EXPECT_EQ(reader->calls, 1);
    EXPECT_NE(stored(invoice.id).status, InsuranceInvoiceStatus::processed) << "no confirmation meanwhile";
    EXPECT_TRUE(sheet->hasSelectedVisit()) << "an edited form stays as it was";
}

TEST_F(InvoiceAuthorizationSheetModelTest, ClosingKeepsADraftOnlyWhenTheFormWasEdited)
{
    const InsuranceInvoice invoice = storeInvoiceNeedingReview();

    // The temporary sheet is destroyed at the end of this statement, so the check below covers
    // both Close and destruction.
    open({invoice.id, {}, false})->close();
    EXPECT_FALSE(drafts.draft(invoice.id)) << "nothing edited, nothing kept";

    {
        auto sheet = open({invoice.id, {}, false});
        sheet->setAmountText(QStringLiteral("2,000"));
        sheet->close();
    }
    ASSERT_TRUE(drafts.draft(invoice.id));
    EXPECT_EQ(drafts.draft(invoice.id)->amountText, QStringLiteral("2,000"));

    {
        // Reopened from the draft; typing the stored amount back leaves nothing to keep.
        auto sheet = open({invoice.id, {}, false});
        EXPECT_EQ(sheet->amountText(), QStringLiteral("2,000"));
        // Clean again by value: "1500" equals the stored 1500.0. The draft loaded at opening must
        // then be removed, not merely left unwritten.
        sheet->setAmountText(QStringLiteral("1500"));
        EXPECT_FALSE(sheet->isDirty());
    } // the sheet went away without Close
    EXPECT_FALSE(drafts.draft(invoice.id)) << "a stale draft would hide later changes";

    {
        auto sheet = open({invoice.id, {}, false});
        sheet->setInsurerText(QStringLiteral("Senasa"));
        // The form was edited, so without the discard the sheet would leave a draft as it goes out
        // of scope.
        sheet->discardCorrections();
    }
    EXPECT_FALSE(drafts.draft(invoice.id));
}

// A review left unfinished when the run ends (its sheet went with the window, Mivra quit or the
// session ended it) is there for the next run, sealed meanwhile, until it is discarded or saved;
// an invoice gone by then takes its corrections with it.
TEST_F(InvoiceAuthorizationSheetModelTest, UnfinishedCorrectionsOutlastTheRun)
{
    const InsuranceInvoice invoice = storeInvoiceNeedingReview();
    const InsuranceInvoice gone = storeInvoiceNeedingReview(QStringLiteral("Senasa"));
    const auto exists = [&](const QUuid &id) { return invoices->fetch(id).has_value(); };
    // The store saves its drafts through the fixture's file store from here on, and `exists` lets
    // it tell whether a draft's invoice is still there.
    drafts.keepSealed(store, exists);
    for (const QUuid &id : {invoice.id, gone.id}) {
        auto sheet = open({id, {}, false});
        sheet->setMemberIdText(QStringLiteral("AFL-77341"));
    } // the sheets went without Close
    // Hidden files and subfolders are included so that the member number is looked for in every
    // file under the folder, whatever its name. The name `stored` hides the fixture's lookup
    // function in this test.
    QDirIterator stored(files.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (stored.hasNext()) {
        QFile file(stored.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("AFL-77341")) << file.fileName().toStdString() << " holds it in the clear";
    }
    // Deleted only after its draft was kept, so the next store meets a draft without an invoice
    // and has to drop it.
    invoices->deleteInvoice(gone.id);

    // A fresh store over the same files plays the next run; it knows only what was written to
    // them.
    InvoiceReviewDraftStore nextRun;
    nextRun.keepSealed(store, exists);
    ASSERT_TRUE(nextRun.draft(invoice.id));
    EXPECT_EQ(nextRun.draft(invoice.id), drafts.draft(invoice.id));
    EXPECT_EQ(nextRun.draft(invoice.id)->memberId, QStringLiteral("AFL-77341"));
    EXPECT_FALSE(nextRun.draft(gone.id));

    nextRun.discardDraft(invoice.id);
    // A third store shows that discarding removed the kept copy and not just the one in memory,
    // and that the draft of the deleted invoice has not come back.
    InvoiceReviewDraftStore third;
    third.keepSealed(store, exists);
    EXPECT_TRUE(third.drafts().isEmpty());
}

TEST_F(InvoiceAuthorizationSheetModelTest, FillsFromTheInvoiceAndComparesValuesNotEdits)
{
    InsuranceInvoice invoice = storeInvoiceNeedingReview(QStringLiteral("Humano "));
    // The form shows two decimals, so 1234.567 is filled in as 1234.57. That is another value than
    // the stored one, and the sheet counts as edited before anyone has typed.
    invoice.amountClaimed = 1234.567;
    invoices->savePreservingFilePayload(invoice);
    auto sheet = open({invoice.id, {}, false});

    EXPECT_EQ(sheet->amountText(), QStringLiteral("1234.57"));
    EXPECT_EQ(sheet->insurerText(), QStringLiteral("Humano "));
    EXPECT_TRUE(sheet->isDirty()) << "the stored insurer has a trailing space, the amount more decimals";
    EXPECT_EQ(sheet->needsCheckRows(), QStringList{QStringLiteral("amountClaimed")});
    EXPECT_EQ(sheet->otherRows(),
              (QStringList{"insurer", "memberId", "serviceDate", "visitType"}));

    invoice.insurer = QStringLiteral("Humano");
    invoice.amountClaimed = 1500.0;
    invoices->savePreservingFilePayload(invoice);
    // The new sheet is opened and loaded before the assignment destroys the old one, so a draft
    // the old, edited sheet leaves on its way out comes too late to fill this form.
    sheet = open({invoice.id, {}, false});
    EXPECT_FALSE(sheet->isDirty());
    sheet->setInsurerText(QStringLiteral("  Humano\t"));
    sheet->setAmountText(QStringLiteral("1,500.00"));
    EXPECT_FALSE(sheet->isDirty());
    // Two letters O instead of zeros: the text gives no amount, so it cannot equal the stored
    // 1500.
    sheet->setAmountText(QStringLiteral("15OO"));
    EXPECT_TRUE(sheet->isDirty()) << "a text that is no amount is an edit";
    sheet->setAmountText(QStringLiteral("1500"));
    // An emptied member number is authorised as no value at all, not as an empty text. The visit
    // is linked first because an invoice cannot be confirmed without one.
    sheet->setMemberIdText(QString());
    ASSERT_TRUE(sheet->isDirty());
    linkFixtureVisit(*sheet);
    EXPECT_FALSE(sheet->authorization()->memberId);
}

TEST_F(InvoiceAuthorizationSheetModelTest, SummaryListsWhatBlocksReadiness)
{
    // Declared before the sheet and therefore destroyed after it, so the catalogue is there for as
    // long as the sheet is.
    const ShownLanguage language(english);
    InsuranceInvoice invoice = storePendingInvoice();
    invoice.status = InsuranceInvoiceStatus::needsReview;
    invoices->savePreservingFilePayload(invoice);
    auto sheet = open({invoice.id, {}, false});

    EXPECT_EQ(sheet->patientLine(), QStringLiteral("Unlinked photo"));
    EXPECT_EQ(sheet->readinessText(),
              QStringLiteral("Confirm the insurer, the service date, the amount, and the category and choose a visit before this is ready."));
    EXPECT_EQ(sheet->missingRequirementsHelp(),
              QStringLiteral("Still missing: the insurer, the service date, the amount, the category, and a visit."));
    EXPECT_EQ(sheet->insurerFact(), QStringLiteral("insurer unknown"));
    EXPECT_EQ(sheet->amountFact(), QStringLiteral("amount unknown"));
    EXPECT_FALSE(sheet->canCommit());

    sheet->setInsurerText(QStringLiteral("   "));
    // Zero is a readable amount and is shown as such, but it does not meet the requirement; nor is
    // blank insurer text tidied up for display.
    sheet->setAmountText(QStringLiteral("0"));
    EXPECT_EQ(sheet->insurerFact(), QStringLiteral("   "));
    EXPECT_EQ(sheet->amountFact(), QStringLiteral("RD$ 0.00"));
    EXPECT_TRUE(sheet->missingRequirements().contains(InvoiceAuthorizationSheetModel::Requirement::amount));

    // Picking a visit fills an empty date and category and names the patient.
    sheet->setInsurerText(QStringLiteral("Humano"));
    sheet->setAmountText(QStringLiteral("RD$ 2,000"));
    // Leaving the invoice unlinked is remembered as a choice, but a visit is still asked for.
    // Linking one below takes the choice back.
    sheet->leaveUnlinked();
    EXPECT_TRUE(sheet->explicitlyUnlinked());
    EXPECT_EQ(sheet->readinessText(), QStringLiteral("Confirm the service date and the category and choose a visit before this is ready."));
    linkFixtureVisit(*sheet);
    EXPECT_FALSE(sheet->explicitlyUnlinked());
    EXPECT_EQ(sheet->serviceDate(), visit.date);
    EXPECT_EQ(sheet->visitType(), visit.visitType);
    EXPECT_EQ(sheet->patientLine(), patient.name);
    EXPECT_EQ(sheet->readinessText(), QStringLiteral("Ready to confirm."));
    EXPECT_TRUE(sheet->canCommit());
    EXPECT_EQ(sheet->authorization()->amountClaimed, 2000.0);

    // Index 2 is the emergency category, as the last check shows. Because it is no longer empty,
    // choosing the visit again does not replace it with the visit's own.
    sheet->setVisitTypeIndex(2);
    sheet->changeVisit();
    sheet->selectVisitById(visit.id.toString());
    EXPECT_EQ(sheet->visitType(), VisitType::emergency) << "a category the doctor chose stays";
}

// What still blocks the invoice, as one sentence of each language: the fields to confirm as a
// list of that language, the visit to choose with a verb of its own.
TEST_F(InvoiceAuthorizationSheetModelTest, WhatIsMissingReadsAsASentenceInEachLanguage)
{
    const QLocale spanish(QLocale::Spanish, QLocale::DominicanRepublic);
    // What each case leaves undone. `visit` needs no preparation below, since the helper's invoice
    // lacks nothing else.
    enum class Left { everything, categoryAndVisit, visit, amount };
    const struct {
        const char *name;
        QLocale language;
        Left left;
        QString readiness;
        QString help;
    } cases[] = {
        {"English, category and visit", english, Left::categoryAndVisit,
         QStringLiteral("Confirm the category and choose a visit before this is ready."),
         QStringLiteral("Still missing: the category and a visit.")},
        {"Spanish, category and visit", spanish, Left::categoryAndVisit,
         QStringLiteral("Confirme la categoría y elija una consulta para que quede lista."),
         QStringLiteral("Faltan: la categoría y una consulta.")},
        {"English, only the visit", english, Left::visit, QStringLiteral("Choose a visit before this is ready."),
         QStringLiteral("Still missing: a visit.")},
        {"Spanish, only the visit", spanish, Left::visit, QStringLiteral("Elija una consulta para que quede lista."),
         QStringLiteral("Falta: una consulta.")},
        {"English, only the amount", english, Left::amount, QStringLiteral("Confirm the amount before this is ready."),
         QStringLiteral("Still missing: the amount.")},
        {"Spanish, only the amount", spanish, Left::amount, QStringLiteral("Confirme el monto para que quede lista."),
         QStringLiteral("Falta: el monto.")},
        {"Spanish, everything", spanish, Left::everything,
         QStringLiteral("Confirme la aseguradora, la fecha de servicio, el monto y la categoría y elija una consulta para "
                        "que quede lista."),
         QStringLiteral("Faltan: la aseguradora, la fecha de servicio, el monto, la categoría y una consulta.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The catalogue gives the words and the locale passed to open() goes to the sheet, so each
        // case sets both to the same language.
        const ShownLanguage language(c.language);
        InsuranceInvoice invoice = storeInvoiceNeedingReview();
        if (c.left == Left::everything) {
            // Replaces the filled invoice with one that has only its status changed, so all five
            // requirements are open.
            invoice = storePendingInvoice();
            invoice.status = InsuranceInvoiceStatus::needsReview;
        }
        if (c.left == Left::categoryAndVisit)
            invoice.visitType.reset();
        invoices->savePreservingFilePayload(invoice);
        auto sheet = open({invoice.id, {}, false}, c.language);
        // The visit has to be linked and the amount emptied in the open sheet, so that the amount
        // is the one thing left.
        if (c.left == Left::amount) {
            linkFixtureVisit(*sheet);
            sheet->setAmountText(QString());
        }
        EXPECT_EQ(sheet->readinessText(), c.readiness);
        EXPECT_EQ(sheet->missingRequirementsHelp(), c.help);
    }
}

struct TypedAmount {
    const char *text;
    // Empty when the text must be refused. Whole cents compare exactly, which a floating-point
    // amount might not.
    std::optional<qint64> cents;
    const char *fact; // as the decision summary shows it in English
};

// GoogleTest finds this through the type's namespace and prints the typed text for a parameter
// instead of its raw bytes.
void PrintTo(const TypedAmount &amount, std::ostream *os)
{
    *os << '"' << amount.text << '"';
}

// Each text is combined with each locale, 8 by 4, which gives 32 tests. The expected cents belong
// to the text alone, so no locale may change them.
class TypedAmountTest : public InvoiceAuthorizationSheetModelTest,
                        public ::testing::WithParamInterface<std::tuple<TypedAmount, const char *>>
{
};

// The amount confirmed is the amount shown: "1,500" is fifteen hundred, never 1.50, whatever the
// system's locale (an English one with a decimal comma included), and a text that could mean two
// amounts is refused with a reason instead of being guessed.
TEST_P(TypedAmountTest, ReadsTheAmountTheDoctorMeant)
{
    const auto [typed, locale] = GetParam();
    const InsuranceInvoice invoice = storeInvoiceNeedingReview();
    auto sheet = open({invoice.id, {}, false}, QLocale(QString::fromLatin1(locale)));
    sheet->setAmountText(QString::fromUtf8(typed.text));

    EXPECT_EQ(sheet->parsedAmountCents(), typed.cents);
    // Zero would be read but not usable, so being parsed and meeting the requirement are checked
    // separately.
    const bool usable = typed.cents && *typed.cents > 0;
    EXPECT_EQ(sheet->missingRequirements().contains(InvoiceAuthorizationSheetModel::Requirement::amount), !usable);
    // The expected texts are written in American English format, so they are compared for that
    // locale only.
    if (QLocale(QString::fromLatin1(locale)) == english) {
        EXPECT_EQ(sheet->amountFact(), QString::fromUtf8(typed.fact));
    }
    // A reason is due exactly when something was typed and could not be read. "12,5" has no cents
    // and is not empty, so a problem must be shown; an empty field has no cents either but is
    // merely unfilled.
    EXPECT_EQ(sheet->amountProblem().isEmpty(), typed.cents.has_value() || QString::fromUtf8(typed.text).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedAmountTest,
    ::testing::Combine(::testing::Values(TypedAmount{"1,500", 150000, "RD$ 1,500.00"},
                                         TypedAmount{"1.500,00", std::nullopt, "amount unknown"},
                                         TypedAmount{"1,500.00", 150000, "RD$ 1,500.00"},
                                         TypedAmount{"12,5", std::nullopt, "amount unknown"},
                                         TypedAmount{"RD$ 2,000", 200000, "RD$ 2,000.00"},
                                         TypedAmount{"", std::nullopt, "amount unknown"},
                                         TypedAmount{"-5", std::nullopt, "amount unknown"},
                                         TypedAmount{"1e3", std::nullopt, "amount unknown"}),
                       ::testing::Values("en_US", "es_DO", "en_DE", "en_ZA")));

// Visits older than the 200 recent ones are found by search and kept when an invoice links one.
class OlderVisitTest : public InvoiceAuthorizationSheetModelTest
{
protected:
    Patient older;
    Visit olderVisit;

    void SetUp() override
    {
        InvoiceAuthorizationSheetModelTest::SetUp();
        older = makePatient(QStringLiteral("Zoila Ramírez"), at(1));
        patients->save(older, false);
        // Two years before at(1), while the 200 visits stored below, a minute apart from at(3) on,
        // are all newer and fill the recent list.
        olderVisit = storeVisit(older.id, at(1).addYears(-2));
        for (int i = 0; i < 200; ++i)
            storeVisit(patient.id, at(3).addSecs(i * 60));
    }
};

TEST_F(OlderVisitTest, SearchReachesVisitsBeyondTheRecentOnes)
{
    const InsuranceInvoice invoice = storeInvoiceNeedingReview();
    auto sheet = open({invoice.id, {}, false});
    // Attached before the first query, so the changes made by searching and by clearing are
    // checked against the rules for Qt models. A broken rule aborts the run.
    QAbstractItemModelTester tester(sheet->searchResults(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The premise of the test: the recent list is full, so the older visit can come only from the
    // search.
    ASSERT_EQ(sheet->viewModel().recentVisits().size(), 200);

    sheet->setVisitQuery(QStringLiteral("zoila"));
    ASSERT_TRUE(spinUntil([&] { return sheet->searchResults()->count() == 1; }));
    sheet->selectVisitById(olderVisit.id.toString());
    ASSERT_TRUE(sheet->hasSelectedVisit());
    EXPECT_EQ(sheet->selectedVisitName(), older.name);
    // Choosing a visit ends the search: the query and its results are both cleared.
    EXPECT_TRUE(sheet->visitQuery().isEmpty());
    EXPECT_EQ(sheet->searchResults()->count(), 0);
}

TEST_F(OlderVisitTest, AnOlderLinkedVisitStaysLinked)
{
    InsuranceInvoice invoice = storeInvoiceNeedingReview();
    invoice.linkedPatientId = older.id;
    invoice.linkedVisitId = olderVisit.id;
    invoices->savePreservingFilePayload(invoice);

    auto sheet = open({invoice.id, {}, false});
    // The visit is not among the recent 200, so it has to be fetched through the link. Showing it
    // this way is no edit.
    ASSERT_TRUE(sheet->hasSelectedVisit());
    EXPECT_EQ(sheet->selectedVisit()->id, olderVisit.id);
    EXPECT_FALSE(sheet->isDirty());

    // The same through a draft.
    sheet->setInsurerText(QStringLiteral("Senasa"));
    sheet->close();
    sheet = open({invoice.id, {}, false});
    ASSERT_TRUE(sheet->hasSelectedVisit());
    EXPECT_FALSE(sheet->explicitlyUnlinked());

    // Opened to change the visit, no link survives.
    sheet = open({invoice.id, {}, true});
    EXPECT_FALSE(sheet->hasSelectedVisit());
    EXPECT_FALSE(sheet->explicitlyUnlinked());
}

TEST_F(InvoiceAuthorizationSheetModelTest, ADraftWhoseVisitIsGoneAsksForAnother)
{
    const InsuranceInvoice invoice = storeInvoiceNeedingReview();
    InvoiceReviewDraft draft;
    draft.insurer = QStringLiteral("Humano");
    // A new random id, so no stored visit matches it.
    draft.linkedVisitID = QUuid::createUuid();
    drafts.saveDraft(draft, invoice.id);

    auto sheet = open({invoice.id, {}, false});
    EXPECT_FALSE(sheet->hasSelectedVisit());
    // A link that leads nowhere is shown as left unlinked, unlike a sheet opened to change the
    // visit, where this flag stays off.
    EXPECT_TRUE(sheet->explicitlyUnlinked());
}

// Loading has to end even when the id matches no invoice, or the wait in open() would fail.
// Closing such a sheet must not leave a draft for an invoice that does not exist.
TEST_F(InvoiceAuthorizationSheetModelTest, AMissingInvoiceEndsLoadingWithoutOne)
{
    auto sheet = open({QUuid::createUuid(), {}, false});
    EXPECT_TRUE(sheet->loaded());
    EXPECT_FALSE(sheet->hasInvoice());
    sheet->close();
    EXPECT_TRUE(drafts.drafts().isEmpty());
}

} // namespace
} // namespace mivra::test
