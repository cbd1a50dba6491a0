/*
 * Drives the editor model through whole flows, from choosing or creating a patient to opening,
 * renaming and deleting, and compares its state with the stored rows and the recorded events.
 * Requests to the model finish later, so settle() runs before results are read; leaving it out
 * between two calls is how a test makes them overlap. The later tests cover notes typed into a New
 * Visit before a patient is chosen. They replace the model through makeModel() to play a closed
 * window or a restart, while one shared file storage carries the draft from one model to the next.
 */
#include "EditorTestFixture.h"

#include "PatientDetail/VisitEditorModel.h"

#include "Files/FileStorageManager.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace mivra {
namespace {

using Kind = AppEvent::Kind;

// Adds helpers that pair a request to the model with the settle() it needs, so that a test can
// read the outcome on the next line.
class EditorFlowTest : public test::EditorTestFixture
{
protected:
    // Without a selected patient the model works from the name given to setNewPatientName(). The
    // result stays empty when the callback hands back nothing, which is how the tests recognise a
    // refused or failed confirmation.
    std::optional<std::pair<Patient, Visit>> confirm(const std::optional<Patient> &selected = std::nullopt)
    {
        std::optional<std::pair<Patient, Visit>> result;
        model->selectOrCreatePatient(selected, [&](auto created) { result = std::move(created); });
        settle();
        return result;
    }

    void search(const QString &text)
    {
        model->searchPatients(text);
        settle();
    }

    // Keeps the order of the model's list, so comparing the names checks the sorting as well as
    // the selection.
    QStringList suggestionNames() const
    {
        QStringList names;
        for (const Patient &patient : model->newPatientSuggestions())
            names.append(patient.name);
        return names;
    }
};

// Seven names match "Ana " and are created out of order. The first four by name are Díaz, Gil,
// Luna and Mora, so Peña, Ruiz and Soto drop out. An empty query clears the list instead of
// matching everybody.
TEST_F(EditorFlowTest, SuggestsAtMostFourPatientsInNameOrder)
{
    for (const char *name : {"Ana Gil", "Ana Ruiz", "Ana Díaz", "Ana Mora", "Ana Peña", "Ana Soto", "Ana Luna"})
        patientService->createPatient(QString::fromUtf8(name));
    model->startCreating();

    search(QStringLiteral("Ana "));
    EXPECT_EQ(suggestionNames(),
              (QStringList{QStringLiteral("Ana Díaz"), QStringLiteral("Ana Gil"), QStringLiteral("Ana Luna"),
                           QStringLiteral("Ana Mora")}));
    search(QStringLiteral("Ana Gil"));
    EXPECT_EQ(suggestionNames(), QStringList{QStringLiteral("Ana Gil")});
    search(QString());
    EXPECT_TRUE(suggestionNames().isEmpty());
}

// One name to try and the outcome expected for it. The text in says is compared only when the name
// is refused, so accepted cases leave it empty.
struct NameCase {
    const char *label;
    QString name;
    bool accepted;
    // What the refusal says.
    const char *says = "";
};

class EditorNewPatientNameTest : public EditorFlowTest, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(EditorNewPatientNameTest, TheNewPatientsNameIsCheckedBeforeAnythingIsStored)
{
    // Counted beforehand because the practice data already holds patients; the check is on the
    // difference.
    const qint64 patientsBefore = patients->count();
    model->startCreating();
    model->setNewPatientName(GetParam().name);
    const auto created = confirm();
    EXPECT_EQ(created.has_value(), GetParam().accepted);
    EXPECT_EQ(patients->count(), patientsBefore + (GetParam().accepted ? 1 : 0));
    if (GetParam().accepted) {
        // The order counts: the patient is announced before the visit that refers to it.
        EXPECT_EQ(events, (QList<Kind>{Kind::patientCreated, Kind::visitCreated}));
        EXPECT_EQ(model->state().kind, EditorState::Kind::editing);
    } else {
        EXPECT_TRUE(events.isEmpty());
        ASSERT_TRUE(model->hasError());
        EXPECT_EQ(model->error()->errorCase(), AppError::Case::invalidPatientName);
        EXPECT_TRUE(model->errorDescription().contains(QString::fromUtf8(GetParam().says)))
            << model->errorDescription().toStdString();
        // The editor stays in the New Visit after a refusal, so the name can be corrected and
        // confirmed again.
        EXPECT_EQ(model->state().kind, EditorState::Kind::creating);
    }
}

// "é" written as e and a combining accent is one character of the name.
const QString graphemes100 = QString(99, QLatin1Char('a')) + QStringLiteral("e\u0301");
// The limit counts characters as the reader sees them. graphemes100 is 99 letters plus "e" and its
// accent, which makes 101 QChars but 100 characters, and is accepted; one more "b" makes 101
// characters and is refused.
INSTANTIATE_TEST_SUITE_P(Names, EditorNewPatientNameTest,
                         ::testing::Values(NameCase{"blank", QStringLiteral("   "), false, "cannot be empty"},
                                           NameCase{"empty", QString(), false, "cannot be empty"},
                                           NameCase{"hundred", graphemes100, true},
                                           NameCase{"hundredAndOne", graphemes100 + QLatin1Char('b'), false,
                                                    "cannot exceed 100 characters"}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(EditorFlowTest, APickedPatientsVisitInheritsTheirInsurerAndCarriesTheTypedDateAndNotes)
{
    model->startCreating();
    // Half an hour away from the practice's clock, so a visit stamped with the current time
    // instead of the chosen date would fail the comparison below.
    const QDateTime date = practice.now().addSecs(1800);
    model->setNewVisitDate(date);
    model->setRichNotesText(RichText(QStringLiteral("Primera consulta")));
    const auto created = confirm(practice.maria);
    ASSERT_TRUE(created);
    EXPECT_EQ(events, QList<Kind>{Kind::visitCreated}) << "no patient is created for a pick";

    const Visit visit = stored(created->second.id);
    EXPECT_EQ(visit.patientId, practice.maria.id);
    EXPECT_EQ(visit.insurer, Insurer::humano);
    EXPECT_EQ(visit.date, date);
    EXPECT_EQ(visit.plainNotes(), QStringLiteral("Primera consulta"));
    EXPECT_EQ(visit.visitType, VisitType::consultation);
    EXPECT_TRUE(model->state().isEditing(visit.id));
    // María's three stored visits and the new one.
    EXPECT_EQ(model->timelineVisits().size(), 4);
}

// Covers the gap between the request for a visit and its arrival. Text typed in that gap has no
// visit to be saved to yet, so the model has to carry it over once the visit exists.
TEST_F(EditorFlowTest, NotesTypedWhileTheVisitIsBeingCreatedGoToTheNewVisit)
{
    model->startCreating();
    model->setNewPatientName(QStringLiteral("Rosa Almánzar"));
    model->setRichNotesText(RichText(QStringLiteral("Cefalea")));
    std::optional<std::pair<Patient, Visit>> created;
    // The shell opens the visit editor on the new visit.
    VisitEditorModel screen(*model, nullptr);
    // With screen as the context object the connection ends when screen is destroyed, so the
    // handler cannot run on a dead screen.
    QObject::connect(model.get(), &EditorViewModel::newVisitOpened, &screen,
                     [&](const Patient &patient, const Visit &visit) { screen.open(patient, visit); });
    // The name field commits as focus moves to the notes; the doctor keeps typing meanwhile.
    model->selectOrCreatePatient(std::nullopt, [&](auto result) { created = std::move(result); });
    // Set before settle(), while the creation is still under way. The visit was requested with
    // "Cefalea", and the longer text has to win in the stored row, in the model's state and on the
    // screen.
    model->setRichNotesText(RichText(QStringLiteral("Cefalea de tres días")));
    settle();
    ASSERT_TRUE(created);
    EXPECT_EQ(stored(created->second.id).plainNotes(), QStringLiteral("Cefalea de tres días"));
    EXPECT_EQ(model->state().visit->plainNotes(), QStringLiteral("Cefalea de tres días"));
    EXPECT_EQ(RichText::fromStoredText(screen.notes()).plainText(), QStringLiteral("Cefalea de tres días"));
}

TEST_F(EditorFlowTest, ADoubleConfirmationCreatesOnePatientAndOneVisit)
{
    const qint64 patientsBefore = patients->count();
    const qint64 visitsBefore = visits->count();
    model->startCreating();
    model->setNewPatientName(QStringLiteral("Rosa Almonte"));
    // Both calls are made before settle(), so the second arrives while the first is unfinished. It
    // must not start another creation, and both counts grow by one.
    model->selectOrCreatePatient(std::nullopt); // Return
    model->selectOrCreatePatient(std::nullopt); // and the field losing focus
    settle();
    EXPECT_EQ(patients->count(), patientsBefore + 1);
    EXPECT_EQ(visits->count(), visitsBefore + 1);
}

// The patient and the visit are created in two steps, and the second can fail alone. A retry that
// began from the start would leave two patients of the same name.
TEST_F(EditorFlowTest, ARetryAfterAFailedVisitUsesThePatientAlreadyCreated)
{
    const qint64 patientsBefore = patients->count();
    model->startCreating();
    model->setNewPatientName(QStringLiteral("Rosa Almonte"));
    // One failure is queued, so the first confirmation loses its visit and the second goes
    // through.
    visitService->failingCreations = 1;
    EXPECT_FALSE(confirm());
    ASSERT_TRUE(model->hasError());
    EXPECT_EQ(model->error()->errorCase(), AppError::Case::databaseError);
    EXPECT_EQ(model->state().kind, EditorState::Kind::creating);

    const auto created = confirm();
    ASSERT_TRUE(created);
    EXPECT_EQ(patients->count(), patientsBefore + 1);
    // A single patientCreated over both confirmations shows that the retry took the patient made
    // by the first.
    EXPECT_EQ(events, (QList<Kind>{Kind::patientCreated, Kind::visitCreated}));
}

// María has three visits and Lucía has none, which gives the two landings: editing the newest
// visit, or viewing the patient alone.
TEST_F(EditorFlowTest, OpeningAPatientLandsOnTheirNewestVisitOrOnThemAlone)
{
    model->loadPatient(practice.maria);
    settle();
    EXPECT_TRUE(model->state().isEditing(practice.visitsNewestFirst.first().id));
    ASSERT_EQ(model->timelineVisits().size(), 3);
    EXPECT_GT(model->timelineVisits().at(0).date, model->timelineVisits().at(1).date);

    model->loadPatient(practice.lucia);
    settle();
    EXPECT_EQ(model->state().kind, EditorState::Kind::viewing);
    EXPECT_TRUE(model->timelineVisits().isEmpty());
    // María's visit was open just before, so this also shows that its notes do not stay behind on
    // Lucía's record.
    EXPECT_TRUE(model->richNotesText().isEmpty());
}

TEST_F(EditorFlowTest, AVisitWhosePatientWasDeletedClearsTheEditorAndAsksForAReload)
{
    // A copy taken before the deletion, as a list that has not been refreshed would still hold it.
    // The practice data must contain a visit of José for this lookup.
    const Visit visitOfJose = *std::find_if(practice.visitsNewestFirst.cbegin(), practice.visitsNewestFirst.cend(),
                                            [&](const Visit &visit) { return visit.patientId == practice.jose.id; });
    // Gives the editor a patient and a timeline first, so that the emptiness checked below is the
    // result of clearing.
    openVisit(practice.visitsNewestFirst.first());
    patientService->deletePatient(practice.jose.id);
    model->loadVisit(visitOfJose);
    settle();
    EXPECT_EQ(model->state().kind, EditorState::Kind::empty);
    EXPECT_TRUE(model->timelineVisits().isEmpty());
    EXPECT_EQ(events.last(), Kind::dataReloadRequested);
    // A stale entry is answered with a reload request and not with an error message.
    EXPECT_FALSE(model->hasError());
}

TEST_F(EditorFlowTest, DeletingTheOpenVisitOpensTheNewestRemainingOne)
{
    // The test counts on newest first here: index 0 is opened and deleted, and index 1 is the
    // visit expected to open in its place.
    const QList<Visit> ofMaria = visits->fetchByPatientId(practice.maria.id);
    ASSERT_EQ(ofMaria.size(), 3);
    openVisit(ofMaria.first());
    model->deleteVisit(ofMaria.first().id);
    settle();
    EXPECT_TRUE(model->state().isEditing(ofMaria.at(1).id));
    EXPECT_EQ(model->timelineVisits().size(), 2);
    EXPECT_EQ(events.last(), Kind::visitDeleted);
    EXPECT_FALSE(visits->fetch(practice.visitsNewestFirst.first().id));
}

// José's one visit opens with his record. Once it is deleted there is no visit left to move to, so
// the model goes back to viewing and emits editedVisitGone.
TEST_F(EditorFlowTest, DeletingAPatientsLastVisitShowsThePatientAlone)
{
    model->loadPatient(practice.jose);
    settle();
    const QUuid visitId = model->state().visit->id;
    bool gone = false;
    QObject::connect(model.get(), &EditorViewModel::editedVisitGone, [&] { gone = true; });
    model->deleteVisit(visitId);
    settle();
    EXPECT_EQ(model->state().kind, EditorState::Kind::viewing);
    EXPECT_TRUE(gone);
    EXPECT_EQ(events.last(), Kind::visitDeleted);
}

// Three renames in a row: one with surrounding spaces, which are trimmed before storing, then a
// blank one and one of 101 characters. Both refusals leave the name stored by the first in place.
TEST_F(EditorFlowTest, RenamingKeepsTheOpenVisitAndRefusesABlankName)
{
    openVisit(practice.visitsNewestFirst.first());
    model->updatePatientName(QStringLiteral("  María José Peña  "));
    settle();
    EXPECT_EQ(model->state().patient->name, QStringLiteral("María José Peña"));
    EXPECT_TRUE(model->state().isEditing(practice.visitsNewestFirst.first().id));
    EXPECT_EQ(events, QList<Kind>{Kind::patientUpdated});

    model->updatePatientName(QStringLiteral(" "));
    settle();
    ASSERT_TRUE(model->hasError());
    EXPECT_EQ(model->error()->errorCase(), AppError::Case::invalidPatientName);
    EXPECT_EQ(patients->fetch(practice.maria.id)->name, QStringLiteral("María José Peña"));

    model->updatePatientName(QString(101, QLatin1Char('n')));
    settle();
    ASSERT_TRUE(model->hasError());
    // The exact English texts are compared, so the test depends on running without a translation
    // that changes them.
    EXPECT_EQ(model->errorDescription(), QStringLiteral("Patient name cannot exceed 100 characters"));
    EXPECT_EQ(model->errorSuggestion(), QStringLiteral("Please use a shorter name (maximum 100 characters)."));
    EXPECT_EQ(patients->fetch(practice.maria.id)->name, QStringLiteral("María José Peña"));
}

// The deletion goes straight to the service, past the model, as another window's would. No
// settle() stands between it and the rename: a model that has noticed the deletion drops a rename
// without an error, as EditorNotesTest shows, and waiting here could turn this into that other
// case.
TEST_F(EditorFlowTest, RenamingAPatientAnotherWindowDeletedReportsItAndLeavesThemDeleted)
{
    openVisit(practice.visitsNewestFirst.first());
    patientService->deletePatient(practice.maria.id);

    model->updatePatientName(QStringLiteral("María José Peña"));
    settle();
    ASSERT_TRUE(model->hasError());
    EXPECT_EQ(model->error()->errorCase(), AppError::Case::patientNotFound);
    EXPECT_FALSE(patients->fetch(practice.maria.id));
    EXPECT_FALSE(events.contains(Kind::patientUpdated));
}

// Insurer and date are filled in by the model: the insurer comes from the patient and the date
// from the practice's clock. As the newest visit it goes to the top of the timeline.
TEST_F(EditorFlowTest, ANewVisitForTheOpenPatientTakesTheirInsurer)
{
    openVisit(practice.visitsNewestFirst.first());
    model->createNewVisit();
    settle();
    ASSERT_EQ(model->state().kind, EditorState::Kind::editing);
    const Visit created = *model->state().visit;
    EXPECT_EQ(created.insurer, Insurer::humano);
    EXPECT_EQ(created.date, practice.now());
    EXPECT_FALSE(created.hasNotes());
    EXPECT_EQ(model->timelineVisits().first().id, created.id);
    EXPECT_EQ(events, QList<Kind>{Kind::visitCreated});
}

TEST_F(EditorFlowTest, DeletingTheOpenPatientEmptiesTheEditor)
{
    openVisit(practice.visitsNewestFirst.first());
    bool toldDeletedElsewhere = false;
    // Sampled at every saveStateChanged and kept once true, so a notice that appears briefly
    // during the deletion is caught even if it is gone by the end.
    QObject::connect(model.get(), &EditorViewModel::saveStateChanged,
                     [&] { toldDeletedElsewhere = toldDeletedElsewhere || model->patientDeleted(); });
    model->deletePatient();
    settle();
    EXPECT_FALSE(toldDeletedElsewhere) << "this window's own deletion was told as one made elsewhere";
    EXPECT_EQ(model->state().kind, EditorState::Kind::empty);
    EXPECT_TRUE(model->timelineVisits().isEmpty());
    EXPECT_FALSE(patients->fetch(practice.maria.id));
    EXPECT_EQ(events, QList<Kind>{Kind::patientDeleted});
}

// The new type must not stay on screen when storing it fails. The model still shows consultation,
// reports the error through visitEditFailed and hasError(), and no event announces a change.
TEST_F(EditorFlowTest, AFailedVisitEditKeepsTheStoredValuesAndReports)
{
    openVisit(practice.visitsNewestFirst.first());
    visitService->failingStores = 1;
    bool failed = false;
    QObject::connect(model.get(), &EditorViewModel::visitEditFailed, [&] { failed = true; });
    model->updateVisitType(practice.visitsNewestFirst.first().id, VisitType::emergency);
    settle();
    EXPECT_TRUE(failed);
    ASSERT_TRUE(model->hasError());
    EXPECT_EQ(model->state().visit->visitType, VisitType::consultation);
    EXPECT_TRUE(events.isEmpty());
}

// ---- notes typed into a New Visit before its patient was chosen ----

// How a New Visit with typed notes ends without the doctor's cancel or discard.
enum class NewVisitEnd { windowClosed, otherVisitOpened, newVisitPressedAgain };

// Gives the model a file storage in a temporary folder, where drafts of unsaved New Visits end up.
// The folder is declared before files because the storage paths are built from it, and it is
// therefore removed after the fixture's own hold on the storage is released.
class NewVisitNotesTest : public EditorFlowTest
{
protected:
    QTemporaryDir folder;
    std::shared_ptr<FileStorageManager> files = std::make_shared<FileStorageManager>(
        folder.filePath(QStringLiteral("data")), QByteArray(32, '\x2b'), folder.filePath(QStringLiteral("run")));
    // An hour before the practice's clock, so a restored date can be told from the date of a fresh
    // New Visit.
    const QDateTime typedAt = practice.now().addSecs(-3600);
    const QString notes = QStringLiteral("Dolor abdominal desde ayer");

    NewVisitNotesTest()
    {
        // The storage has to be in sources before makeModel() runs. Later models are made from the
        // same sources and so find the drafts of earlier ones.
        sources.editor.files = files;
        model = makeModel();
    }

    // Expects no draft notice at the start, so it must be called when no kept draft is waiting.
    void typeIntoANewVisit()
    {
        model->startCreating();
        EXPECT_TRUE(model->newVisitDraftNotice().isEmpty());
        model->setNewVisitDate(typedAt);
        model->setRichNotesText(RichText(notes));
    }

    // Checks text, date, flag and notice together, since notes that come back without their date
    // or without the line saying so count as a failure.
    bool showsTheTypedNotes() const
    {
        return model->state().kind == EditorState::Kind::creating && model->richNotesText().plainText() == notes
            && model->newVisitDate() == typedAt && model->restoredNewVisitNotes()
            && !model->newVisitDraftNotice().isEmpty();
    }

    bool showsAFreshNewVisit() const
    {
        return model->state().kind == EditorState::Kind::creating && model->richNotesText().isEmpty()
            && !model->restoredNewVisitNotes() && model->newVisitDraftNotice().isEmpty();
    }

    // The files of the data folder, and whether any holds the notes in the clear.
    QStringList storedFiles(bool *notesInTheClear = nullptr) const
    {
        QStringList found;
        // Hidden files and subfolders are included, so a draft cannot be missed because of where
        // it lies or how it is named.
        QDirIterator each(files->baseURL(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (each.hasNext()) {
            QFile file(each.next());
            found.append(file.fileName());
            // The flag is only ever set to true, so the caller has to start it at false. The notes
            // are searched for as UTF-8 bytes.
            if (notesInTheClear && file.open(QIODevice::ReadOnly) && file.readAll().contains(notes.toUtf8()))
                *notesInTheClear = true;
        }
        return found;
    }
};

// The parameter is the way the New Visit ends. Tests written with TEST_F on this class have no
// parameter, and GetParam() must not be called in them.
class UnsavedNewVisitNotes : public NewVisitNotesTest, public ::testing::WithParamInterface<NewVisitEnd>
{
};

// The notes are sealed on this computer, stored as no visit, and the next New Visit lays them back
// with their date and a line saying so; the visit made from them takes them, and they go.
TEST_P(UnsavedNewVisitNotes, ComeBackAtTheNextNewVisitUntilAVisitTakesThem)
{
    typeIntoANewVisit();
    switch (GetParam()) {
    case NewVisitEnd::windowClosed:
        // The new model is built before the assignment destroys the old one. startCreating() comes
        // afterwards, when the window that typed the notes has ended.
        model = makeModel();
        model->startCreating();
        break;
    case NewVisitEnd::otherVisitOpened:
        openVisit(practice.visitsNewestFirst.first());
        model->startCreating();
        break;
    case NewVisitEnd::newVisitPressedAgain:
        model->startCreating();
        break;
    }
    EXPECT_TRUE(showsTheTypedNotes());
    bool inTheClear = false;
    // One file for one draft: ending the New Visit must not leave several copies behind.
    EXPECT_EQ(storedFiles(&inTheClear).size(), 1);
    EXPECT_FALSE(inTheClear);
    EXPECT_FALSE(events.contains(Kind::visitCreated)) << "nothing is stored as a visit unasked";

    // Ended a second time, still kept.
    model = makeModel();
    model->startCreating();
    EXPECT_TRUE(showsTheTypedNotes());

    const auto created = confirm(practice.maria);
    ASSERT_TRUE(created);
    EXPECT_EQ(stored(created->second.id).plainNotes(), notes);
    EXPECT_EQ(stored(created->second.id).date, typedAt);
    EXPECT_TRUE(model->newVisitDraftNotice().isEmpty());
    EXPECT_TRUE(storedFiles().isEmpty());
    // A further model shows that the draft is gone from storage too, and not merely from the
    // memory of the model that made the visit.
    model = makeModel();
    model->startCreating();
    EXPECT_TRUE(showsAFreshNewVisit());
}

INSTANTIATE_TEST_SUITE_P(EveryEnd, UnsavedNewVisitNotes,
                         ::testing::Values(NewVisitEnd::windowClosed, NewVisitEnd::otherVisitOpened,
                                           NewVisitEnd::newVisitPressedAgain),
                         [](const ::testing::TestParamInfo<NewVisitEnd> &end) -> std::string {
                             switch (end.param) {
                             case NewVisitEnd::windowClosed:
                                 return "WindowClosed";
                             case NewVisitEnd::otherVisitOpened:
                                 return "OtherVisitOpened";
                             case NewVisitEnd::newVisitPressedAgain:
                                 return "NewVisitPressedAgain";
                             }
                             return "Unknown";
                         });

// The doctor's cancel, discard, erasing the notes, or deleting all data lets them go for good.
TEST_F(UnsavedNewVisitNotes, GoWhenTheDoctorLetsThemGo)
{
    // Each entry is a label for the failure message and an action that runs while a model shows
    // the restored notes.
    const std::vector<std::pair<const char *, std::function<void()>>> letGo{
        {"cancel", [&] { model->clear(); }},
        {"discard for another record",
         [&] {
             // The discard has to come before the move to another record, because leaving a New
             // Visit without it keeps the notes for next time.
             model->discardNewVisitNotes();
             model->loadPatient(practice.maria);
             // María's record in place of the New Visit, its load done.
             ASSERT_TRUE(test::waitUntil([&] { return model->state().kind != EditorState::Kind::creating && !model->isBusy(); }));
         }},
        {"notes erased", [&] { model->setRichNotesText(RichText()); }},
        {"all data deleted",
         [&] {
             model = makeModel(); // kept, and not shown
             PatientServiceDefault(std::make_shared<PatientRepositorySQLite>(practice.pool()), files).deleteAllPatients();
         }},
    };
    for (const auto &[way, letItGo] : letGo) {
        SCOPED_TRACE(way);
        typeIntoANewVisit();
        // Every round first proves that the notes were kept and restored. Without that, a fresh
        // New Visit at the end would say nothing about the action.
        model = makeModel(); // kept
        model->startCreating();
        ASSERT_TRUE(showsTheTypedNotes());
        letItGo();
        model = makeModel();
        model->startCreating();
        EXPECT_TRUE(showsAFreshNewVisit());
        EXPECT_TRUE(storedFiles().isEmpty()) << storedFiles().join(u' ').toStdString();
    }
}

// The application ends after the doctor chose the patient, before the visit made of the notes
// comes back to the editor: the notes end in the visit or in the draft, never in both, and what
// was typed meanwhile with them.
class NewVisitEndedWhileItsVisitIsMade : public NewVisitNotesTest, public ::testing::WithParamInterface<bool>
{
};

// Two outcomes are allowed. If the creation is refused, no visit is added and the draft holds the
// longer text; if it succeeds, one visit is added with the longer text and no draft remains.
TEST_P(NewVisitEndedWhileItsVisitIsMade, KeepsTheNotesOnceInTheVisitOrTheDraft)
{
    const bool refused = GetParam();
    const QList<Visit> before = visits->fetchByPatientId(practice.maria.id);
    typeIntoANewVisit();
    if (refused)
        visitService->failingCreations = 1;
    model->selectOrCreatePatient(practice.maria);
    // Longer than the text present at the confirmation, so the checks can tell whether the later
    // typing survived.
    const QString typedMeanwhile = notes + QStringLiteral(", con fiebre");
    model->setRichNotesText(RichText(typedMeanwhile));
    // Ended with the outcome not handed back: nothing of the event loop runs in between.
    model = makeModel();
    model->startCreating();

    const QList<Visit> after = visits->fetchByPatientId(practice.maria.id);
    if (refused) {
        EXPECT_EQ(after.size(), before.size());
        EXPECT_TRUE(model->restoredNewVisitNotes());
        EXPECT_EQ(model->richNotesText().plainText(), typedMeanwhile);
        return;
    }
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(showsAFreshNewVisit()) << "the notes offered again would make a second visit";
    EXPECT_TRUE(storedFiles().isEmpty()) << storedFiles().join(u' ').toStdString();
    for (const Visit &visit : after) {
        // The new visit is recognised by an id that was not in the list taken before; the other
        // visits are passed over.
        if (std::none_of(before.begin(), before.end(), [&](const Visit &old) { return old.id == visit.id; })) {
            EXPECT_EQ(visit.plainNotes(), typedMeanwhile);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RefusedOrStored, NewVisitEndedWhileItsVisitIsMade,
                         ::testing::Bool(), [](const ::testing::TestParamInfo<bool> &refused) -> std::string {
                             return refused.param ? "Refused" : "Stored";
                         });

// Two windows open New Visit over kept notes: one shows them, the other starts fresh, and what
// each window then types comes back at a New Visit of its own, none written over by the other.
TEST_F(UnsavedNewVisitNotes, TwoWindowsNeverShareOneDraft)
{
    // Leaves one kept draft for two windows to compete for: the first to call startCreating() gets
    // it, and the second has to begin empty.
    typeIntoANewVisit();
    model = makeModel();
    model->startCreating();
    ASSERT_TRUE(showsTheTypedNotes());
    std::unique_ptr<EditorViewModel> second = makeModel();
    second->startCreating();
    EXPECT_TRUE(second->richNotesText().isEmpty());
    EXPECT_FALSE(second->restoredNewVisitNotes());

    const QString first = notes + QStringLiteral(", primera ventana");
    const QString other = QStringLiteral("Tos seca, segunda ventana");
    model->setRichNotesText(RichText(first));
    second->setRichNotesText(RichText(other));
    // Ends both windows, the first by replacing its model and the second by the reset, before the
    // next New Visit is started. Their two drafts are then both waiting for the one remaining
    // model.
    model = makeModel();
    second.reset();

    QStringList madeVisits;
    // Each round restores one draft and turns it into a visit, which uses it up, so the second
    // round meets the other one.
    for (int visit = 0; visit < 2; ++visit) {
        model->startCreating();
        ASSERT_TRUE(model->restoredNewVisitNotes());
        const auto created = confirm(practice.maria);
        ASSERT_TRUE(created);
        madeVisits.append(stored(created->second.id).plainNotes());
    }
    model->startCreating();
    EXPECT_TRUE(showsAFreshNewVisit());
    // Which draft is offered first is left open, so the texts are sorted before comparing; "Dolor"
    // sorts before "Tos".
    madeVisits.sort();
    EXPECT_EQ(madeVisits, (QStringList{first, other}));
}

} // namespace
} // namespace mivra
