/*
 * Tests how a patient's follow-ups are shown, completed, deleted and edited after they exist: the
 * history page, the texts of cards and rows, the detail sheet, and the screens object that opens
 * and closes these for the editor's patient. Timelines are saved straight into the fixture's
 * store; the editor model then loads the open ones and the history controller the completed ones.
 * These loads and the saves end later, so tests wait for a visible condition before they check.
 * The store's counters and gate make a single step fail or arrive late.
 */
#include "FollowUps/EpisodePresenter.h"
#include "FollowUps/FollowUpScreens.h"
#include "FollowUps/PregnancyFacts.h"
#include "FollowUps/TimelineDetailModel.h"
#include "FollowUps/TrackingHistoryController.h"

#include "FollowUpTestSupport.h"
#include "Infrastructure/EventBus.h"
#include "PatientDetail/tests/ScreenFixture.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mivra {
namespace {

// Builds an open timeline in memory only; nothing is stored. Note, target and completion stay
// unset for the caller to fill in.
ClinicalTimeline timelineOf(const Patient &patient, const QString &type, const QDateTime &reference)
{
    ClinicalTimeline timeline;
    timeline.id = QUuid::createUuid();
    timeline.patientId = patient.id;
    timeline.type = type;
    timeline.referenceDate = reference;
    timeline.createdAt = reference;
    timeline.updatedAt = reference;
    return timeline;
}

// Gives the tests an editor with María loaded. The editor is declared last and therefore destroyed
// first, while the stores and the clock of the fixture still exist.
class TrackingHistoryTest : public ::testing::Test
{
protected:
    test::FollowUpPractice fixture;
    const Patient &patient = fixture.practice.maria;
    std::unique_ptr<EditorViewModel> editor;

    void SetUp() override
    {
        PatientDetailScreens::Sources sources = test::screenSources(fixture.practice.pool());
        // Puts the fixture's service in place of the default one, so the editor reads and changes
        // the same timelines the tests save and inspect.
        sources.editor.timelines = fixture.service;
        EditorViewModel::Options options;
        options.clock = fixture.clock();
        options.timerDrive = DueTimer::Drive::manual;
        editor = std::make_unique<EditorViewModel>(sources.editor, EventBus::shared(), options);
        editor->loadPatient(patient);
        // Loading ends after the call returns. When this wait fails, GoogleTest skips the test's
        // body, so no test runs on a half-loaded editor.
        ASSERT_TRUE(test::waitUntil([this] { return !editor->isBusy(); }));
    }

    // Saves directly into the store, so the editor does not know the timeline until
    // loadActiveTimelines() runs. The start lies 30 days back, which leaves room for a completion
    // a few days ago. Without further arguments the follow-up is open and has no target.
    ClinicalTimeline add(const QString &type, std::optional<QDateTime> completedAt = {},
                         std::optional<QDateTime> target = {}, std::optional<QString> note = {})
    {
        ClinicalTimeline timeline = timelineOf(patient, type, fixture.now().addDays(-30));
        timeline.completedAt = completedAt;
        timeline.targetDate = target;
        timeline.note = note;
        fixture.timelines->save(timeline, false);
        return timeline;
    }

    // Reloads the editor first, because the controller takes the open follow-ups from it, and then
    // loads the history. The wait ends on a failed load as well as on a finished one, so a test
    // can check the failure. The controller keeps working with the editor and must not outlive it;
    // as a local of the test it goes first.
    std::unique_ptr<TrackingHistoryController> history()
    {
        editor->loadActiveTimelines();
        EXPECT_TRUE(test::waitUntil([this] { return !editor->isBusy(); }));
        auto controller = std::make_unique<TrackingHistoryController>(patient, *editor, fixture.service,
                                                                      fixture.clock(), fixture.calendar);
        controller->load();
        EXPECT_TRUE(test::waitUntil([&] { return controller->loadState() != u"loading"; }));
        return controller;
    }
};

TEST_F(TrackingHistoryTest, CompletedEpisodesLatestFirstBesideTheOpenOnes)
{
    const ClinicalTimeline open = add(QStringLiteral("follow_up"), {}, fixture.now().addDays(3), QStringLiteral("Llamar"));
    // Both completed timelines have the same start and the older is saved first, so the order
    // expected below can only come from the completion dates.
    const ClinicalTimeline older = add(QStringLiteral("custom"), fixture.now().addDays(-5));
    const ClinicalTimeline newer = add(QStringLiteral("pregnancy_lmp"), fixture.now().addDays(-1));
    auto controller = history();
    // Checks the model's signals and indexes on every change while it lives, so it also watches
    // the completion and the deletion below.
    QAbstractItemModelTester tester(controller->history());

    EXPECT_EQ(controller->activeHeader(), QStringLiteral("ACTIVE · 1"));
    ASSERT_EQ(controller->history()->rowCount(), 2);
    EXPECT_EQ(controller->history()->at(0)->id, newer.id);
    EXPECT_EQ(controller->history()->at(1)->id, older.id);

    // Completing the open one moves it to the top of the history once the editor model is done.
    controller->complete(0);
    // The follow-up is completed now, later than the one of yesterday, so it enters at row 0 and
    // pushes the other two down.
    ASSERT_TRUE(test::waitUntil([&] { return controller->history()->rowCount() == 3; }));
    EXPECT_EQ(controller->history()->at(0)->id, open.id);
    EXPECT_EQ(controller->activeHeader(), QStringLiteral("ACTIVE · 0")); // shown together

    // Row 2 is by now the oldest entry. The request only prepares the question; the row goes after
    // confirmDelete().
    controller->requestDelete(QStringLiteral("history"), 2);
    EXPECT_EQ(controller->deleteMessage(),
              QStringLiteral("This permanently deletes the tracking and its milestones. This action cannot be undone."));
    controller->confirmDelete();
    ASSERT_TRUE(test::waitUntil([&] { return controller->history()->rowCount() == 2; }));
}

// The history arrives before the editor's reload of the open follow-ups: the two sections still
// change together, so a completed follow-up never shows in both at once.
TEST_F(TrackingHistoryTest, TheSectionsChangeTogetherWhicheverLoadArrivesFirst)
{
    add(QStringLiteral("follow_up"), {}, fixture.now().addDays(3), QStringLiteral("Llamar"));
    add(QStringLiteral("custom"), fixture.now().addDays(-5));
    auto controller = history();
    // Reads both sections in one step, so a pair always describes a single moment.
    const auto shown = [&] {
        return std::pair(controller->activeHeader(), controller->history()->rowCount());
    };
    // What the screen can draw: the state once the change that was signalled is complete.
    QList<std::pair<QString, int>> seen{shown()};
    // Declared after the list it helps to fill, so it is destroyed first and no queued call can
    // reach the list once that is gone.
    QObject context;
    const auto record = [&] { seen.append(shown()); };
    // Queued, so the recording runs after the code that sent the signal has returned. A direct
    // call would see the half-way state between the two updates, which is never drawn.
    QObject::connect(controller.get(), &TrackingHistoryController::activeHeaderChanged, &context, record,
                     Qt::QueuedConnection);
    QObject::connect(controller->history(), &QAbstractItemModel::modelReset, &context, record, Qt::QueuedConnection);

    // Holding the gate keeps the fetch of the open follow-ups waiting, which forces the order in
    // which the history arrives first.
    std::unique_lock openFetches(fixture.timelines->openFetchGate);
    controller->complete(0);
    // Waits for something that must not happen, so a passing run spends the whole second here. A
    // shorter limit could end before the history had arrived and would prove less.
    EXPECT_FALSE(test::waitUntil([&] { return controller->history()->rowCount() == 2; }, std::chrono::seconds(1)))
        << "the history showed the completed follow-up before the open ones were reloaded";
    openFetches.unlock();
    ASSERT_TRUE(test::waitUntil([&] { return seen.last() == std::pair(QStringLiteral("ACTIVE · 0"), 2); }));
    // Only two pairs are allowed: one open beside one completed, or none open beside two. "ACTIVE
    // · 1" with two rows would be the same follow-up shown twice, "ACTIVE · 0" with one row would
    // have lost it.
    for (const auto &[header, rows] : seen)
        EXPECT_TRUE((header == u"ACTIVE · 1" && rows == 1) || (header == u"ACTIVE · 0" && rows == 2))
            << header.toStdString() << " beside " << rows << " completed";
}

// A fetch that fails says so; it never reads as a patient without history.
TEST_F(TrackingHistoryTest, AFailedFetchIsReportedAndRetried)
{
    add(QStringLiteral("custom"), fixture.now().addDays(-5));
    // One failure, used up by the controller's first load inside history(); the second load() then
    // succeeds without further preparation.
    fixture.timelines->failingFetches = 1;
    auto controller = history();
    EXPECT_EQ(controller->loadState(), QStringLiteral("failed"));
    controller->load();
    ASSERT_TRUE(test::waitUntil([&] { return controller->loadState() == u"loaded"; }));
    EXPECT_EQ(controller->history()->rowCount(), 1);
}

// Covers the presenter without any store. A type nobody provides texts for still gets a usable
// card: its raw type as title, a general menu label and its target as next date, even one two days
// past, but no detail page.
TEST_F(TrackingHistoryTest, CardsAndRowsSayWhatTheProviderSays)
{
    const QDateTime now = fixture.now();
    ClinicalTimeline unknown = timelineOf(patient, QStringLiteral("vaccine"), now);
    unknown.targetDate = now.addDays(-2);
    EXPECT_EQ(EpisodePresenter::title(unknown), QStringLiteral("vaccine"));
    EXPECT_EQ(EpisodePresenter::primaryMenuLabel(unknown), QStringLiteral("Mark complete"));
    EXPECT_EQ(EpisodePresenter::nextDate(unknown, now), unknown.targetDate);
    EXPECT_FALSE(EpisodePresenter::detailRoute(unknown, true));

    const ClinicalTimeline reminder = timelineOf(patient, QStringLiteral("follow_up"), now);
    EXPECT_EQ(EpisodePresenter::title(reminder), QStringLiteral("Reminder"));
    EXPECT_EQ(EpisodePresenter::primaryMenuLabel(reminder), QStringLiteral("Dismiss Reminder"));
    EXPECT_FALSE(EpisodePresenter::progress(reminder, now));
    EXPECT_FALSE(EpisodePresenter::detailRoute(reminder, false)); // nothing to save it with: no sheet
    EXPECT_EQ(EpisodePresenter::detailRoute(reminder, true), QStringLiteral("reminder"));

    ClinicalTimeline pastCustom = timelineOf(patient, QStringLiteral("custom"), now.addDays(-60));
    pastCustom.customMode = CustomTimelineDetails::Mode::milestones;
    // One milestone 7 days after a start 60 days ago, so it fell due 53 days ago and no milestone
    // lies ahead. The target in 10 days must not be offered in its place.
    pastCustom.customMilestones = {{QUuid::createUuid(), 7, CustomTimelineDetails::DateUnit::day, {}, {}}};
    pastCustom.targetDate = now.addDays(10);
    EXPECT_FALSE(EpisodePresenter::nextDate(pastCustom, now)); // no fall-back to the end

    EXPECT_EQ(EpisodePresenter::percentText(0.0), QStringLiteral("0%"));
    // Cut down, not rounded: 0.999 stays at 99%, so 100% appears only when the end is reached.
    EXPECT_EQ(EpisodePresenter::percentText(0.999), QStringLiteral("99%"));
    EXPECT_EQ(EpisodePresenter::percentText(1.0), QStringLiteral("100%"));

    ClinicalTimeline done = reminder;
    // The limit is exact: completed at the target itself is not early, one second before it is.
    done.targetDate = now;
    done.completedAt = now;
    EXPECT_FALSE(EpisodePresenter::stoppedEarly(done));
    done.completedAt = now.addSecs(-1);
    EXPECT_TRUE(EpisodePresenter::stoppedEarly(done));
}

// Steps over the weeks where a status changes. The first milestone is current at 12 weeks and
// passed at 13, the second is passed at 14, where T2 begins as well. With -2 the reference lies
// two weeks ahead, and the age stays at 0w 0d instead of going negative.
TEST_F(TrackingHistoryTest, PregnancyDetailAtTheWeeksThatMatter)
{
    const struct {
        int weeks;
        const char *age;
        const char *trimester;
        QList<ClinicalMilestone::Status> firstTwo;
    } cases[] = {
        {12, "12w 0d", "T1", {ClinicalMilestone::Status::current, ClinicalMilestone::Status::current}},
        {13, "13w 0d", "T1", {ClinicalMilestone::Status::passed, ClinicalMilestone::Status::current}},
        {14, "14w 0d", "T2", {ClinicalMilestone::Status::passed, ClinicalMilestone::Status::passed}},
        {-2, "0w 0d", "T1", {ClinicalMilestone::Status::upcoming, ClinicalMilestone::Status::upcoming}},
    };
    for (const auto &c : cases) {
        const ClinicalTimeline timeline =
            timelineOf(patient, QStringLiteral("pregnancy_ultrasound"), *fixture.calendar.addWeeks(fixture.now(), -c.weeks));
        const PregnancyFacts facts = PregnancyFacts::of(timeline, fixture.now(), fixture.calendar);
        EXPECT_EQ(facts.gestationalAgeText, QLatin1String(c.age));
        EXPECT_EQ(facts.trimesterText, QLatin1String(c.trimester));
        // An en dash stands for a missing due date. These timelines have no target, and none is
        // worked out from the reference date.
        EXPECT_EQ(facts.dueDateText, QStringLiteral("\u2013"));
        ASSERT_EQ(facts.milestones.size(), 6);
        EXPECT_EQ(facts.milestones.at(0).status, c.firstTwo.at(0)) << c.weeks;
        EXPECT_EQ(facts.milestones.at(1).status, c.firstTwo.at(1)) << c.weeks;
    }
    // create() hands over a plain pointer that the caller owns, and it can be null, hence the
    // check before use. The empty braces pass no actions, so the sheet has nothing to deactivate
    // with.
    std::unique_ptr<TimelineDetailModel> detail(TimelineDetailModel::create(
        timelineOf(patient, QStringLiteral("pregnancy"), fixture.now()), {}, fixture.clock(), fixture.calendar));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), QStringLiteral("Pregnancy"));
    EXPECT_FALSE(detail->canDeactivate()); // no action given
}

// A note stored longer than the limit is not cut when only the date changes; typing cannot make
// it longer; a failed save keeps the sheet open with the edits.
TEST_F(TrackingHistoryTest, ReminderDetailKeepsUntouchedNotesAndFailedEdits)
{
    // Longer than the 128 characters allowed for new text, as a note already in the store may be.
    const QString longNote(200, u'n');
    const ClinicalTimeline reminder = add(QStringLiteral("follow_up"), {}, fixture.now().addDays(7), longNote);
    TimelineDetailModel::Actions actions;
    actions.reminderStore = fixture.service;
    int saved = 0;
    actions.reminderSaved = [&saved] { ++saved; };
    std::unique_ptr<TimelineDetailModel> detail(
        TimelineDetailModel::create(reminder, std::move(actions), fixture.clock(), fixture.calendar));
    ASSERT_TRUE(detail);
    QSignalSpy closed(detail.get(), &TimelineDetailModel::closeRequested);
    EXPECT_EQ(detail->noteText(), longNote);
    // 201 characters are offered and 200 kept: the extra one is refused, but the stored length is
    // not reduced to 128.
    EXPECT_EQ(detail->setNoteText(longNote + u'x'), longNote); // no growth past the limit

    const QDateTime newDate = fixture.now().addDays(30);
    detail->pickTargetDate(newDate);
    detail->selectCategory(QStringLiteral("call"));
    // Makes one update fail, so the first save() ends with an error and the second goes through
    // with the same edits.
    fixture.timelines->failingUpdates = 1;
    detail->save();
    ASSERT_TRUE(test::waitUntil([&] { return !detail->saving(); }));
    EXPECT_EQ(closed.count(), 0);
    EXPECT_FALSE(detail->errorMessage().isEmpty());
    EXPECT_EQ(detail->targetDate(), newDate);
    EXPECT_EQ(detail->category(), QStringLiteral("call"));

    detail->save();
    ASSERT_TRUE(test::waitUntil([&] { return closed.count() == 1; }));
    // The callback ran once for two presses, so the failed attempt did not report a save.
    EXPECT_EQ(saved, 1);
    const ClinicalTimeline stored = fixture.stored(patient).first();
    // The full 200 characters come back although the date and the category were rewritten in the
    // same save.
    EXPECT_EQ(stored.note, longNote);
    EXPECT_EQ(stored.targetDate, newDate);
    EXPECT_EQ(stored.reminderCategory, ReminderCategory::call);

    // Shortening works; from there the note grows only up to the limit.
    std::unique_ptr<TimelineDetailModel> again(TimelineDetailModel::create(stored, {{}, {}, {}, fixture.service, {}},
                                                                          fixture.clock(), fixture.calendar));
    // The length allowed is the larger of 128 and the present length. From 200 the note shrinks to
    // 150; offering 200 again then gives 150, since it may not grow. After shortening to 100 the
    // ordinary limit holds, so 300 characters are cut to 128.
    EXPECT_EQ(again->setNoteText(longNote.left(150)).size(), 150);
    EXPECT_EQ(again->setNoteText(longNote).size(), 150);
    EXPECT_EQ(again->setNoteText(QString(100, u'a')).size(), 100);
    EXPECT_EQ(again->setNoteText(QString(300, u'a')).size(), 128);
}

// A reminder deleted in another window or by sync while its sheet is open: the save says it
// stored nothing, and the sheet stays with the edits instead of closing as if they were kept.
TEST_F(TrackingHistoryTest, ReminderDetailSavedAfterTheReminderWasDeletedSaysSo)
{
    const ClinicalTimeline reminder = add(QStringLiteral("follow_up"), {}, fixture.now().addDays(7), QStringLiteral("Llamar"));
    int saved = 0;
    std::unique_ptr<TimelineDetailModel> detail(TimelineDetailModel::create(
        reminder, {{}, {}, {}, fixture.service, [&saved] { ++saved; }}, fixture.clock(), fixture.calendar));
    ASSERT_TRUE(detail);
    QSignalSpy closed(detail.get(), &TimelineDetailModel::closeRequested);
    // Deletes through the service, behind the back of the open sheet, which still holds its own
    // copy of the reminder.
    fixture.service->deleteTimeline(reminder.id);

    detail->setNoteText(QStringLiteral("Llamar con resultados"));
    detail->save();
    ASSERT_TRUE(test::waitUntil([&] { return !detail->saving(); }));
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(saved, 0);
    EXPECT_FALSE(detail->errorMessage().isEmpty());
    EXPECT_EQ(detail->noteText(), QStringLiteral("Llamar con resultados"));
    // The save changes an existing reminder and must not bring the deleted one back as a new
    // entry.
    EXPECT_TRUE(fixture.stored(patient).isEmpty());
}

// Walks through the page names the screens understand. The result says whether the name belongs to
// follow-ups, not whether something opened: an unknown type of timeline is handled yet shows no
// detail, while "claims" is left to others.
TEST_F(TrackingHistoryTest, FollowUpPagesOpenOnlyWhatCanBeShown)
{
    const ClinicalTimeline unknown = add(QStringLiteral("vaccine"));
    const ClinicalTimeline custom = add(QStringLiteral("custom"));
    // The timelines were saved past the editor, so it has to load them before the screens built on
    // it are asked to open one.
    editor->loadActiveTimelines();
    ASSERT_TRUE(test::waitUntil([this] { return !editor->isBusy(); }));
    FollowUpScreens screens({{fixture.timelines, fixture.templates}, fixture.service, fixture.clock(), fixture.calendar},
                            *editor);

    EXPECT_TRUE(screens.handlePage(QStringLiteral("timeline:") + unknown.id.toString(QUuid::WithoutBraces)));
    EXPECT_EQ(screens.detail(), nullptr);
    EXPECT_TRUE(screens.handlePage(QStringLiteral("timeline:") + custom.id.toString(QUuid::WithoutBraces)));
    ASSERT_NE(screens.detail(), nullptr);
    EXPECT_EQ(screens.detail()->route(), QStringLiteral("custom"));
    EXPECT_TRUE(screens.detail()->canDeactivate());

    // The part after the colon chooses the tab on which the sheet opens.
    EXPECT_TRUE(screens.handlePage(QStringLiteral("newFollowUp:pregnancy")));
    ASSERT_NE(screens.newFollowUp(), nullptr);
    EXPECT_EQ(screens.newFollowUp()->tab(), QStringLiteral("pregnancy"));
    EXPECT_TRUE(screens.handlePage(QStringLiteral("history")));
    ASSERT_NE(screens.history(), nullptr);
    EXPECT_FALSE(screens.handlePage(QStringLiteral("claims")));

    // Closed while its reminder is being stored: the reminder still reaches the open follow-ups.
    screens.closeNewFollowUp();
    screens.presentNewFollowUp(QStringLiteral("reminder"));
    screens.newFollowUp()->setReasonText(QStringLiteral("Llamar"));
    // The sheet is closed right after this call, before the store has answered. The save must not
    // depend on the sheet still being shown, and the editor must reload to list the new reminder.
    screens.newFollowUp()->create();
    screens.closeNewFollowUp();
    ASSERT_TRUE(test::waitUntil([&] {
        return std::any_of(editor->activeTimelines().cbegin(), editor->activeTimelines().cend(),
                           [](const ClinicalTimeline &t) { return t.type == u"follow_up"; });
    }));

    editor->loadPatient(fixture.practice.jose); // another patient: this patient's history closes
    ASSERT_TRUE(test::waitUntil([&] { return screens.history() == nullptr; }));
}

// Another window chooses a visit of José while María's sheets are open over her record (the
// history was never opened): her new follow-up sheet and her follow-up's detail close, and
// nothing is stored for her afterwards.
TEST_F(TrackingHistoryTest, AnotherPatientClosesEveryOpenSheetOfThePatient)
{
    const ClinicalTimeline custom = add(QStringLiteral("custom"));
    editor->loadActiveTimelines();
    ASSERT_TRUE(test::waitUntil([this] { return !editor->isBusy(); }));
    FollowUpScreens screens({{fixture.timelines, fixture.templates}, fixture.service, fixture.clock(), fixture.calendar},
                            *editor);
    ASSERT_TRUE(screens.handlePage(QStringLiteral("timeline:") + custom.id.toString(QUuid::WithoutBraces)));
    screens.presentNewFollowUp(QStringLiteral("reminder"));
    ASSERT_NE(screens.detail(), nullptr);
    ASSERT_NE(screens.newFollowUp(), nullptr);
    // Turns null when the sheet object is destroyed. That is more than the screens no longer
    // showing it, which is why the two are waited for separately below.
    QPointer<NewFollowUpViewModel> sheet = screens.newFollowUp();
    sheet->setReasonText(QStringLiteral("Control de tensión"));
    // Counted before the switch, with a reason typed but not created, so the comparison below
    // shows that closing stores no unfinished draft.
    const qsizetype before = fixture.stored(patient).size();

    editor->loadPatient(fixture.practice.jose);
    ASSERT_TRUE(test::waitUntil([&] { return screens.newFollowUp() == nullptr && screens.detail() == nullptr; }));
    ASSERT_TRUE(test::waitUntil([&] { return sheet.isNull(); }));
    EXPECT_EQ(fixture.stored(patient).size(), before);

    // José's own sheet opens for him and stays while he is shown.
    screens.presentNewFollowUp(QStringLiteral("reminder"));
    ASSERT_NE(screens.newFollowUp(), nullptr);
    EXPECT_EQ(screens.newFollowUp()->patientId(), fixture.practice.jose.id);
    // Loading the same patient again is not a change of patient. The wait lets the load finish
    // first, so the sheet is seen to survive it and not merely to be still there beforehand.
    editor->loadPatient(fixture.practice.jose);
    ASSERT_TRUE(test::waitUntil([this] { return !editor->isBusy(); }));
    EXPECT_NE(screens.newFollowUp(), nullptr);
}

} // namespace
} // namespace mivra
