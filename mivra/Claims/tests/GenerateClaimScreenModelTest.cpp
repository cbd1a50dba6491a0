#include "Claims/GenerateClaimScreenModel.h"

#include "ClaimFormFixture.h"
#include "ClaimForms/PdfText.h"
#include "Infrastructure/AppCurrency.h"
#include "Waiting.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <utility>

namespace mivra {
namespace {

using Key = ClaimFieldKey;
using PreviewState = GenerateClaimScreenModel::PreviewState;
using PrintOutcome = GenerateClaimScreenModel::PrintOutcome;
using test::waitUntil;

// ---- the screen's geometry ----

TEST(GenerateClaimScreenGeometry, EditorWidthFollowsTheFormsTable)
{
    using Column = ClaimFieldCatalog::TableColumn;
    const QList<Column> five{{Key::description, {}, false}, {Key::code, {}, false}, {Key::quantity, {}, true},
                             {Key::unitPrice, {}, true}, {Key::claimedAmount, {}, true}};
    EXPECT_EQ(GenerateClaimScreenModel::columnsWidth(five), 530);
    EXPECT_EQ(GenerateClaimScreenModel::editorMaximumWidth(530), 720);
    QList<Column> eleven;
    for (const Key key : allCases<Key>()) {
        if (ClaimFieldCatalog::isLineItemColumn(key))
            eleven.append({key, {}, false});
    }
    ASSERT_EQ(eleven.size(), 11);
    EXPECT_EQ(GenerateClaimScreenModel::columnsWidth(eleven), 1070);
    EXPECT_EQ(GenerateClaimScreenModel::editorMaximumWidth(1070), 1130);
    EXPECT_EQ(GenerateClaimScreenModel::editorMaximumWidth(0), 720);
}

struct SheetCase {
    std::optional<QSizeF> window;
    QSizeF sheet;
};

class SheetSize : public ::testing::TestWithParam<SheetCase>
{
};

TEST_P(SheetSize, FollowsTheWindowWithLowerBounds)
{
    const QSizeF size = GenerateClaimScreenModel::sheetSize(GetParam().window);
    EXPECT_NEAR(size.width(), GetParam().sheet.width(), 1e-9);
    EXPECT_NEAR(size.height(), GetParam().sheet.height(), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Windows, SheetSize,
                         ::testing::Values(SheetCase{std::nullopt, {1177.6, 791.2}}, SheetCase{QSizeF(900, 600), {880, 600}},
                                           SheetCase{QSizeF(1600, 1000), {1472, 920}}));

struct FitCase {
    QSizeF page;
    QSizeF pane;
    double zoom;
};

class PreviewFit : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(PreviewFit, FitsThePageWithinTheLimits)
{
    EXPECT_NEAR(GenerateClaimScreenModel::fittedZoom(GetParam().page, GetParam().pane, 1.7), GetParam().zoom, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Panes, PreviewFit,
    ::testing::Values(FitCase{{612, 792}, {1000, 888}, std::min(952.0 / 612, 840.0 / 792)}, // the page fits
                      FitCase{{612, 792}, {40, 900}, 0.5},                                  // narrower than the margins
                      FitCase{{612, 792}, {5000, 5000}, 3.0},                               // the upper limit
                      FitCase{{0, 792}, {1000, 888}, 1.7}));                                // no page: unchanged

TEST(GenerateClaimScreenGeometry, ZoomPercentTruncates)
{
    EXPECT_EQ(GenerateClaimScreenModel::zoomPercent(1.0), QStringLiteral("100%"));
    EXPECT_EQ(GenerateClaimScreenModel::zoomPercent(0.8333), QStringLiteral("83%"));
    EXPECT_EQ(GenerateClaimScreenModel::zoomPercent(0.999), QStringLiteral("99%"));
    EXPECT_EQ(GenerateClaimScreenModel::zoomPercent(0.29), QStringLiteral("29%"));
}

// ---- the screen over a real practice ----

class GenerateClaimScreenModelTest : public test::ClaimFormTest
{
protected:
    std::atomic<int> renders{0};
    std::mutex renderedMutex;
    QStringList renderedInsurers;
    bool failRenders = false;
    QList<QByteArray> printed;
    QStringList printedFileNames;
    PrintOutcome printOutcome = PrintOutcome::printed;
    // Set: the print dialog stays open until the test answers it through `openPrint`.
    bool answerLater = false;
    GenerateClaimScreenModel::PrintDone openPrint;

    std::unique_ptr<GenerateClaimScreenModel> makeScreen(GenerateClaimViewModel::Collaborators parts)
    {
        auto claim = std::make_unique<GenerateClaimViewModel>(visit, patient, allCases<Insurer>(), std::move(parts));
        auto screen = std::make_unique<GenerateClaimScreenModel>(
            std::move(claim), [this](const QByteArray &pdf, const QString &fileName, GenerateClaimScreenModel::PrintDone done) {
                printed.append(pdf);
                printedFileNames.append(fileName);
                if (answerLater)
                    openPrint = std::move(done);
                else
                    done(printOutcome);
            });
        screen->setPreviewDelay(40);
        screen->setPreviewRenderer([this](const InsurerFormRenderer::PreviewRequest &request) -> std::optional<QByteArray> {
            ++renders;
            {
                std::lock_guard lock(renderedMutex);
                renderedInsurers.append(toText(request.formTemplate.insurer));
            }
            if (failRenders)
                return std::nullopt;
            return InsurerFormRenderer::preview(request);
        });
        return screen;
    }

    // Opened as the sheet opens it, with its loads done.
    std::unique_ptr<GenerateClaimScreenModel> openScreen()
    {
        auto screen = makeScreen(collaborators());
        screen->appear();
        EXPECT_TRUE(waitUntil([&] { return screen->claim()->profileLoaded(); }));
        settle(*screen);
        return screen;
    }

    static void settle(GenerateClaimScreenModel &screen)
    {
        EXPECT_TRUE(waitUntil([&] { return screen.previewState() != PreviewState::rendering; }));
    }
};

TEST_F(GenerateClaimScreenModelTest, WithoutAnInsurerEveryFixedRowShowsAndNothingCanBeSaved)
{
    visit.insurer.reset();
    auto screen = openScreen();
    EXPECT_FALSE(screen->hasInsurer());
    EXPECT_EQ(screen->nameRows(), QStringLiteral("split"));
    EXPECT_TRUE(screen->showsContactSection());
    EXPECT_TRUE(screen->fieldsOnForm().value(QStringLiteral("fiscalReceiptNumber")).toBool());
    EXPECT_TRUE(screen->upperSections().isEmpty());
    EXPECT_FALSE(screen->showsAmountSection());
    EXPECT_EQ(screen->editorMaximumWidth(), 720);
    EXPECT_EQ(screen->previewState(), PreviewState::noInsurer);
    EXPECT_FALSE(screen->canAct());
    EXPECT_EQ(renders, 0);

    // Pressed all the same (the buttons are off): nothing is drawn or saved.
    screen->saveClaim();
    EXPECT_FALSE(screen->busy());
    EXPECT_TRUE(invoices->fetchByLinkedVisitId(visit.id).isEmpty());
}

TEST_F(GenerateClaimScreenModelTest, TheFormsTableGrowsItemsUpToTheTypedRowAndTotalsThem)
{
    auto screen = openScreen();
    ASSERT_EQ(screen->insurerKey(), QStringLiteral("humano"));
    ASSERT_FALSE(screen->lineItemColumns().isEmpty());
    EXPECT_GE(screen->lineItemRowLimit(), 3);
    EXPECT_EQ(screen->lineItemRows().size(), screen->lineItemRowLimit());
    EXPECT_FALSE(screen->showsTotal()) << "one item never shows a total";
    // The one amount as it will be saved, in the screen's money format.
    EXPECT_EQ(screen->amountCheck(), GenerateClaimScreenModel::tr("Claimed: %1").arg(AppCurrency::format(1500, 2)));

    screen->setCell(2, QStringLiteral("claimedAmount"), QStringLiteral("250.5"));
    ASSERT_EQ(screen->claim()->lineItems().size(), 3);
    EXPECT_TRUE(screen->claim()->lineItems().at(1).claimedAmount.isEmpty());
    EXPECT_TRUE(screen->claim()->lineItems().at(1).itemDescription.isEmpty());
    EXPECT_EQ(screen->lineItemRows().at(2).toMap().value(QStringLiteral("claimedAmount")).toString(),
              QStringLiteral("250.5"));
    EXPECT_TRUE(screen->showsTotal());
    // The profile's price "1,500.00" and the typed 250.5, read by the one amount rule.
    EXPECT_EQ(screen->totalText(), GenerateClaimViewModel::formatAmount(1750.5));
    EXPECT_TRUE(screen->amountCheck().isEmpty()) << "the Total row says it";

    // A cell of a column without a line-item text, or a row before the first, changes nothing.
    screen->setCell(-1, QStringLiteral("claimedAmount"), QStringLiteral("9"));
    screen->setCell(0, QStringLiteral("patientName"), QStringLiteral("x"));
    EXPECT_EQ(screen->claim()->lineItems().size(), 3);
}

// "12,5" is never a hundred and twenty-five, and the form's Dominican "1,500.00" is fifteen
// hundred whatever the screen's language: the claim's amounts are read as the form prints them.
class ClaimAmounts : public GenerateClaimScreenModelTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(ClaimAmounts, AreReadAsTheFormPrintsThem)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    auto screen = openScreen();
    ASSERT_EQ(screen->claim()->lineItems().first().claimedAmount, QStringLiteral("1,500.00")) << "the profile's price";
    screen->setCell(1, QStringLiteral("claimedAmount"), QStringLiteral("RD$ 2,000"));
    EXPECT_EQ(screen->claim()->lineItemsTotal(), 3500.0);
    EXPECT_FALSE(screen->amountRefused());

    screen->setCell(1, QStringLiteral("claimedAmount"), QStringLiteral("12,5"));
    EXPECT_TRUE(screen->amountRefused());
    EXPECT_FALSE(screen->amountCheck().isEmpty());
    EXPECT_EQ(screen->claim()->lineItemsTotal(), 1500.0) << "a refused amount counts for nothing, never 125";
    QLocale::setDefault(previous);
}

INSTANTIATE_TEST_SUITE_P(Languages, ClaimAmounts, ::testing::Values("en_US", "es"));

// "1,500.00" and "1.500,00": the second is refused in red, so the claim would be stored and
// printed with "1.500,00" beside a total of 1,500.00. Nothing is drawn, saved, printed or
// exported until the amount is mended, and the toolbar says why.
TEST_F(GenerateClaimScreenModelTest, ARefusedAmountKeepsPrintExportAndSaveOffWithTheReason)
{
    auto screen = openScreen();
    QSignalSpy actionState(screen.get(), &GenerateClaimScreenModel::actionStateChanged);
    ASSERT_TRUE(screen->canAct());
    EXPECT_TRUE(screen->actionBlockedReason().isEmpty());

    screen->setCell(1, QStringLiteral("claimedAmount"), QStringLiteral("1.500,00"));
    ASSERT_TRUE(screen->amountRefused());
    EXPECT_FALSE(screen->canAct());
    EXPECT_GE(actionState.size(), 1) << "the buttons learn of it";
    EXPECT_TRUE(screen->actionBlockedReason().contains(screen->amountCheck())) << screen->actionBlockedReason().toStdString();

    // Pressed all the same (a shortcut): nothing is drawn or saved.
    screen->saveClaim();
    screen->print();
    screen->exportPdf();
    EXPECT_FALSE(screen->busy());
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(invoices->fetchByLinkedVisitId(visit.id).isEmpty());

    screen->setCell(1, QStringLiteral("claimedAmount"), QStringLiteral("1,500.00"));
    EXPECT_TRUE(screen->canAct());
    EXPECT_TRUE(screen->actionBlockedReason().isEmpty());
    QSignalSpy finished(screen.get(), &GenerateClaimScreenModel::actionFinished);
    screen->print();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
    ASSERT_EQ(invoices->fetchByLinkedVisitId(visit.id).size(), 1);
    EXPECT_EQ(invoices->fetchByLinkedVisitId(visit.id).first().amountClaimed, 3000.0);
}

// The visit is deleted elsewhere (another computer, another window) while its form is open: the
// form says so and keeps Print, Export and Save off, so no press ties a claim to it or makes it again.
TEST_F(GenerateClaimScreenModelTest, AVisitDeletedElsewhereTurnsTheActionsOffWithTheReason)
{
    auto screen = openScreen();
    ASSERT_TRUE(screen->canAct());
    QSignalSpy actionState(screen.get(), &GenerateClaimScreenModel::actionStateChanged);

    visits->deleteWithDependants(visit.id);
    ASSERT_TRUE(waitUntil([&] { return !screen->canAct(); }));
    EXPECT_GE(actionState.size(), 1) << "the buttons learn of it";
    EXPECT_TRUE(screen->actionBlockedReason().contains(QStringLiteral("deleted elsewhere"))) << screen->actionBlockedReason().toStdString();

    screen->saveClaim();
    screen->print();
    EXPECT_FALSE(screen->busy());
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(invoices->fetchAll().isEmpty());
    EXPECT_EQ(visits->fetch(visit.id), std::nullopt);
}

TEST_F(GenerateClaimScreenModelTest, ThePreviewIsDrawnOnceTheValuesRest)
{
    auto screen = openScreen();
    ASSERT_EQ(screen->previewState(), PreviewState::shown);
    EXPECT_EQ(screen->previewImage().size(), QSize(1224, 1584)) << "the page at twice its size";
    const int before = renders;

    // Typing continuously: one drawing after the last keystroke.
    for (const QString &typed : {QStringLiteral("8"), QStringLiteral("80"), QStringLiteral("809")})
        screen->claim()->setPhone(typed);
    EXPECT_FALSE(screen->previewIsCurrent()) << "the preview shown is of the number before";
    ASSERT_TRUE(waitUntil([&] { return screen->previewIsCurrent(); }));
    EXPECT_EQ(renders, before + 1);
    EXPECT_EQ(screen->previewState(), PreviewState::shown);
    QTest::qWait(120);
    EXPECT_EQ(renders, before + 1);

    // One insurer, then another before the wait is over: only the second is drawn.
    {
        std::lock_guard lock(renderedMutex);
        renderedInsurers.clear();
    }
    screen->chooseInsurer(QStringLiteral("senasa"));
    screen->chooseInsurer(QStringLiteral("arsPrimera"));
    EXPECT_TRUE(waitUntil([&] { return renders == before + 2; }));
    settle(*screen);
    QTest::qWait(120);
    std::lock_guard lock(renderedMutex);
    EXPECT_EQ(renderedInsurers, QStringList{QStringLiteral("arsPrimera")});
}

TEST_F(GenerateClaimScreenModelTest, AFailedPreviewIsShownNotSpunForever)
{
    failRenders = true;
    auto screen = openScreen();
    EXPECT_EQ(screen->previewState(), PreviewState::failed);
    EXPECT_TRUE(screen->previewImage().isNull());

    // The next change draws again, and a drawing that succeeds replaces the failure.
    failRenders = false;
    screen->claim()->setCity(QStringLiteral("Santiago"));
    EXPECT_TRUE(waitUntil([&] { return screen->previewState() == PreviewState::shown; }));
}

TEST_F(GenerateClaimScreenModelTest, ZoomStepsStayWithinTheLimitsAndAPageChangeRefits)
{
    auto screen = openScreen();
    screen->setPreviewZoom(0.6);
    screen->zoomOut();
    EXPECT_DOUBLE_EQ(screen->previewZoom(), 0.5);
    screen->zoomOut();
    EXPECT_DOUBLE_EQ(screen->previewZoom(), 0.5);
    screen->setPreviewZoom(2.9);
    screen->zoomIn();
    EXPECT_DOUBLE_EQ(screen->previewZoom(), 3.0);
    screen->zoomIn();
    EXPECT_DOUBLE_EQ(screen->previewZoom(), 3.0);

    screen->fitPreviewZoom(1000, 888);
    EXPECT_NEAR(screen->previewZoom(), 840.0 / 792, 1e-9);
    screen->zoomIn();
    // Another insurer's page refits without a resize.
    screen->chooseInsurer(QString());
    EXPECT_NEAR(screen->previewZoom(), 840.0 / 792, 1e-9);
}

// Save, Print and Export go off at the press: a second press, of any of them, neither draws nor
// saves again.
TEST_F(GenerateClaimScreenModelTest, ActionsAreOffFromThePressUntilTheSaveEnds)
{
    auto screen = openScreen();
    QSignalSpy finished(screen.get(), &GenerateClaimScreenModel::actionFinished);
    QSignalSpy closing(screen.get(), &GenerateClaimScreenModel::closeRequested);
    QSignalSpy exporting(screen.get(), &GenerateClaimScreenModel::exportRequested);

    screen->print();
    EXPECT_TRUE(screen->busy());
    EXPECT_FALSE(screen->canAct());
    screen->print();
    screen->exportPdf();
    screen->saveClaim();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
    QTest::qWait(100);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(exporting.size(), 0);
    EXPECT_EQ(closing.size(), 0);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().startsWith("%PDF"));
    // Offered as the file a PDF printer writes: the claim's own PDF name.
    EXPECT_EQ(printedFileNames, QStringList{screen->exportFileName() + QStringLiteral(".pdf")});
    EXPECT_TRUE(printedFileNames.value(0).endsWith(QStringLiteral(" - María Altagracia Peña Rosario.pdf")));
    EXPECT_EQ(invoices->fetchByLinkedVisitId(visit.id).size(), 1);
    EXPECT_TRUE(screen->canAct());
    EXPECT_TRUE(screen->showsSaved());

    // Printing that fails after the save is said; the claim stays saved.
    printOutcome = PrintOutcome::failed;
    screen->print();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }));
    EXPECT_FALSE(screen->errorMessage().isEmpty());
    screen->clearError();
    EXPECT_TRUE(screen->errorMessage().isEmpty());
}

struct PrintCase {
    PrintOutcome outcome;
    bool saysSo;
};

class PrintOutcomes : public GenerateClaimScreenModelTest, public ::testing::WithParamInterface<PrintCase>
{
};

// The print dialog is answered in its own time: until then the actions stay off, as behind a
// modal dialog. A cancel is no failure; a failure, or a print refused while another claim's is
// still open, is said, and the claim stays saved either way.
TEST_P(PrintOutcomes, ActionsStayOffUntilTheDialogIsAnswered)
{
    auto screen = openScreen();
    QSignalSpy finished(screen.get(), &GenerateClaimScreenModel::actionFinished);
    answerLater = true;
    screen->print();
    ASSERT_TRUE(waitUntil([&] { return bool(openPrint); }));
    EXPECT_TRUE(screen->busy());
    EXPECT_FALSE(screen->canAct());
    EXPECT_EQ(finished.size(), 0);
    EXPECT_EQ(invoices->fetchByLinkedVisitId(visit.id).size(), 1);

    std::exchange(openPrint, {})(GetParam().outcome);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(screen->busy());
    EXPECT_TRUE(screen->canAct());
    EXPECT_EQ(!screen->errorMessage().isEmpty(), GetParam().saysSo) << qPrintable(screen->errorMessage());
    EXPECT_TRUE(screen->showsSaved());
}

INSTANTIATE_TEST_SUITE_P(Answers, PrintOutcomes,
                         ::testing::Values(PrintCase{PrintOutcome::printed, false}, PrintCase{PrintOutcome::cancelled, false},
                                           PrintCase{PrintOutcome::failed, true}, PrintCase{PrintOutcome::busy, true}));

// The screen closed while its print dialog is open: the print goes on, and its end touches no
// screen that is gone.
TEST_F(GenerateClaimScreenModelTest, APrintOutlivesItsScreen)
{
    auto screen = openScreen();
    answerLater = true;
    screen->print();
    ASSERT_TRUE(waitUntil([&] { return bool(openPrint); }));
    screen.reset();
    std::exchange(openPrint, {})(PrintOutcome::failed);
    EXPECT_EQ(printed.size(), 1);
}

// Save pressed an instant before quitting: the application lets its background work end, then
// handles no more events and takes the screens down. The claim is stored whole, with its PDF.
TEST_F(GenerateClaimScreenModelTest, AClaimSavedJustBeforeQuittingIsStoredWhole)
{
    auto screen = openScreen();
    screen->claim()->setFieldValue(QStringLiteral("Hipertensión arterial"), ClaimFieldKey::diagnosis);
    screen->saveClaim();
    QThreadPool::globalInstance()->waitForDone();
    screen.reset();
    QThreadPool::globalInstance()->waitForDone();

    const QList<InsuranceInvoice> linked = invoices->fetchByLinkedVisitId(visit.id);
    ASSERT_EQ(linked.size(), 1) << "the claim the doctor saved was dropped at the quit";
    EXPECT_TRUE(linked.first().formDataJSON->contains(QStringLiteral("Hipertensión arterial")));
    EXPECT_TRUE(files->decryptedInsuranceInvoiceData(linked.first().storagePath).startsWith("%PDF"));
}

// ---- corrections the doctor typed and did not save ----

class UnsavedClaimCorrections : public GenerateClaimScreenModelTest
{
protected:
    // Opened as the sheet opens it, with the form filled and any kept corrections laid over it.
    std::unique_ptr<GenerateClaimScreenModel> openFilled()
    {
        auto screen = openScreen();
        EXPECT_TRUE(waitUntil([&] { return screen->claim()->isSettled(); }));
        return screen;
    }

    void typeCorrections(GenerateClaimScreenModel &screen)
    {
        screen.claim()->setFieldValue(QStringLiteral("Hipertensión arterial"), Key::diagnosis);
        screen.claim()->setPhone(QStringLiteral("809-555-0999"));
    }

    static bool showsCorrections(const GenerateClaimScreenModel &screen)
    {
        return screen.claim()->fieldValue(Key::diagnosis) == QStringLiteral("Hipertensión arterial")
            && screen.claim()->phone() == QStringLiteral("809-555-0999");
    }

    // Whether any file of the practice's folder holds the text in the clear.
    bool storedInTheClear(const QByteArray &text) const
    {
        QDirIterator files(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
                return true;
        }
        return false;
    }
};

// The form went without Close (its window closed, Mivra quit or the session ended it): what the
// doctor typed is back at the next opening, said so, and still unsaved; it was sealed meanwhile.
TEST_F(UnsavedClaimCorrections, ComeBackWhenTheFormOpensAgain)
{
    auto screen = openFilled();
    EXPECT_FALSE(screen->claim()->hasUnsavedCorrections());
    typeCorrections(*screen);
    EXPECT_TRUE(screen->claim()->hasUnsavedCorrections());
    screen.reset();
    EXPECT_FALSE(storedInTheClear(QStringLiteral("Hipertensión arterial").toUtf8()));
    EXPECT_TRUE(invoices->fetchByLinkedVisitId(visit.id).isEmpty()) << "nothing is saved as a claim unasked";

    screen = openFilled();
    EXPECT_TRUE(showsCorrections(*screen));
    EXPECT_TRUE(screen->claim()->restoredDraft());
    EXPECT_FALSE(screen->draftNotice().isEmpty());
    EXPECT_TRUE(screen->claim()->hasUnsavedCorrections());
    EXPECT_FALSE(screen->showsSaved());

    // Gone unsaved a second time: still kept.
    screen.reset();
    screen = openFilled();
    EXPECT_TRUE(showsCorrections(*screen));
}

// Close and a save each end the corrections' keeping, and a form with nothing typed keeps none.
TEST_F(UnsavedClaimCorrections, AreForgottenByCloseOrASave)
{
    auto screen = openFilled();
    typeCorrections(*screen);
    screen.reset();
    screen = openFilled();
    ASSERT_TRUE(showsCorrections(*screen));
    screen->close();
    EXPECT_TRUE(screen->draftNotice().isEmpty());
    screen.reset();
    screen = openFilled();
    EXPECT_FALSE(screen->claim()->restoredDraft());
    EXPECT_EQ(screen->claim()->phone(), patient.phone);

    typeCorrections(*screen);
    screen.reset();
    screen = openFilled();
    ASSERT_TRUE(showsCorrections(*screen));
    QSignalSpy finished(screen.get(), &GenerateClaimScreenModel::actionFinished);
    screen->saveClaim();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
    EXPECT_FALSE(screen->claim()->hasUnsavedCorrections());
    EXPECT_TRUE(screen->draftNotice().isEmpty());
    screen->justThisClaim();
    screen.reset();
    screen = openFilled();
    EXPECT_FALSE(screen->claim()->restoredDraft()) << "a saved claim's corrections came back as unsaved";
    EXPECT_TRUE(showsCorrections(*screen)) << "the saved claim was not restored";

    // Nothing typed: the form goes and comes back as saved.
    screen.reset();
    screen = openFilled();
    EXPECT_FALSE(screen->claim()->restoredDraft());
}

// Today's date is printed on the form, but a new day is no correction of the doctor's: a form left
// open over midnight keeps nothing.
TEST_F(UnsavedClaimCorrections, ANewDayIsNone)
{
    QDateTime now = at(12);
    GenerateClaimViewModel::Collaborators parts = collaborators();
    parts.clock = [&now] { return now; };
    auto screen = makeScreen(parts);
    screen->appear();
    ASSERT_TRUE(waitUntil([&] { return screen->claim()->isSettled(); }));
    now = now.addDays(1);
    EXPECT_FALSE(screen->claim()->hasUnsavedCorrections());
    screen->claim()->setPhone(QStringLiteral("809-555-0999"));
    EXPECT_TRUE(screen->claim()->hasUnsavedCorrections());
}

// A quit while the form is still being filled must not take away corrections it has not shown yet.
TEST_F(UnsavedClaimCorrections, AreKeptByAFormQuitBeforeItWasFilled)
{
    auto screen = openFilled();
    typeCorrections(*screen);
    screen.reset();

    auto unfilled = makeModel();
    unfilled->keepDraft();
    unfilled.reset();
    screen = openFilled();
    EXPECT_TRUE(showsCorrections(*screen));
}

TEST_F(GenerateClaimScreenModelTest, SaveClosesWithoutChangesAndAsksWithThem)
{
    auto screen = openScreen();
    QSignalSpy closing(screen.get(), &GenerateClaimScreenModel::closeRequested);
    QSignalSpy finished(screen.get(), &GenerateClaimScreenModel::actionFinished);
    screen->saveClaim();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
    EXPECT_EQ(closing.size(), 1);
    EXPECT_FALSE(screen->showingDefaultsPrompt());

    screen->claim()->setPhone(QStringLiteral("809-555-0999"));
    screen->saveClaim();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }));
    EXPECT_EQ(closing.size(), 1);
    ASSERT_TRUE(screen->showingDefaultsPrompt());
    EXPECT_EQ(screen->defaultsMessage(), GenerateClaimScreenModel::tr("Changed: %1").arg(QStringLiteral("Phone")));

    screen->saveAsDefaults();
    ASSERT_TRUE(waitUntil([&] { return closing.size() == 2; }));
    EXPECT_EQ(patients->fetch(patient.id)->phone, QStringLiteral("809-555-0999"));
}

// A failed write of the defaults is said, and the screen stays open to say it.
TEST_F(GenerateClaimScreenModelTest, AFailedDefaultsWriteIsShown)
{
    auto screen = openScreen();
    exec("CREATE TRIGGER refuse BEFORE UPDATE ON patientRecord BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    QSignalSpy closing(screen.get(), &GenerateClaimScreenModel::closeRequested);
    QSignalSpy finished(screen.get(), &GenerateClaimScreenModel::actionFinished);

    screen->claim()->setPhone(QStringLiteral("809-555-0999"));
    screen->saveClaim();
    ASSERT_TRUE(waitUntil([&] { return screen->showingDefaultsPrompt(); }));
    screen->saveAsDefaults();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }));
    EXPECT_EQ(closing.size(), 0);
    EXPECT_FALSE(screen->errorMessage().isEmpty());
    EXPECT_FALSE(screen->showingDefaultsPrompt());

    // "Just this claim" closes at once.
    screen->claim()->setCity(QStringLiteral("Santiago"));
    screen->saveClaim();
    ASSERT_TRUE(waitUntil([&] { return screen->showingDefaultsPrompt(); }));
    screen->justThisClaim();
    EXPECT_EQ(closing.size(), 1);
}

TEST_F(GenerateClaimScreenModelTest, ExportWritesTheSavedClaimUnderTheInsurersAndPatientsName)
{
    auto screen = openScreen();
    QSignalSpy exporting(screen.get(), &GenerateClaimScreenModel::exportRequested);
    QSignalSpy finished(screen.get(), &GenerateClaimScreenModel::actionFinished);
    screen->setCell(1, QStringLiteral("description"), QStringLiteral("Sonografía pélvica"));
    screen->setCell(1, QStringLiteral("claimedAmount"), QStringLiteral("2,000"));
    screen->exportPdf();
    ASSERT_TRUE(waitUntil([&] { return exporting.size() == 1; }));
    EXPECT_EQ(exporting.first().first().toString(), displayName(Insurer::humano) + QStringLiteral(" - María Altagracia Peña Rosario"));
    EXPECT_FALSE(screen->canAct()) << "the form's actions are on while the doctor chooses where the PDF goes";

    // A slash in a typed name never makes the suggested file a folder.
    screen->setName(QStringLiteral("Ana/María Peña"));
    EXPECT_EQ(QFileInfo(screen->exportFileUrl().toLocalFile()).fileName(),
              displayName(Insurer::humano) + QStringLiteral(" - Ana-María Peña.pdf"));

    QTemporaryDir target;
    const QString path = target.filePath(QStringLiteral("claim.pdf"));
    screen->writeExport(QUrl::fromLocalFile(path).toString());
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = test::layoutText(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Sonografía pélvica"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3,500.00"))) << text.toStdString();
    EXPECT_EQ(invoices->fetchByLinkedVisitId(visit.id).first().amountClaimed, 3500.0);

    // A name typed without the suffix, in a folder of the doctor's own, is still written as the
    // claim's PDF.
    ASSERT_TRUE(QDir(target.path()).mkdir(QStringLiteral("Reclamaciones")));
    screen->writeExport(QUrl::fromLocalFile(target.filePath(QStringLiteral("Reclamaciones/Reclamo"))).toString());
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 3; }));
    EXPECT_TRUE(screen->errorMessage().isEmpty()) << screen->errorMessage().toStdString();
    EXPECT_EQ(QDir(target.filePath(QStringLiteral("Reclamaciones"))).entryList(QDir::Files), QStringList{QStringLiteral("Reclamo.pdf")});
    EXPECT_TRUE(screen->canAct());

    // A folder that cannot be written is said, not taken for a saved file.
    screen->writeExport(QUrl::fromLocalFile(target.filePath(QStringLiteral("missing/claim.pdf"))).toString());
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 4; }));
    EXPECT_FALSE(screen->errorMessage().isEmpty());
    screen->clearError();

    // A chooser that answered no file is said too, never a silent nothing.
    screen->writeExport(QString());
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 5; }));
    EXPECT_FALSE(screen->errorMessage().isEmpty());
}

// The preview is drawn by a hook the screen's maker gives it (here the fixture's): a screen closed
// while a preview is being drawn ends the drawing before it is gone.
TEST_F(GenerateClaimScreenModelTest, AScreenClosedWhileItsPreviewIsDrawnEndsTheDrawingFirst)
{
    auto screen = makeScreen(collaborators());
    std::atomic<int> begun{0};
    std::atomic<int> ended{0};
    std::atomic<bool> closing{false};
    screen->setPreviewRenderer([&](const InsurerFormRenderer::PreviewRequest &request) -> std::optional<QByteArray> {
        ++begun;
        while (!closing)
            QThread::yieldCurrentThread();
        const std::optional<QByteArray> png = InsurerFormRenderer::preview(request);
        ++ended;
        return png;
    });
    screen->appear();
    ASSERT_TRUE(waitUntil([&] { return begun > 0; }));
    QObject::connect(screen.get(), &QObject::destroyed, [&] { closing = true; });
    screen.reset();
    EXPECT_EQ(ended.load(), begun.load()) << "a preview was still being drawn after its screen was gone";
    closing = true;
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace
} // namespace mivra
