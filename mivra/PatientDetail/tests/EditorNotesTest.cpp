#include "EditorTestFixture.h"

#include <algorithm>

#include "Infrastructure/AppEvent.h"
#include "Infrastructure/EventBus.h"
#include "PatientDetail/VisitEditorModel.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/VisitRepository.h"

namespace mivra {
namespace {

using SaveState = EditorViewModel::SaveState;

class EditorNotesTest : public test::EditorTestFixture
{
protected:
    Visit newest() const { return practice.visitsNewestFirst.first(); }
};

TEST_F(EditorNotesTest, TenKeystrokesHalfASecondApartGiveOneStoreASecondAfterTheLast)
{
    openVisit(newest());
    QString typed;
    for (int key = 0; key < 10; ++key) {
        typed += QLatin1Char('a' + key);
        model->scheduleNotesSave(newest().id, RichText(typed));
        EXPECT_EQ(model->saveStateValue(), SaveState::unsaved);
        advance(500);
        settle();
        EXPECT_EQ(visitService->stores, 0) << "after keystroke " << key;
    }
    advance(499);
    settle();
    EXPECT_EQ(visitService->stores, 0);
    advance(1);
    settle();
    EXPECT_EQ(visitService->stores, 1);
    EXPECT_EQ(model->saveStateValue(), SaveState::saved);
    EXPECT_EQ(stored(newest().id).plainNotes(), typed);
    EXPECT_EQ(model->state().visit->plainNotes(), typed) << "the stored visit replaces the edited one";
}

TEST_F(EditorNotesTest, AKeystrokeDuringAStoreStaysUnsavedUntilTheNextStore)
{
    openVisit(newest());
    model->scheduleNotesSave(newest().id, RichText(QStringLiteral("Dolor")));
    visitService->holdNextStore();
    advance(1000);
    EXPECT_EQ(model->saveStateValue(), SaveState::saving);

    model->scheduleNotesSave(newest().id, RichText(QStringLiteral("Dolor torácico")));
    visitService->release();
    settle();
    EXPECT_EQ(visitService->stores, 1);
    EXPECT_EQ(model->saveStateValue(), SaveState::unsaved) << "newer text is still waiting";

    advance(1000);
    settle();
    EXPECT_EQ(model->saveStateValue(), SaveState::saved);
    EXPECT_EQ(stored(newest().id).plainNotes(), QStringLiteral("Dolor torácico"));
}

TEST_F(EditorNotesTest, AFailedStoreStaysUnsavedAndIsRetried)
{
    openVisit(newest());
    visitService->failingStores = 2;
    model->scheduleNotesSave(newest().id, RichText(QStringLiteral("Fiebre de 3 días")));
    advance(1000);
    settle();
    EXPECT_EQ(model->saveStateValue(), SaveState::unsaved);
    EXPECT_TRUE(model->notesSaveFailing());
    EXPECT_FALSE(model->hasError()) << "the footer shows it; no alert for the visit on screen";

    advance(2000); // first retry, fails again
    settle();
    EXPECT_EQ(visitService->stores, 2);
    EXPECT_TRUE(model->notesSaveFailing());

    advance(3999); // the delay doubled
    settle();
    EXPECT_EQ(visitService->stores, 2);
    advance(1);
    settle();
    EXPECT_EQ(visitService->stores, 3);
    EXPECT_EQ(model->saveStateValue(), SaveState::saved);
    EXPECT_FALSE(model->notesSaveFailing());
    EXPECT_EQ(stored(newest().id).plainNotes(), QStringLiteral("Fiebre de 3 días"));
}

TEST_F(EditorNotesTest, NewerTextReplacesAFailedStoreWaitingForItsRetry)
{
    openVisit(newest());
    visitService->failingStores = 1;
    model->scheduleNotesSave(newest().id, RichText(QStringLiteral("Tos")));
    advance(1000);
    settle();
    model->scheduleNotesSave(newest().id, RichText(QStringLiteral("Tos seca")));
    advance(1000);
    settle();
    advance(30000); // no retry of the older text follows
    settle();
    EXPECT_EQ(visitService->stores, 2);
    EXPECT_EQ(stored(newest().id).plainNotes(), QStringLiteral("Tos seca"));
    EXPECT_EQ(model->saveStateValue(), SaveState::saved);
}

// Leaving the visit within the second must not drop what was typed in it.
TEST_F(EditorNotesTest, LeavingTheVisitWithinTheSecondStoresTheTypedNotes)
{
    const Visit earlier = practice.visitsNewestFirst.at(1);
    const struct {
        const char *name;
        std::function<void(EditorViewModel &)> leave;
    } ways[] = {
        {"another visit", [&](EditorViewModel &m) { m.loadVisit(earlier); }},
        {"another patient", [&](EditorViewModel &m) { m.loadPatient(practice.jose); }},
        {"the new-visit search", [](EditorViewModel &m) { m.startCreating(); }},
        {"closing the editor", [](EditorViewModel &m) { m.flushNotes(); }},
    };
    int round = 0;
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        openVisit(newest());
        const QString text = QStringLiteral("Control %1").arg(++round);
        model->scheduleNotesSave(newest().id, RichText(text));
        advance(300);
        way.leave(*model);
        settle();
        EXPECT_EQ(stored(newest().id).plainNotes(), text);
        EXPECT_EQ(model->saveStateValue(), SaveState::saved);
    }
}

TEST_F(EditorNotesTest, ClosingTheWindowStoresNotesStillWaiting)
{
    openVisit(newest());
    model->scheduleNotesSave(newest().id, RichText(QStringLiteral("Última frase")));
    model.reset();
    EXPECT_EQ(stored(newest().id).plainNotes(), QStringLiteral("Última frase"));
}

TEST_F(EditorNotesTest, NotesAreNeverStoredIntoAVisitOtherThanTheEditedOne)
{
    openVisit(newest());
    const Visit other = practice.visitsNewestFirst.at(1);
    model->scheduleNotesSave(other.id, RichText(QStringLiteral("texto de otra consulta")));
    EXPECT_EQ(model->saveStateValue(), SaveState::saved);
    advance(1000);
    settle();
    EXPECT_EQ(visitService->stores, 0);

    model->startCreating();
    model->scheduleNotesSave(newest().id, RichText(QStringLiteral("x")));
    advance(1000);
    settle();
    EXPECT_EQ(visitService->stores, 0);
}

TEST_F(EditorNotesTest, RevisionsFollowTheVisitServiceRule)
{
    openVisit(newest());
    const qsizetype before = visitService->revisions(newest().id).size();
    model->scheduleNotesSave(newest().id, RichText(QStringLiteral("Primera nota")));
    advance(1000);
    settle();
    const qsizetype afterFirst = visitService->revisions(newest().id).size();

    model->scheduleNotesSave(newest().id, RichText(QStringLiteral("Primera nota, corregida")));
    advance(1000);
    settle();
    EXPECT_EQ(visitService->revisions(newest().id).size(), afterFirst) << "a small edit within a minute";

    model->scheduleNotesSave(newest().id, RichText(QString(250, QLatin1Char('x'))));
    advance(1000);
    settle();
    EXPECT_EQ(visitService->revisions(newest().id).size(), afterFirst + 1) << "the length changed by more than 200";
    EXPECT_EQ(afterFirst, before + 1) << "the first edit of the visit keeps a revision";
}

// A visit deleted in another window while open here: the first save says so, and from then on
// nothing is saved and nothing is said again; the text stays on screen.
TEST_F(EditorNotesTest, AVisitDeletedElsewhereIsToldOnceAndNoLongerSaved)
{
    openVisit(newest());
    visits->deleteWithDependants(newest().id);
    model->scheduleNotesSave(newest().id, RichText(QStringLiteral("Dolor")));
    advance(1000);
    settle();
    ASSERT_TRUE(model->hasError());
    EXPECT_EQ(model->error()->errorCase(), AppError::Case::visitNotFound);
    EXPECT_TRUE(model->visitDeleted());

    model->clearError();
    model->scheduleNotesSave(newest().id, RichText(QStringLiteral("Dolor torácico")));
    EXPECT_NE(model->saveStateValue(), SaveState::unsaved) << "a save was scheduled into the deleted visit";
    advance(1000);
    settle();
    EXPECT_FALSE(model->hasError()) << "the deletion was reported again";
    EXPECT_TRUE(model->visitDeleted());
    EXPECT_FALSE(visits->fetch(newest().id));
}

// A visit deleted elsewhere while open here and nothing typed: the editor says so as soon as the
// stored visits show it gone, without an alert (nothing typed was lost), and stores nothing more.
TEST_F(EditorNotesTest, AVisitDeletedElsewhereIsMarkedDeletedBeforeAnyTyping)
{
    openVisit(newest());
    visits->deleteWithDependants(newest().id);
    ASSERT_TRUE(mivra::test::waitUntil([this] { return model->visitDeleted(); })) << "the open visit's deletion went unnoticed";
    EXPECT_FALSE(model->hasError());

    model->scheduleNotesSave(newest().id, RichText(QStringLiteral("Dolor")));
    EXPECT_NE(model->saveStateValue(), SaveState::unsaved) << "a save was scheduled into the deleted visit";
    EXPECT_FALSE(visits->fetch(newest().id));
}

// A notes save announces the visit as it now stands, as every other edit does: the home feed
// and the lists show the note as typed, not "No note drafted." or an older text.
TEST_F(EditorNotesTest, ANotesSaveAnnouncesTheStoredVisit)
{
    openVisit(newest());
    QList<Visit> announced;
    QObject receiver;
    EventBus::shared().subscribe(&receiver, [&](const AppEvent &event) {
        if (event.kind() == AppEvent::Kind::visitUpdated)
            announced.append(*event.visit());
    });
    model->scheduleNotesSave(newest().id, RichText(QStringLiteral("Dolor lumbar")));
    advance(1000);
    settle();
    ASSERT_TRUE(mivra::test::waitUntil([&] { return !announced.isEmpty(); })) << "the save was never announced";
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.first().id, newest().id);
    EXPECT_EQ(announced.first().plainNotes(), QStringLiteral("Dolor lumbar"));
    EXPECT_EQ(announced.first().updatedAt, stored(newest().id).updatedAt);
}

// A patient deleted elsewhere (another computer, another window) while her record is open: the
// page says so at once, typed text waiting to be stored is told lost, and no write reaches the
// deleted record: no new visit (no foreign-key failure), no rename, no notes.
TEST_F(EditorNotesTest, APatientDeletedElsewhereIsToldAndTakesNoWrites)
{
    VisitEditorModel screen{*model, nullptr};
    screen.open(practice.maria, newest());
    settle();
    ASSERT_TRUE(screen.ready());
    model->scheduleNotesSave(newest().id, RichText(QStringLiteral("Dolor")));

    practice.patients().deleteWithDependants(practice.maria.id);
    ASSERT_TRUE(mivra::test::waitUntil([this] { return model->patientDeleted(); })) << "the deletion went unnoticed";
    EXPECT_TRUE(model->visitDeleted());
    ASSERT_TRUE(model->hasError()) << "typed text that will not be stored is told";
    model->clearError();
    EXPECT_EQ(model->state().patient->id, practice.maria.id) << "the page stays for its text to be copied";

    screen.newVisit();
    EXPECT_TRUE(screen.ready()) << "the screen keeps the visit it shows";
    model->createNewVisit();
    model->updatePatientName(QStringLiteral("María Peña"));
    model->scheduleNotesSave(newest().id, RichText(QStringLiteral("Dolor torácico")));
    advance(1000);
    settle();
    EXPECT_FALSE(model->hasError()) << model->errorDescription().toStdString();
    EXPECT_TRUE(visits->fetchByPatientId(practice.maria.id).isEmpty()) << "a visit was created for the deleted patient";
    EXPECT_FALSE(patients->fetch(practice.maria.id));
    EXPECT_EQ(visitService->stores, 0);
    EXPECT_NE(model->saveStateValue(), SaveState::unsaved);
    EXPECT_EQ(model->state().visit->id, newest().id) << "the editor still shows the deleted visit's text, not a new one";

    model->addAttachment(newest().id, QStringLiteral("/tmp/scan.pdf"), VisitAttachmentKind::general);
    ASSERT_TRUE(model->hasError()) << "a file dropped onto the deleted record vanished without a word";
    EXPECT_EQ(model->error()->errorCase(), AppError::Case::patientNotFound);
}

// A patient without visits, viewed when she is deleted elsewhere: the record says so too.
TEST_F(EditorNotesTest, AViewedPatientDeletedElsewhereIsTold)
{
    model->loadPatient(practice.lucia);
    settle();
    ASSERT_EQ(model->state().kind, EditorState::Kind::viewing);
    EXPECT_FALSE(model->patientDeleted());
    practice.patients().deleteWithDependants(practice.lucia.id);
    ASSERT_TRUE(mivra::test::waitUntil([this] { return model->patientDeleted(); }));
    EXPECT_FALSE(model->hasError()) << "nothing typed was lost";
    model->createNewVisit();
    settle();
    EXPECT_TRUE(visits->fetchByPatientId(practice.lucia.id).isEmpty());
    EXPECT_FALSE(model->hasError());
}

// An insurer or date change and a notes save made together both stay, in either order.
TEST_F(EditorNotesTest, ConcurrentEditsOfOneVisitKeepBothChanges)
{
    openVisit(newest());
    model->scheduleNotesSave(newest().id, RichText(QStringLiteral("Notas nuevas")));
    model->updateVisitInsurer(newest().id, Insurer::senasa);
    advance(1000);
    model->updateVisitDate(newest().id, practice.now().addSecs(-7200));
    settle();

    const Visit visit = stored(newest().id);
    EXPECT_EQ(visit.plainNotes(), QStringLiteral("Notas nuevas"));
    EXPECT_EQ(visit.insurer, Insurer::senasa);
    EXPECT_EQ(visit.date, practice.now().addSecs(-7200));
    EXPECT_EQ(model->state().visit->insurer, Insurer::senasa);
    EXPECT_EQ(model->state().visit->plainNotes(), QStringLiteral("Notas nuevas"));
}

// Two windows on one visit: each window has its own editor model and visit editor screen.
class TwoWindowsTest : public EditorNotesTest
{
protected:
    std::unique_ptr<EditorViewModel> otherModel = makeModel();
    VisitEditorModel screen{*model, nullptr};
    VisitEditorModel otherScreen{*otherModel, nullptr};

    static QString plain(const QString &stored) { return RichText::fromStoredText(stored).plainText(); }
    static QString storedText(const QString &plainText) { return RichText(plainText).toStoredText(); }

    void settleBoth()
    {
        settle();
        ASSERT_TRUE(test::waitUntil([this] { return !otherModel->isBusy(); }));
    }
    // Both windows' notes delays pass.
    void passDelay()
    {
        advance(1000);
        otherModel->fireDueTimers();
        settleBoth();
    }
    void openBoth()
    {
        screen.open(practice.maria, newest());
        otherScreen.open(practice.maria, newest());
        settleBoth();
        ASSERT_TRUE(screen.ready() && otherScreen.ready());
    }
};

TEST_F(TwoWindowsTest, AWindowWithNothingTypedFollowsNotesStoredInTheOther)
{
    openBoth();
    otherScreen.editNotes(storedText(QStringLiteral("Dolor abdominal")));
    passDelay();
    ASSERT_TRUE(test::waitUntil([&] { return plain(screen.notes()) == QStringLiteral("Dolor abdominal"); }))
        << "an open, untouched editor shows the other window's notes";

    // Back to the record, the other window stores again, the visit opens again.
    screen.close();
    otherScreen.editNotes(storedText(QStringLiteral("Dolor abdominal agudo")));
    passDelay();
    screen.open(practice.maria, newest());
    settle();
    ASSERT_TRUE(test::waitUntil([&] { return plain(screen.notes()) == QStringLiteral("Dolor abdominal agudo"); }));

    // The next keystroke builds on the other window's text.
    screen.editNotes(storedText(QStringLiteral("Dolor abdominal agudo, fiebre")));
    passDelay();
    EXPECT_EQ(stored(newest().id).plainNotes(), QStringLiteral("Dolor abdominal agudo, fiebre"));
}

// Text typed here and stored, then replaced by an edit made at the same time on another computer:
// sync keeps the text it replaces in a "notesReplaced" revision and writes the other computer's
// row, stamped by a clock ten minutes behind. Both windows follow what is stored, whatever the
// stamp, and offer the kept text back; bringing it back keeps the other text in the history and
// ends the question in both windows.
TEST_F(TwoWindowsTest, TextAConflictingEditReplacedIsOfferedInEveryWindowAndCanBeRestored)
{
    openBoth();
    screen.editNotes(storedText(QStringLiteral("Tos seca")));
    passDelay();
    ASSERT_TRUE(test::waitUntil([&] { return plain(otherScreen.notes()) == QStringLiteral("Tos seca"); }));
    EXPECT_FALSE(screen.notesReplacedElsewhere());

    const Visit typedHere = stored(newest().id);
    visitService->addRevision(typedHere, VisitRevision::ChangeType::notesReplaced);
    Visit later = typedHere;
    later.richNotes = RichText(QStringLiteral("Tos con flema"));
    later.updatedAt = typedHere.updatedAt.addSecs(-600);
    visits->save(later, false);
    for (VisitEditorModel *window : {&screen, &otherScreen}) {
        ASSERT_TRUE(test::waitUntil([&] { return plain(window->notes()) == QStringLiteral("Tos con flema"); }))
            << "an open editor kept an older text than the one stored";
        ASSERT_TRUE(test::waitUntil([&] { return window->notesReplacedElsewhere(); })) << "the replaced text is not offered";
        EXPECT_EQ(window->replacedNotesText(), QStringLiteral("Tos seca"));
    }

    screen.restoreReplacedNotes();
    settleBoth();
    EXPECT_EQ(stored(newest().id).plainNotes(), QStringLiteral("Tos seca"));
    for (VisitEditorModel *window : {&screen, &otherScreen}) {
        ASSERT_TRUE(test::waitUntil([&] { return plain(window->notes()) == QStringLiteral("Tos seca"); }));
        ASSERT_TRUE(test::waitUntil([&] { return !window->notesReplacedElsewhere(); }));
    }
    QStringList kept;
    for (const VisitRevision &revision : visitService->revisions(newest().id)) {
        kept.append(revision.richNotes.plainText());
        EXPECT_NE(revision.changeType, VisitRevision::ChangeType::notesReplaced) << "the question stays open";
    }
    EXPECT_TRUE(kept.contains(QStringLiteral("Tos con flema"))) << kept.join(QStringLiteral(" | ")).toStdString();
}

// Another computer's edit, applied by sync while the visit is open, stamped by a clock ten
// minutes behind this one's: the editor shows it at once, and the next keystroke builds on it
// instead of storing the older text over it.
TEST_F(TwoWindowsTest, AnOpenEditorFollowsAnEditStampedEarlierByASlowClock)
{
    screen.open(practice.maria, newest());
    settle();
    ASSERT_TRUE(screen.ready());
    screen.editNotes(storedText(QStringLiteral("Control")));
    advance(1000);
    settle();

    Visit fromB = stored(newest().id);
    fromB.richNotes = RichText(QStringLiteral("Control SEQ-B"));
    fromB.updatedAt = fromB.updatedAt.addSecs(-600);
    visits->save(fromB, false);
    ASSERT_TRUE(test::waitUntil([&] { return plain(screen.notes()) == QStringLiteral("Control SEQ-B"); }));

    screen.editNotes(storedText(QStringLiteral("Control SEQ-B, fiebre")));
    advance(1000);
    settle();
    EXPECT_EQ(stored(newest().id).plainNotes(), QStringLiteral("Control SEQ-B, fiebre"));
    EXPECT_FALSE(screen.notesReplacedElsewhere()) << "nothing was replaced";
}

// A visit made in one window shows on the other window's record of the same patient at once,
// whether that record shows a visit or the patient alone.
TEST_F(TwoWindowsTest, AVisitMadeInOneWindowShowsOnTheOthersRecord)
{
    for (const Patient &patient : {practice.maria, practice.lucia}) {
        otherModel->loadPatient(patient);
        model->loadPatient(patient);
        settleBoth();
        const qsizetype before = otherModel->timelineVisits().size();
        model->createNewVisit();
        settle();
        ASSERT_EQ(visits->fetchByPatientId(patient.id).size(), before + 1);
        const QUuid made = model->state().visit->id;
        ASSERT_TRUE(test::waitUntil([&] {
            const QList<Visit> &shown = otherModel->timelineVisits();
            return std::any_of(shown.cbegin(), shown.cend(), [&](const Visit &visit) { return visit.id == made; });
        })) << patient.name.toStdString() << ": the other window's record lacks the new visit";
        EXPECT_EQ(otherModel->currentPatient()->id, patient.id) << "the other window stays where it was";
    }
}

TEST_F(TwoWindowsTest, WhenBothWindowsTypedTheOverwrittenTextIsKeptInARevision)
{
    openBoth();
    screen.editNotes(storedText(QStringLiteral("Tos")));
    passDelay();
    ASSERT_TRUE(test::waitUntil([&] { return plain(otherScreen.notes()) == QStringLiteral("Tos"); }));

    // This window types over "Tos" while the other stores its own text over it.
    screen.editNotes(storedText(QStringLiteral("Tos seca")));
    otherScreen.editNotes(storedText(QStringLiteral("Tos con flema")));
    otherModel->flushNotes();
    settleBoth();
    advance(1000);
    settle();

    EXPECT_EQ(stored(newest().id).plainNotes(), QStringLiteral("Tos seca"));
    QStringList kept;
    for (const VisitRevision &revision : visitService->revisions(newest().id))
        kept.append(revision.richNotes.plainText());
    EXPECT_TRUE(kept.contains(QStringLiteral("Tos con flema"))) << kept.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(plain(screen.notes()), QStringLiteral("Tos seca")) << "what this window typed stays on screen";
    ASSERT_TRUE(test::waitUntil([&] { return otherScreen.notesReplacedElsewhere(); }))
        << "the window whose text was replaced is not told";
    EXPECT_EQ(otherScreen.replacedNotesText(), QStringLiteral("Tos con flema"));
}

// A patient renamed in one window while the other shows her, on her record (one without visits)
// or in a visit with notes being typed: the other window shows the new name, keeps its visit and
// its typed text, and stores that text.
TEST_F(TwoWindowsTest, APatientRenamedInOneWindowIsRenamedInTheOther)
{
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "editing a visit" : "viewing the record");
        const Patient patient = editing ? practice.maria : practice.lucia;
        if (editing) {
            openBoth();
            otherScreen.editNotes(storedText(QStringLiteral("Cefalea")));
        } else {
            model->loadPatient(patient);
            otherModel->loadPatient(patient);
            settleBoth();
        }
        ASSERT_EQ(otherModel->state().kind, editing ? EditorState::Kind::editing : EditorState::Kind::viewing);
        const QString renamed = patient.name + QStringLiteral(" Gómez");
        model->updatePatientName(renamed);
        settleBoth();
        ASSERT_EQ(patients->fetch(patient.id)->name, renamed);
        ASSERT_TRUE(test::waitUntil([&] { return otherModel->currentPatient()->name == renamed; }))
            << "the other window still shows " << otherModel->currentPatient()->name.toStdString();
        EXPECT_EQ(otherModel->state().kind, editing ? EditorState::Kind::editing : EditorState::Kind::viewing);
        if (editing) {
            EXPECT_EQ(otherScreen.patientName(), renamed);
            EXPECT_EQ(plain(otherScreen.notes()), QStringLiteral("Cefalea")) << "the typed text was dropped";
            passDelay();
            EXPECT_EQ(stored(newest().id).plainNotes(), QStringLiteral("Cefalea"));
        }
    }
}

// Text a conflicting edit replaced is offered whenever its visit is opened, after another visit
// and a restart too, until the doctor answers; either answer is stored, so no window or computer
// asks again, and the text stays in the visit's history.
class ReplacedTextAnswerTest : public EditorNotesTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ReplacedTextAnswerTest, IsOfferedAfterARestartUntilTheDoctorAnswers)
{
    const bool restore = GetParam();
    Visit typedHere = stored(newest().id);
    typedHere.richNotes = RichText(QStringLiteral("Dolor. Control en 2 semanas (A)"));
    visitService->addRevision(typedHere, VisitRevision::ChangeType::notesReplaced);
    Visit theirs = stored(newest().id);
    theirs.richNotes = RichText(QStringLiteral("Dolor. SEQ-B"));
    visits->save(theirs, true);

    // Another visit first, then the application ends and starts again.
    const auto other = std::find_if(practice.visitsNewestFirst.cbegin(), practice.visitsNewestFirst.cend(), [&](const Visit &visit) {
        return visit.patientId == practice.maria.id && visit.id != newest().id;
    });
    ASSERT_NE(other, practice.visitsNewestFirst.cend());
    openVisit(*other);
    model.reset();
    model = makeModel();
    model->loadPatient(practice.maria); // the record opens at her newest visit
    settle();
    ASSERT_TRUE(model->state().isEditing(newest().id));
    ASSERT_TRUE(test::waitUntil([&] { return model->notesReplaced(); })) << "the kept text is no longer offered";
    EXPECT_EQ(model->replacedNotes()->plainText(), QStringLiteral("Dolor. Control en 2 semanas (A)"));

    if (restore)
        model->restoreReplacedNotes();
    else
        model->keepCurrentNotes();
    settle();
    const QString notes = restore ? QStringLiteral("Dolor. Control en 2 semanas (A)") : QStringLiteral("Dolor. SEQ-B");
    EXPECT_EQ(stored(newest().id).plainNotes(), notes);
    ASSERT_TRUE(test::waitUntil([&] { return !model->notesReplaced(); }));

    QStringList history;
    for (const VisitRevision &revision : visitService->revisions(newest().id)) {
        history.append(revision.richNotes.plainText());
        EXPECT_NE(revision.changeType, VisitRevision::ChangeType::notesReplaced) << "the answer was not stored";
    }
    EXPECT_TRUE(history.contains(QStringLiteral("Dolor. Control en 2 semanas (A)"))) << history.join(QStringLiteral(" | ")).toStdString();
    if (restore) {
        EXPECT_TRUE(history.contains(QStringLiteral("Dolor. SEQ-B"))) << history.join(QStringLiteral(" | ")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplacedTextAnswerTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Restore" : "KeepCurrent"; });

} // namespace
} // namespace mivra
