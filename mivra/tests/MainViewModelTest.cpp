/*
 * Drives the main window's view model through navigation, opening patients, deleting everything,
 * app-wide requests and the daily backup. Tests of pure navigation build the model with empty
 * services, while the others use SQLite repositories, with small functions in place of the resume,
 * backup and clock hooks. Loading and deleting finish later on the event loop, so a test starts
 * the action, waits for the state or event that marks its end, and only then checks the rest. The
 * event bus and the notification hub are shared by the whole process, so they reach whichever
 * models are alive.
 */
#include "TestSupport/RepositoryTest.h"
#include "TestSupport/RepositoryTestValues.h"

#include "TestSupport/FixturePractice.h"

#include "Clinical/PatientServiceDefault.h"
#include "Database/AppDatabaseProvider.h"
#include "Database/DatabaseBackupManager.h"
#include "Database/DatabasePool.h"
#include "Infrastructure/AppEvent.h"
#include "Infrastructure/AppLogger.h"
#include "Infrastructure/EventBus.h"
#include "Claims/ClaimsScreens.h"
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/ProviderProfileRepositorySQLite.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "Shell/AppNotifications.h"
#include "Shell/MainViewModel.h"

#include "Waiting.h"

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace mivra;
using namespace mivra::test;
using Mode = MainViewModel::DetailViewMode;
using Edge = MainViewModel::NavigationEdge;
using Section = MainViewModel::SettingsSection;

namespace {

// deleteAllPatients fails; nothing else is called.
class FailingPatientService : public PatientService
{
public:
    Patient createPatient(const QString &) override { throw std::logic_error("unused"); }
    Patient renamePatient(const Patient &, const QString &) override { throw std::logic_error("unused"); }
    void deletePatient(const QUuid &) override { throw std::logic_error("unused"); }
    void deleteAllPatients() override { throw std::runtime_error("database is locked"); }
    // Accepts any name, since it neither throws nor reports.
    void validateName(const QString &) const override {}
};

// Holds a model over the SQLite repositories on the base fixture's pool. Tests that need other
// services replace the model and keep the repositories, so patients saved earlier are still there.
class MainViewModelTest : public RepositoryTest
{
protected:
    std::shared_ptr<PatientRepositorySQLite> patients;
    std::shared_ptr<VisitRepositorySQLite> visits;
    std::unique_ptr<MainViewModel> model;
    // Counts the reload requests seen on the shared bus. Several tests wait for it to reach 1 as
    // the sign that an action has finished.
    int reloads = 0;
    QObject subscriber;

    void SetUp() override
    {
        // The base set-up comes first because the repositories below are built on its pool.
        RepositoryTest::SetUp();
        patients = std::make_shared<PatientRepositorySQLite>(pool);
        visits = std::make_shared<VisitRepositorySQLite>(pool);
        make(std::make_shared<PatientServiceDefault>(patients));
        EventBus::shared().subscribe(&subscriber, [this](const AppEvent &event) {
            if (event.kind() == AppEvent::Kind::dataReloadRequested)
                ++reloads;
        });
    }

    void make(std::shared_ptr<PatientService> service)
    {
        // The four empty hooks are, in order, resuming the recording work, deleting the automatic
        // backups, making the daily backup and telling the time. The tests that need one build
        // their own Services.
        model = std::make_unique<MainViewModel>(MainViewModel::Services{patients, visits, std::move(service), {}, {}, {}, {}},
                                                EventBus::shared());
    }

    Patient addPatient(const QString &name)
    {
        const Patient patient = makePatient(name, QDateTime(QDate(2026, 1, 5), QTime(8, 0), QTimeZone::utc()));
        // Written straight to the repository, past the model, so the model learns of the patient
        // only when it loads it.
        patients->save(patient, false);
        return patient;
    }

    Visit addVisit(const Patient &patient, int day)
    {
        // The day falls in February 2026, so a higher number is a newer visit: day 9 comes after
        // day 3.
        const Visit visit = makeVisit(patient.id, QDateTime(QDate(2026, 2, day), QTime(10, 0), QTimeZone::utc()));
        visits->save(visit, false);
        return visit;
    }
};

// One move between two screens and the edge the new screen should slide in from: trailing when
// going deeper, leading when coming back.
struct Transition {
    Mode from;
    Mode to;
    Edge edge;
};

class NavigationEdgeTest : public ::testing::TestWithParam<Transition>
{
};

} // namespace

TEST_P(NavigationEdgeTest, DeeperDestinationsSlideInFromTheTrailingEdge)
{
    // Empty services are enough, since changing screens here reads no repository.
    MainViewModel model({}, EventBus::shared());
    model.setDetailViewMode(GetParam().from);
    // Start from the other edge, so every expected edge is a change.
    if (model.navigationEdge() == GetParam().edge) {
        // A detour to one end of the depth order and back flips the edge. For home to patients,
        // trailing is expected: if the edge is trailing already, going to the visit editor and
        // back home makes it leading, so the move under test has to change it.
        model.setDetailViewMode(GetParam().edge == Edge::trailing ? Mode::visitEditor : Mode::home);
        model.setDetailViewMode(GetParam().from);
    }
    model.navigate(GetParam().to);
    EXPECT_EQ(model.navigationEdge(), GetParam().edge);
}

// Settings and insurance appear in both directions, which fixes their order: settings counts as
// deeper than insurance, and the attachment browser as deeper than settings.
INSTANTIATE_TEST_SUITE_P(Modes, NavigationEdgeTest,
                         ::testing::Values(Transition{Mode::home, Mode::patients, Edge::trailing},
                                           Transition{Mode::settings, Mode::insurance, Edge::leading},
                                           Transition{Mode::insurance, Mode::settings, Edge::trailing},
                                           Transition{Mode::attachmentBrowser, Mode::settings, Edge::leading},
                                           Transition{Mode::patientDetail, Mode::visitEditor, Edge::trailing},
                                           Transition{Mode::visitEditor, Mode::patientDetail, Edge::leading}));

TEST(MainViewModelNavigationTest, TheSameModeAgainChangesNothingButStillClearsTheSelection)
{
    MainViewModel model({}, EventBus::shared());
    model.navigate(Mode::patients);
    // Set by hand after the first navigation, so the second one has a selection to clear.
    model.sidebar()->setSelectedPatientId(QUuid::createUuid());
    // The spies are created after the first move, so they count only what the repeated one emits.
    QSignalSpy modes(&model, &MainViewModel::detailViewModeChanged);
    QSignalSpy edges(&model, &MainViewModel::navigationEdgeChanged);
    model.navigate(Mode::patients);
    EXPECT_EQ(modes.count(), 0);
    EXPECT_EQ(edges.count(), 0);
    EXPECT_FALSE(model.sidebar()->selectedPatientId());
}

TEST(MainViewModelNavigationTest, TheVisitEditorFocusesItsPatientOnlyWhileShownAndHidesTheSidebar)
{
    MainViewModel model({}, EventBus::shared());
    Patient patient;
    patient.id = QUuid::createUuid();
    // No visit means the editor opens for a new one. The patient needs only an id, because nothing
    // is loaded or saved.
    model.openVisitEditor(patient, std::nullopt);
    EXPECT_EQ(model.focusedPatientId(), patient.id);
    EXPECT_FALSE(model.sidebarVisible());
    // The first round leaves the editor; the later ones go between other screens, where the
    // patient must not come back into focus.
    for (Mode mode : {Mode::patients, Mode::home, Mode::patientSchedule, Mode::attachmentBrowser, Mode::insurance,
                      Mode::settings}) {
        model.navigate(mode);
        EXPECT_FALSE(model.focusedPatientId()) << static_cast<int>(mode);
        EXPECT_TRUE(model.sidebarVisible());
    }
    // The editor is no longer shown at this point, yet closing it still leads to the patient
    // detail.
    model.closeVisitEditor();
    EXPECT_EQ(model.detailViewMode(), Mode::patientDetail);
    EXPECT_FALSE(model.focusedPatientId()); // the detail pane holds no patient yet
}

TEST(MainViewModelNavigationTest, ASettingsSectionOrAnotherEditedVisitIsANewScreenTheSameOneIsNot)
{
    MainViewModel model({}, EventBus::shared());
    model.openSettings(Section::insurance);
    // The identity decides whether the page is kept or built anew, so two settings sections must
    // not share one.
    const QString insuranceSettings = model.screenIdentity();
    model.openSettings(Section::profile);
    EXPECT_NE(model.screenIdentity(), insuranceSettings) << "choosing Settings again rebuilds the page on profile";

    Patient patient;
    patient.id = QUuid::createUuid();
    Visit first;
    first.id = QUuid::createUuid();
    Visit second;
    second.id = QUuid::createUuid();
    model.openVisitEditor(patient, first);
    const QString firstEditor = model.screenIdentity();
    // Created once the first editor is open, so it sees only the changes from there on.
    QSignalSpy changes(&model, &MainViewModel::screenIdentityChanged);
    model.openVisitEditor(patient, first);
    EXPECT_EQ(model.screenIdentity(), firstEditor) << "the same visit keeps its editor";
    model.openVisitEditor(patient, second);
    EXPECT_NE(model.screenIdentity(), firstEditor);
    // A lower bound: the signal has to fire for the other visit, but how often is left open.
    EXPECT_GE(changes.count(), 1);
    // An editor without a visit is a screen of its own too, still recognisable by its prefix.
    model.openVisitEditor(patient, std::nullopt);
    EXPECT_NE(model.screenIdentity(), firstEditor);
    EXPECT_TRUE(model.screenIdentity().startsWith(QLatin1String("visitEditor")));
}

// "Add insurer…" on the claim form opens the insurance settings, which the modal form would
// cover: the form steps aside and comes back, as it was, once the settings are left.
TEST_F(MainViewModelTest, TheClaimFormStepsAsideForTheInsuranceSettingsUntilTheyAreLeft)
{
    auto profiles = std::make_shared<ProviderProfileRepositorySQLite>(pool);
    auto invoices = std::make_shared<InsuranceInvoiceRepositorySQLite>(pool);
    ClaimsScreens::Factories factories;
    // The factory captures the repositories by reference, so they have to stay in scope for as
    // long as the form may be made.
    factories.claimForm = [&](const Visit &visit, const Patient &patient, const QList<Insurer> &accepted) {
        return std::make_unique<GenerateClaimViewModel>(
            visit, patient, accepted, GenerateClaimViewModel::Collaborators{profiles, invoices, patients, visits, nullptr});
    };
    model->setClaims(new ClaimsScreens(std::move(factories)));
    const Patient patient = addPatient(QStringLiteral("María Altagracia Pérez"));
    model->openVisitEditor(patient, std::nullopt);
    // The visit is only passed along and never saved, as the form needs nothing stored for this
    // test.
    model->claims()->openClaimForm(makeVisit(patient.id, QDateTime::currentDateTimeUtc()), patient, {Insurer::humano});
    QObject sheet;
    GenerateClaimScreenModel *form = model->claims()->makeClaimForm(&sheet);
    ASSERT_NE(form, nullptr);

    // The request leads to the insurance section of the settings, and the form is parked rather
    // than closed.
    form->addInsurer();
    EXPECT_EQ(model->detailViewMode(), Mode::settings);
    EXPECT_EQ(model->settingsTargetSection(), Section::insurance);
    EXPECT_TRUE(form->parked());

    model->openSettings(Section::profile); // still in the settings
    EXPECT_TRUE(form->parked());
    // Leaving the settings for any other screen is the moment the form returns; changing the
    // section above was not.
    model->navigate(Mode::patientDetail);
    EXPECT_FALSE(form->parked());
}

TEST(MainViewModelNavigationTest, OnlyBecomingActiveAgainResumesTheRecordingWork)
{
    using Phase = MainViewModel::ScenePhase;
    int resumed = 0;
    // The fourth service is the resume hook, here only a counter.
    MainViewModel model({nullptr, nullptr, nullptr, [&] { ++resumed; }, {}, {}, {}}, EventBus::shared());
    model.handleScenePhaseChange(Phase::inactive, Phase::background);
    model.handleScenePhaseChange(Phase::active, Phase::inactive);
    // Gives a wrongly queued resume the chance to run before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(resumed, 0);
    model.handleScenePhaseChange(Phase::background, Phase::active);
    // Later, as a task of its own: at launch the activation comes with the window's first frame,
    // which the work must not hold up.
    EXPECT_EQ(resumed, 0);
    ASSERT_TRUE(mivra::test::waitUntil([&] { return resumed == 1; }));
    // One more turn of the event loop would reveal a second queued resume.
    QCoreApplication::processEvents();
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(MainViewModel::scenePhaseOf(Qt::ApplicationHidden), Phase::background);
    EXPECT_EQ(MainViewModel::scenePhaseOf(Qt::ApplicationSuspended), Phase::background);
}

TEST_F(MainViewModelTest, OpeningAPatientShowsTheirNewestVisitOrThemselves)
{
    const Patient withVisits = addPatient(QStringLiteral("Ana"));
    addVisit(withVisits, 3);
    const Visit newest = addVisit(withVisits, 9);
    const Patient without = addPatient(QStringLiteral("Beto"));

    model->openPatient(withVisits.id);
    // The patient is loaded after openPatient() returns, and the focused id shows that the load
    // has arrived. The checks below are meaningful only after this wait.
    ASSERT_TRUE(mivra::test::waitUntil([&] { return model->focusedPatientId() == withVisits.id; }));
    EXPECT_EQ(model->detailViewMode(), Mode::patientDetail);
    EXPECT_EQ(model->sidebar()->selectedPatientId(), withVisits.id);
    ASSERT_TRUE(model->detailVisit());
    EXPECT_EQ(model->detailVisit()->id, newest.id);

    // Opened while the other patient's visit is still showing, so the pane has to drop that visit
    // instead of keeping it.
    model->openPatient(without.id);
    ASSERT_TRUE(mivra::test::waitUntil([&] { return model->focusedPatientId() == without.id; }));
    EXPECT_FALSE(model->detailVisit());
    EXPECT_EQ(model->sidebar()->selectedPatientId(), without.id);
}

TEST_F(MainViewModelTest, OpeningAnUnknownPatientAsksForAReloadAndLeavesThePaneAlone)
{
    // A screen other than the patient detail is chosen first, so that an unwanted switch would
    // show.
    model->navigate(Mode::insurance);
    model->openPatient(QUuid::createUuid());
    // An unknown id shows no error, so the reload request is what the test can wait for. It lets a
    // list that still offers a vanished patient catch up.
    ASSERT_TRUE(mivra::test::waitUntil([&] { return reloads == 1; }));
    EXPECT_EQ(model->detailViewMode(), Mode::insurance);
    EXPECT_TRUE(model->errorMessage().isEmpty());
}

TEST_F(MainViewModelTest, DeleteAllRemovesEveryPatientAndAsksForAReload)
{
    const Patient patient = addPatient(QStringLiteral("Ana"));
    addVisit(patient, 3);
    // The patient is opened first so the deletion has a focus to clear, not just rows.
    model->openPatient(patient.id);
    ASSERT_TRUE(mivra::test::waitUntil([&] { return model->focusedPatientId().has_value(); }));

    model->deleteAllData();
    // The reload is requested at the end of a successful deletion, so the rows, the focus and the
    // running flag can be checked right after it.
    ASSERT_TRUE(mivra::test::waitUntil([&] { return reloads == 1; }));
    EXPECT_EQ(patients->count(), 0);
    EXPECT_FALSE(model->focusedPatientId());
    EXPECT_FALSE(model->isDeletingAll());
}

TEST_F(MainViewModelTest, AFailedDeleteAllIsShownAndChangesNothing)
{
    const Patient patient = addPatient(QStringLiteral("Ana"));
    // Swaps in a model whose service throws. It reads the same repositories, so the patient saved
    // above can still be opened.
    make(std::make_shared<FailingPatientService>());
    model->openPatient(patient.id);
    ASSERT_TRUE(mivra::test::waitUntil([&] { return model->focusedPatientId().has_value(); }));

    model->deleteAllData();
    // A failure asks for no reload, so the test waits for the message instead.
    ASSERT_TRUE(mivra::test::waitUntil([&] { return !model->errorMessage().isEmpty(); }));
    EXPECT_EQ(model->focusedPatientId(), patient.id);
    EXPECT_EQ(reloads, 0);
}

TEST_F(MainViewModelTest, BackupsThatStayAfterDeleteAllAreShownOnceTheDataIsGone)
{
    addPatient(QStringLiteral("Ana"));
    model = std::make_unique<MainViewModel>(
        MainViewModel::Services{patients, visits, std::make_shared<PatientServiceDefault>(patients), {},
                                [] { throw std::runtime_error("1 automatic backup file(s) could not be deleted"); }, {}, {}},
        EventBus::shared());

    model->deleteAllData();
    // The reload still comes although the backups failed, because the data is gone and the lists
    // must show it.
    ASSERT_TRUE(mivra::test::waitUntil([&] { return reloads == 1; }));
    EXPECT_EQ(patients->count(), 0);
    // The message uses the model's own wording: the exception says "could not be deleted", the
    // user reads "could not be removed".
    EXPECT_TRUE(model->errorMessage().contains(QStringLiteral("automatic backups could not be removed")));
}

// "Delete All" promised invoices and claim reports, and left the automatic backups, which hold
// copies of everything.
TEST(MainViewModelDeleteAllTest, LeavesNothingOfTheFixturePracticeNorItsBackups)
{
    FixturePractice practice;
    DatabaseBackupManager &backups = practice.provider()->backupManager();
    // A backup has to exist first, or the empty folder at the end would prove nothing.
    ASSERT_TRUE(backups.backupBeforeMigrationIfNeeded(*practice.pool(), QStringLiteral("1.0"), 99, true));
    ASSERT_FALSE(backups.listBackups().isEmpty());
    // Adds a claim report by hand, so that a count of zero in that table later means it was
    // cleared.
    practice.pool()->write([](SQLite::Database &db) {
        db.exec("INSERT INTO claim_reports (id, insurer, periodStart, status, claimCount, amountClaimed, sentAt, "
                "updatedAt) VALUES ('6f1c2d9e-0000-4000-8000-000000000001', 'humano', '2026-02-01', 'sent', 1, 10, "
                "'2026-03-01', '2026-03-01')");
    });
    const auto patients = std::make_shared<PatientRepositorySQLite>(practice.pool());
    // The hook refers to the backup manager of the practice. The practice is declared first and
    // therefore destroyed after the model.
    MainViewModel model({patients, std::make_shared<VisitRepositorySQLite>(practice.pool()),
                         std::make_shared<PatientServiceDefault>(patients), {}, [&backups] { backups.deleteAllBackups(); }, {}, {}},
                        EventBus::shared());

    model.deleteAllData();
    // This wait relies on the flag being set before deleteAllData() returns; if it were set later,
    // the wait would end before the work began.
    ASSERT_TRUE(mivra::test::waitUntil([&] { return !model.isDeletingAll(); }));

    EXPECT_TRUE(model.errorMessage().isEmpty()) << model.errorMessage().toStdString();
    for (const char *table : {"patientRecord", "visitRecord", "visit_attachments", "insurance_invoices", "claim_reports"}) {
        const qint64 rows = practice.pool()->read([&](SQLite::Database &db) {
            // A table name can't be bound as a parameter, so it is joined into the statement, from
            // the fixed list above.
            return db.execAndGet(std::string("SELECT COUNT(*) FROM ") + table).getInt64();
        });
        EXPECT_EQ(rows, 0) << table;
    }
    // Hidden files count as leftovers too, while the "." and ".." entries, present in any folder,
    // do not.
    EXPECT_TRUE(QDir(backups.backupDirectory()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// What a doctor sends to support must hold no patient's name, number or note.
TEST(DiagnosticLogExportTest, HoldsNothingOfThePatientsAfterThePracticesFlows)
{
    FixturePractice practice;
    const auto patients = std::make_shared<PatientRepositorySQLite>(practice.pool());
    MainViewModel model({patients, std::make_shared<VisitRepositorySQLite>(practice.pool()),
                         std::make_shared<PatientServiceDefault>(patients), {},
                         [] { throw std::runtime_error("1 automatic backup file(s) could not be deleted"); }, {}, {}},
                        EventBus::shared());
    // Opening known patients, opening an unknown one and deleting everything each give the code a
    // chance to log a name or an id's owner.
    for (const Patient &patient : {practice.maria, practice.jose, practice.lucia}) {
        model.openPatient(patient.id);
        ASSERT_TRUE(mivra::test::waitUntil([&] { return model.focusedPatientId() == patient.id; }));
    }
    model.openPatient(QUuid::createUuid());
    model.deleteAllData();
    ASSERT_TRUE(mivra::test::waitUntil([&] { return !model.errorMessage().isEmpty(); }));

    const QString exported = AppLogger::shared().exportLogs();
    // Guards the checks that follow: an empty export would contain none of the words either.
    EXPECT_TRUE(exported.contains(QStringLiteral("Failed to delete the automatic backups"))) << "the flows were logged";
    // Short fragments are enough, because contains() finds them inside a longer line. They cover
    // names, a phone number, an insurance number, notes and file titles.
    for (const char *word : {"María", "Peña", "Núñez", "José Ángel", "Rodríguez", "Lucía", "Báez", "809-555-0142",
                             "HU-0042-1187", "cefalea", "penicilina", "Acetaminofén", "antebrazo", "abdominal",
                             "Radiografía", "Factura Humano"})
        EXPECT_FALSE(exported.contains(QString::fromUtf8(word))) << word;
}

TEST(MainViewModelNotificationTest, RequestsReachEveryMainViewAndOpenSettingsOnTheNamedSection)
{
    // Two models listen to the same hub, so one post has to change both.
    MainViewModel first({}, EventBus::shared());
    MainViewModel second({}, EventBus::shared());
    AppNotifications &hub = AppNotifications::shared();

    hub.post(AppNotifications::Name::openAgenda);
    // Checked straight after the post, without a wait: the requests are delivered before post()
    // returns.
    EXPECT_EQ(first.detailViewMode(), Mode::patientSchedule);
    EXPECT_EQ(second.detailViewMode(), Mode::patientSchedule);

    hub.post(AppNotifications::Name::openSettings, QVariant::fromValue(Section::insurance));
    EXPECT_EQ(first.detailViewMode(), Mode::settings);
    EXPECT_EQ(first.settingsTargetSection(), Section::insurance);
    // The payload is text and not a Section value, so it is ignored and the target falls back from
    // insurance to profile.
    hub.post(AppNotifications::Name::openSettings, QStringLiteral("insurance")); // not a section
    EXPECT_EQ(first.settingsTargetSection(), Section::profile);

    hub.post(AppNotifications::Name::openClaimReports);
    EXPECT_EQ(first.detailViewMode(), Mode::insurance);
    hub.post(AppNotifications::Name::deleteAllData);
    // The request only brings up the question; nothing is deleted until deleteAllData() is called.
    EXPECT_TRUE(second.showingDeleteAllAlert());
}

namespace {

TEST_F(MainViewModelTest, DailyBackupRunsOnceAfterTheSidebarsFirstLoad)
{
    std::atomic<int> backups = 0;
    addPatient(QStringLiteral("Ana"));
    model = std::make_unique<MainViewModel>(
        MainViewModel::Services{patients, visits, std::make_shared<PatientServiceDefault>(patients), {}, {},
                                [&] { ++backups; }, {}},
        EventBus::shared());
    // With no initial delay, the sidebar's load is all that holds the backup back. The long second
    // value keeps the check timer out of this test.
    model->dailyBackup()->setTiming({0, 60'000});
    model->appeared();
    // The sidebar's load is still on its way: the backup waits for it.
    EXPECT_TRUE(model->sidebar()->isLoading());
    EXPECT_EQ(backups, 0);
    ASSERT_TRUE(mivra::test::waitUntil([&] { return backups == 1; }));
    EXPECT_FALSE(model->sidebar()->isLoading());
    // Appearing again loads the sidebar once more, but on the same day that must not lead to
    // another backup.
    model->appeared();
    ASSERT_TRUE(mivra::test::waitUntil([&] { return !model->sidebar()->isLoading(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(backups, 1);
}

// An application left open for days backs up on each of them: when the day changes, not only at
// launch; on the same day, and while an attempt is still running, nothing more.
TEST_F(MainViewModelTest, DailyBackupRunsAgainWhenTheDayChanges)
{
    std::atomic<int> backups = 0;
    // Starts without permits, so a backup stays running until the test releases one. Each attempt
    // uses up one.
    QSemaphore finishing;
    // Noon in the system's own time zone, because the backup goes by the local day.
    QDateTime now = QDateTime(QDate(2026, 3, 14), QTime(12, 0), QTimeZone::systemTimeZone());
    model = std::make_unique<MainViewModel>(
        MainViewModel::Services{patients, visits, std::make_shared<PatientServiceDefault>(patients), {}, {},
                                [&] {
                                    ++backups;
                                    finishing.acquire();
                                },
                                [&] { return now.toUTC(); }},
        EventBus::shared());
    DailyBackupSchedule *schedule = model->dailyBackup();
    schedule->setTiming({0, 60'000});
    model->appeared();
    ASSERT_TRUE(mivra::test::waitUntil([&] { return backups == 1; }));

    // The first attempt is still running at midnight: no second one beside it.
    now = now.addSecs(12 * 3600 + 60);
    schedule->checkDay();
    // Lets the first attempt end. The count staying at 1 shows that the look taken meanwhile
    // started nothing and queued nothing.
    finishing.release();
    ASSERT_TRUE(mivra::test::waitUntil([&] { return !schedule->isRunning(); }));
    EXPECT_EQ(backups, 1);

    // The next look after the attempt: the day changed since it began.
    finishing.release();
    // The finished attempt counts for the 14th, when it began, and not for the 15th, when it
    // ended, so the 15th still gets its own.
    schedule->checkDay();
    ASSERT_TRUE(mivra::test::waitUntil([&] { return backups == 2 && !schedule->isRunning(); }));
    // Now 23:01 on the 15th, still the same local day. Four hours behind UTC this is already 03:01
    // on the 16th in UTC, so counting days in UTC would start a backup too many.
    now = now.addSecs(23 * 3600);
    schedule->checkDay();
    EXPECT_FALSE(schedule->isRunning());
    EXPECT_EQ(backups, 2);

    finishing.release();
    // One more hour gives 00:01 on the 16th, and the third backup is due.
    now = now.addSecs(3600);
    schedule->checkDay();
    ASSERT_TRUE(mivra::test::waitUntil([&] { return backups == 3 && !schedule->isRunning(); }));
}

// The check timer drives it without any call from outside.
TEST_F(MainViewModelTest, DailyBackupTimerNoticesTheNewDay)
{
    std::atomic<int> backups = 0;
    // Kept as milliseconds in an atomic, so the test can move the time on while the schedule reads
    // it.
    std::atomic<qint64> now = QDateTime(QDate(2026, 3, 14), QTime(12, 0), QTimeZone::systemTimeZone()).toMSecsSinceEpoch();
    // Stands alone without a model, and the test never calls checkDay(). It is declared after the
    // values its functions refer to, so it is destroyed before them.
    DailyBackupSchedule schedule([&] { ++backups; }, [&] { return QDateTime::fromMSecsSinceEpoch(now, QTimeZone::utc()); });
    // The short second value makes the check timer look often enough for the new day to be noticed
    // within the wait.
    schedule.setTiming({0, 5});
    schedule.start();
    ASSERT_TRUE(mivra::test::waitUntil([&] { return backups == 1; }));
    // Twenty-four hours on from noon lands well inside the next day.
    now += qint64(24) * 3600 * 1000;
    ASSERT_TRUE(mivra::test::waitUntil([&] { return backups == 2; }));
}

} // namespace
