#include "ScreenFixture.h"

#include "Attachments/AttachmentScreens.h"
#include "Domain/Uuid.h"
#include "InvoiceReading/PatientClaimHistory.h"
#include "Shell/MainViewModel.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"
#include "Waiting.h"

#include <QAccessible>
#include <QQuickItem>
#include <QSignalSpy>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Mivra_ShellPlugin)

namespace mivra {
namespace {

// The shell's navigation drives the editor model, and the detail pane shows its screens.
class ShellWiringTest : public ::testing::Test
{
protected:
    test::FixturePractice practice;
    test::ScreenHarness harness;
    test::QmlWarningCatcher catcher{&harness.engine()};
    PatientDetailScreens::Sources sources = test::screenSources(practice.pool());
    MainViewModel navigation{{sources.editor.patients, sources.editor.visits, sources.editor.patientService, {}, {}, {}, {}},
                             EventBus::shared()};
    PatientDetailScreens *screens = new PatientDetailScreens(sources, EventBus::shared(), {}, &navigation);
    EditorViewModel &editor = *screens->editor();

    void SetUp() override { navigation.setPatientDetail(screens); }
    void TearDown() override { EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString(); }

    void settle() { ASSERT_TRUE(test::waitUntil([&] { return !editor.isBusy(); })); }

    // The detail pane as the main window shows it (the settings page's profile sections, which
    // need the shell, are not shown here); null when it failed to load.
    QQuickView *showDetailPane()
    {
        return harness.show(QUrl(QStringLiteral("qrc:/Mivra/Shell/DetailPane.qml")), {1100, 760},
                            {{QStringLiteral("viewModel"), QVariant::fromValue(&navigation)},
                             {QStringLiteral("shell"), QVariant::fromValue<QObject *>(nullptr)}});
    }
};

// An invoice card of a visit's files opens the review sheet when the invoice needs review and the
// claim's detail when it is filed, never a placeholder.
TEST_F(ShellWiringTest, AnInvoiceCardOpensTheReviewSheetOrTheClaimDetail)
{
    auto *attachments = new AttachmentScreens({}, editor, &navigation);
    navigation.setAttachments(attachments);
    navigation.setClaims(new ClaimsScreens({}));
    QSignalSpy review(navigation.claims(), &ClaimsScreens::reviewRequested);
    QSignalSpy detail(navigation.claims(), &ClaimsScreens::claimDetailRequested);
    const QString needsReview = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString filed = QUuid::createUuid().toString(QUuid::WithoutBraces);

    Q_EMIT attachments->invoiceReviewRequested(needsReview);
    Q_EMIT attachments->claimDetailRequested(filed);

    ASSERT_EQ(review.size(), 1);
    EXPECT_EQ(review.first().first().toString(), needsReview);
    ASSERT_EQ(detail.size(), 1);
    EXPECT_EQ(detail.first().first().toString(), filed);
    EXPECT_TRUE(detail.first().at(1).toBool()) << "the detail itself refuses edits of a sent claim";
    EXPECT_NE(navigation.modeName(), QStringLiteral("insurance"));
}

TEST_F(ShellWiringTest, NavigationOpensTheEditorAndLeavingStoresTheNotes)
{
    // Only the patient detail's modes are shown: the home screens' models are not made here.
    navigation.startNewPatient();
    EXPECT_EQ(editor.state().kind, EditorState::Kind::creating);
    QQuickView *view = showDetailPane();
    ASSERT_NE(view, nullptr);

    navigation.openPatient(practice.maria.id);
    ASSERT_TRUE(test::waitUntil([&] { return editor.state().kind == EditorState::Kind::editing && !editor.isBusy(); }));
    EXPECT_EQ(navigation.focusedPatientId(), practice.maria.id);

    screens->openVisitEditor(QString()); // "New Visit" in the header
    EXPECT_EQ(navigation.modeName(), QStringLiteral("visitEditor"));
    ASSERT_TRUE(test::waitUntil([&] { return screens->visitEditor()->ready(); }));
    settle();
    const QUuid newVisit = editor.state().visit->id;
    EXPECT_EQ(editor.timelineVisits().size(), 4);

    screens->visitEditor()->editNotes(RichText(QStringLiteral("Revisión")).toStoredText());
    screens->visitEditor()->close(); // "Save and return", well within the second
    EXPECT_EQ(navigation.modeName(), QStringLiteral("patientDetail"));
    settle();
    EXPECT_EQ(sources.editor.visits->fetch(newVisit)->plainNotes(), QStringLiteral("Revisión"));
    test::ScreenHarness::waitForFrame(*view); // the detail shown again, warnings and all
}

// Notes typed into a New Visit are stored only with the visit, once its patient is chosen in its
// own search: a patient picked in the sidebar meanwhile asks before it replaces them.
TEST_F(ShellWiringTest, APatientOpenedOverANewVisitWithTypedNotesAsksFirst)
{
    QSignalSpy asked(&navigation, &MainViewModel::confirmingNewVisitDiscardChanged);
    navigation.startNewPatient();
    editor.setRichNotesText(RichText(QStringLiteral("Dolor abdominal desde ayer")));

    navigation.openPatient(Uuid::toDatabaseText(practice.maria.id));
    ASSERT_TRUE(navigation.confirmingNewVisitDiscard());
    navigation.keepNewVisit();
    EXPECT_FALSE(navigation.confirmingNewVisitDiscard());
    EXPECT_FALSE(navigation.sidebar()->selectedPatientId());
    // Nothing is being opened, or loaded into the editor: an open that did not wait for the answer
    // would have landed by now.
    ASSERT_TRUE(test::waitUntil([&] { return !navigation.isOpeningPatient() && !editor.isBusy(); }));
    EXPECT_EQ(editor.state().kind, EditorState::Kind::creating);
    EXPECT_EQ(editor.richNotesText().plainText(), QStringLiteral("Dolor abdominal desde ayer"));

    navigation.openPatient(Uuid::toDatabaseText(practice.maria.id));
    ASSERT_TRUE(navigation.confirmingNewVisitDiscard());
    navigation.discardNewVisitAndOpenPatient();
    navigation.keepNewVisit(); // the question's closing, after its answer: changes nothing
    ASSERT_TRUE(test::waitUntil([&] { return editor.state().kind == EditorState::Kind::editing && !editor.isBusy(); }));
    EXPECT_EQ(navigation.focusedPatientId(), practice.maria.id);
    EXPECT_EQ(asked.size(), 4);

    // Nothing typed, or only blanks: the patient opens at once.
    navigation.startNewPatient();
    editor.setRichNotesText(RichText(QStringLiteral("  \n")));
    navigation.openPatient(Uuid::toDatabaseText(practice.maria.id));
    EXPECT_FALSE(navigation.confirmingNewVisitDiscard());
    ASSERT_TRUE(test::waitUntil([&] { return editor.state().kind == EditorState::Kind::editing && !editor.isBusy(); }));
}

// "Generate claim" in the visit editor opens the claim form of the edited visit, carrying the
// insurer chosen in the editor; the form's "Add insurer…" opens the insurance settings.
TEST_F(ShellWiringTest, GenerateClaimOpensTheEditedVisitsClaimForm)
{
    std::optional<Visit> claimedVisit;
    std::optional<Patient> claimedPatient;
    ClaimsScreens::Factories factories;
    factories.claimForm = [&](const Visit &visit, const Patient &patient, const QList<Insurer> &accepted) {
        claimedVisit = visit;
        claimedPatient = patient;
        return std::make_unique<GenerateClaimViewModel>(visit, patient, accepted, GenerateClaimViewModel::Collaborators{});
    };
    navigation.setClaims(new ClaimsScreens(std::move(factories)));
    QSignalSpy requested(navigation.claims(), &ClaimsScreens::claimFormRequested);

    // Before the editor has a visit there is nothing to claim.
    screens->requestPage(QStringLiteral("claimForm"));
    EXPECT_EQ(requested.size(), 0);

    navigation.openPatient(practice.maria.id);
    ASSERT_TRUE(test::waitUntil([&] { return editor.currentPatient() && !editor.isBusy(); }));
    const Visit &visit = practice.visitsNewestFirst.first();
    screens->openVisitEditor(visit.id.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(test::waitUntil([&] { return screens->visitEditor()->ready(); }));
    settle();
    screens->visitEditor()->selectInsurer(QStringLiteral("senasa"));
    settle();

    screens->requestPage(QStringLiteral("claimForm"));
    ASSERT_EQ(requested.size(), 1);
    EXPECT_NE(navigation.modeName(), QStringLiteral("insurance")) << "no placeholder";
    QObject owner;
    GenerateClaimScreenModel *form = navigation.claims()->makeClaimForm(&owner);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(claimedVisit && claimedPatient);
    EXPECT_EQ(claimedVisit->id, visit.id);
    EXPECT_EQ(claimedVisit->insurer, Insurer::senasa);
    EXPECT_EQ(claimedPatient->id, practice.maria.id);

    form->addInsurer();
    EXPECT_EQ(navigation.modeName(), QStringLiteral("settings"));
    navigation.claims()->claimFormDismissed();
    EXPECT_EQ(navigation.claims()->makeClaimForm(&owner), nullptr) << "the request is spent";
}

// The first item of that name in the visual tree below `item`.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

TEST_F(ShellWiringTest, AnotherPatientsRecordIsBuiltAfreshAndItsDeleteDialogNamesThem)
{
    AttachmentScreens::Services services;
    services.launcher = [](const QString &) { return false; };
    navigation.setAttachments(new AttachmentScreens(std::move(services), editor, &navigation)); // as long as the screens
    const auto claimsCard = [&](QQuickView *view) {
        QQuickItem *card = findItem(view->rootObject(), QStringLiteral("claimsRailCard"));
        return card ? card->property("summary").toString() : QString();
    };
    PatientRecordModel &record = *screens->record();
    const auto showing = [&](const Patient &patient) {
        return editor.currentPatient() && editor.currentPatient()->id == patient.id && !editor.isBusy();
    };
    navigation.openPatient(practice.maria.id);
    ASSERT_TRUE(test::waitUntil([&] { return showing(practice.maria); }));
    QQuickView *view = showDetailPane();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return record.claimCount() == 1; }));
    EXPECT_TRUE(test::waitUntil([&] { return claimsCard(view).startsWith(QStringLiteral("1 claim")); }))
        << claimsCard(view).toStdString();
    const QPointer<QObject> mariasBody = view->rootObject()->findChild<QObject *>(QStringLiteral("patientBody"));
    ASSERT_TRUE(mariasBody);

    navigation.openPatient(practice.jose.id);
    ASSERT_TRUE(test::waitUntil([&] { return showing(practice.jose); }));
    ASSERT_TRUE(test::waitUntil([&] { return !mariasBody; })) << "the record was kept for another patient";
    EXPECT_TRUE(test::waitUntil([&] { return record.claimCount() == 0; })) << "the rail counts María's claims";
    EXPECT_TRUE(test::waitUntil([&] { return claimsCard(view).startsWith(QStringLiteral("0 claim")); }))
        << "the claims card counts María's claims: " << claimsCard(view).toStdString();
    const QObject *question = view->rootObject()->findChild<QObject *>(QStringLiteral("deleteConfirmation"));
    ASSERT_TRUE(question);
    const QString text = question->property("text").toString();
    EXPECT_TRUE(text.contains(practice.jose.name)) << text.toStdString();
    EXPECT_FALSE(text.contains(practice.maria.name)) << text.toStdString();
    test::ScreenHarness::waitForFrame(*view);
}

// The "Generate Claim" pill of a visit card is a control of its own: a click, or Tab to it and
// Space, opens that visit's claim form over the record, not the visit.
TEST_F(ShellWiringTest, AVisitCardsGenerateClaimPillOpensTheVisitsClaimForm)
{
    std::optional<Visit> claimedVisit;
    ClaimsScreens::Factories factories;
    factories.claimForm = [&](const Visit &visit, const Patient &patient, const QList<Insurer> &accepted) {
        claimedVisit = visit;
        return std::make_unique<GenerateClaimViewModel>(visit, patient, accepted, GenerateClaimViewModel::Collaborators{});
    };
    navigation.setClaims(new ClaimsScreens(std::move(factories)));
    QSignalSpy requested(navigation.claims(), &ClaimsScreens::claimFormRequested);
    navigation.openPatient(practice.maria.id);
    ASSERT_TRUE(test::waitUntil([&] { return editor.currentPatient() && !editor.isBusy(); }));
    QQuickView *view = showDetailPane();
    ASSERT_NE(view, nullptr);
    // The newest visit has no claim form yet (the fixture's invoice was scanned, on the first).
    const Visit &visit = practice.visitsNewestFirst.first();
    QQuickItem *pill = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        pill = findItem(view->rootObject(), QStringLiteral("generateClaimPill"));
        return pill && pill->isVisible() && pill->width() > 0;
    })) << "no visit card offers Generate Claim";
    test::ScreenHarness::waitForFrame(*view);
    // Announced as a button of its own, by its words.
    QAccessibleInterface *announced = QAccessible::queryAccessibleInterface(pill);
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(announced->role(), QAccessible::Button);
    EXPECT_EQ(announced->text(QAccessible::Name), QStringLiteral("Generate Claim"));

    QTest::mouseClick(view, Qt::LeftButton, {}, pill->mapToScene(QPointF(pill->width() / 2, pill->height() / 2)).toPoint());
    ASSERT_TRUE(test::waitUntil([&] { return requested.size() == 1; })) << "the pill's click opened no claim form";
    EXPECT_NE(navigation.modeName(), QStringLiteral("visitEditor")) << "the click opened the visit too";
    QObject owner;
    ASSERT_NE(navigation.claims()->makeClaimForm(&owner), nullptr);
    ASSERT_TRUE(claimedVisit.has_value());
    EXPECT_EQ(claimedVisit->id, visit.id);
    navigation.claims()->claimFormDismissed();

    // From the keyboard: Tab reaches the pill, Space presses it.
    view->requestActivate();
    bool reached = false;
    for (int tab = 0; tab < 40 && !reached; ++tab) {
        QTest::keyClick(view, Qt::Key_Tab);
        reached = pill->hasActiveFocus();
    }
    ASSERT_TRUE(reached) << "Tab never reaches the pill";
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_TRUE(test::waitUntil([&] { return requested.size() == 2; })) << "Space on the pill opened no claim form";
    EXPECT_NE(navigation.modeName(), QStringLiteral("visitEditor"));
    navigation.claims()->claimFormDismissed();
}

// The claims card counts what the claims list it opens lists: the visit's authorised invoice,
// though a claim form was saved for the visit without an amount, and not an invoice still
// waiting for its visit.
TEST_F(ShellWiringTest, TheClaimsCardCountsTheClaimsItsListShows)
{
    const Visit &visit = practice.visitsNewestFirst.first();
    ASSERT_EQ(visit.patientId, practice.maria.id);
    InsuranceInvoice authorised = practice.invoice;
    authorised.id = QUuid::createUuid();
    authorised.linkedVisitId = visit.id;
    authorised.insurer = QStringLiteral("SeNaSa");
    authorised.amountClaimed = 3200.0;
    practice.invoices().save(authorised, false);
    InsuranceInvoice unfinishedForm = authorised;
    unfinishedForm.id = QUuid::createUuid();
    unfinishedForm.formDataJSON = QStringLiteral("{}");
    unfinishedForm.amountClaimed.reset();
    practice.invoices().save(unfinishedForm, false);
    InsuranceInvoice withoutVisit = authorised;
    withoutVisit.id = QUuid::createUuid();
    withoutVisit.linkedVisitId.reset();
    practice.invoices().save(withoutVisit, false);
    const qsizetype listed =
        PatientClaimHistory::entries(practice.invoices().fetchByLinkedPatientId(practice.maria.id), {}).size();
    EXPECT_EQ(listed, 2) << "the fixture's filed invoice and the authorised one";

    PatientRecordModel &record = *screens->record();
    navigation.openPatient(practice.maria.id);
    ASSERT_TRUE(test::waitUntil([&] { return editor.currentPatient() && !editor.isBusy(); }));
    QQuickView *view = showDetailPane();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return record.claimCount() == listed; }))
        << "the card counts " << record.claimCount() << ", the list shows " << listed;

    // A claim saved while the record shows (the claim form over it) counts at once.
    InsuranceInvoice savedForm = authorised;
    savedForm.id = QUuid::createUuid();
    for (const Visit &other : practice.visitsNewestFirst) {
        if (other.patientId == practice.maria.id && other.id != visit.id && other.id != practice.invoice.linkedVisitId)
            savedForm.linkedVisitId = other.id; // María's middle visit, with no invoice
    }
    ASSERT_NE(savedForm.linkedVisitId, authorised.linkedVisitId);
    savedForm.formDataJSON = QStringLiteral("{}");
    savedForm.amountClaimed = 2500.0;
    practice.invoices().save(savedForm, false);
    const qsizetype listedNow =
        PatientClaimHistory::entries(practice.invoices().fetchByLinkedPatientId(practice.maria.id), {}).size();
    ASSERT_EQ(listedNow, listed + 1);
    EXPECT_TRUE(test::waitUntil([&] { return record.claimCount() == listedNow; }))
        << "the card still counts " << record.claimCount() << " after a claim was saved";
    test::ScreenHarness::waitForFrame(*view);
}

} // namespace
} // namespace mivra
