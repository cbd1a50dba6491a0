/*
 * Drives the new follow-up sheet's view model through its reminder, pregnancy and custom tabs and
 * checks both what the sheet shows and which timelines end up in the store. A test fills in the
 * draft of a tab, triggers the storing action and waits until saving() is false again, because the
 * stores finish after the call has returned. Failures are injected by counters on the fixture's
 * stores, which must be set before the save they are meant for. The failure tests then press again
 * on the same model, since a retry has to finish the work from the kept draft without storing a
 * timeline twice.
 */
#include "FollowUps/NewFollowUpViewModel.h"

#include "Domain/ClinicalTimelineType.h"
#include "FollowUpTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace mivra {
namespace {

using Tab = NewFollowUpViewModel::Tab;

class NewFollowUpTest : public ::testing::Test
{
protected:
    // Declared before patient, which refers into it: members are initialised in the order of
    // declaration, so swapping the two would bind the reference to a patient that does not exist
    // yet.
    test::FollowUpPractice fixture;
    const Patient &patient = fixture.practice.lucia;

    // Builds a fresh model opened on the given tab. It shares the fixture's stores, clock and
    // calendar, so dates the model derives can be compared for equality with fixture.now(), and
    // what it saves can be read back with fixture.stored().
    std::unique_ptr<NewFollowUpViewModel> sheet(Tab tab)
    {
        return std::make_unique<NewFollowUpViewModel>(patient.id, tab,
                                                      NewFollowUpViewModel::Stores{fixture.timelines, fixture.templates},
                                                      fixture.clock(), fixture.calendar);
    }

    // Presses Create and waits until the stores end; true when the sheet reported a creation.
    static bool createAndWait(NewFollowUpViewModel &model, void (NewFollowUpViewModel::*action)() = &NewFollowUpViewModel::create)
    {
        // The spy is attached before the action runs, so a signal sent during the call itself
        // would be counted too.
        QSignalSpy created(&model, &NewFollowUpViewModel::created);
        (model.*action)();
        // saving() also ends after a failure, so the wait finishes either way and only the created
        // signal tells the outcomes apart. Exactly one signal counts as success; a second one
        // would make the result false as well.
        EXPECT_TRUE(test::waitUntil([&] { return !model.saving(); }));
        return created.count() == 1;
    }
};

// Blank text counts as no reason for the button, yet a real reason is stored with its outer
// spaces. The follow-up is dated from the clock's present moment, and the nextMonth shortcut is
// resolved by the calendar from that same moment.
TEST_F(NewFollowUpTest, ReminderIsStoredAsTyped)
{
    auto model = sheet(Tab::reminder);
    model->setReasonText(QStringLiteral("  \t "));
    EXPECT_TRUE(model->createDisabled());
    model->setReasonText(QStringLiteral("  Revisar resultados "));
    EXPECT_FALSE(model->createDisabled());
    model->selectCategory(QStringLiteral("results"));
    model->selectDateShortcut(QStringLiteral("nextMonth"));
    ASSERT_TRUE(createAndWait(*model));

    const QList<ClinicalTimeline> stored = fixture.stored(patient);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().type, QStringLiteral("follow_up"));
    EXPECT_EQ(stored.first().note, QStringLiteral("  Revisar resultados "));
    EXPECT_EQ(stored.first().reminderCategory, ReminderCategory::results);
    EXPECT_EQ(stored.first().referenceDate, fixture.now());
    EXPECT_EQ(stored.first().targetDate, fixture.calendar.addMonths(fixture.now(), 1));
}

// Covers the month ends where simple addition has no matching day: one month after 31 January 2026
// is 28 February, and six months after 31 August 2026 is 28 February 2027. The 15 December case
// crosses the year without any shortening.
TEST_F(NewFollowUpTest, ReminderDatesKeepTheTimeOfDay)
{
    ReminderDraft draft(fixture.now());
    const struct {
        ReminderDraft::DateShortcut shortcut;
        QDateTime now;
        QDate expected;
    } cases[] = {
        {ReminderDraft::DateShortcut::nextWeek, fixture.day(2026, 3, 12, 10, 30), {2026, 3, 19}},
        {ReminderDraft::DateShortcut::nextMonth, fixture.day(2026, 1, 31, 10, 30), {2026, 2, 28}},
        {ReminderDraft::DateShortcut::sixMonths, fixture.day(2026, 8, 31, 10, 30), {2027, 2, 28}},
        {ReminderDraft::DateShortcut::nextMonth, fixture.day(2026, 12, 15, 10, 30), {2027, 1, 15}},
    };
    for (const auto &c : cases) {
        draft.dateShortcut = c.shortcut;
        // The shortcut is resolved against the time passed in, not against the time the draft was
        // built with, so one draft can serve all the cases.
        const QDateTime date = draft.resolvedDate(c.now, fixture.calendar);
        EXPECT_EQ(fixture.calendar.dayOf(date), c.expected);
        // Read in the calendar's own time zone, because it is the wall-clock time that has to stay
        // at 10:30, whatever offset applies on the resulting day.
        EXPECT_EQ(date.toTimeZone(fixture.calendar.timeZone()).time(), QTime(10, 30));
    }
    // A custom date ignores the time passed in: asked in 2030, the draft still answers with the
    // date it was constructed with.
    draft.dateShortcut = ReminderDraft::DateShortcut::custom;
    EXPECT_EQ(draft.resolvedDate(fixture.day(2030, 1, 1), fixture.calendar), fixture.now());
}

// The reason is held to 128 characters while it is typed (a pasted text is cut where it is
// pasted, in view), so nothing is cut silently when it is stored.
TEST_F(NewFollowUpTest, ReasonIsLimitedWhileTyping)
{
    auto model = sheet(Tab::reminder);
    // setReasonText returns the text it actually kept, which lets the input field show the cut at
    // once.
    EXPECT_EQ(model->setReasonText(QString(200, u'a')).size(), 128);
    EXPECT_EQ(model->setReasonText(QString(129, u'a')), QString(128, u'a'));
    // Graphemes, not code units: 128 flags are 512 code units.
    const QString flag = QStringLiteral("🇩🇴");
    // One flag is a single grapheme made of two code points outside the basic plane, so it takes
    // four UTF-16 units. Of the 130 flags 128 remain; counting code units instead would keep only
    // 32 of them.
    QString flags;
    for (int i = 0; i < 130; ++i)
        flags += flag;
    // Empties the field first, so that the flags are measured from an empty reason and not as a
    // change to the 128 letters.
    model->setReasonText({});
    EXPECT_EQ(model->setReasonText(flags).size(), 128 * flag.size());
}

TEST_F(NewFollowUpTest, AFailedReminderStoreKeepsTheSheetOpen)
{
    auto model = sheet(Tab::reminder);
    model->setReasonText(QStringLiteral("Llamar"));
    // Only the first save fails. The second create() below therefore succeeds without the counter
    // being touched again.
    fixture.timelines->failAtSave = 1;
    EXPECT_FALSE(createAndWait(*model));
    EXPECT_FALSE(model->errorMessage().isEmpty());
    EXPECT_EQ(model->reasonText(), QStringLiteral("Llamar"));
    // The draft outlives the failure and the button is enabled, so the user can press again
    // without retyping; the successful retry then clears the message.
    EXPECT_FALSE(model->createDisabled());
    EXPECT_TRUE(fixture.stored(patient).isEmpty());

    EXPECT_TRUE(createAndWait(*model));
    EXPECT_TRUE(model->errorMessage().isEmpty());
    EXPECT_EQ(fixture.stored(patient).size(), 1);
}

// Only one method is filled in, so create() stores it at once and the dialog for several methods
// stays closed.
TEST_F(NewFollowUpTest, OneCompleteMethodIsStoredWithoutAsking)
{
    auto model = sheet(Tab::pregnancy);
    EXPECT_TRUE(model->createDisabled());
    model->pregnancy()->setDate(QStringLiteral("lmp_date"), fixture.day(2026, 1, 1));
    EXPECT_FALSE(model->createDisabled());
    model->pregnancy()->selectMethod(QStringLiteral("ultrasound"));
    // The button follows the selected method, not whether some method is complete: the last period
    // is still filled in, but the sonogram now selected has no entries.
    EXPECT_TRUE(model->createDisabled());
    // Going back finds the date entered earlier, since changing the method does not clear the
    // fields of another one.
    model->pregnancy()->selectMethod(QStringLiteral("lmp"));
    ASSERT_TRUE(createAndWait(*model));
    EXPECT_FALSE(model->showingMultiMethodDialog());
    const QList<ClinicalTimeline> stored = fixture.stored(patient);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().type, QStringLiteral("pregnancy_lmp"));
}

// With two complete methods create() only opens the dialog; storing starts with the choice made
// there. Cancelling leaves the store empty and the entries in place, which is why the next
// create() can ask again without anything being re-entered.
TEST_F(NewFollowUpTest, SeveralCompleteMethodsAskFirst)
{
    auto model = sheet(Tab::pregnancy);
    model->pregnancy()->setDate(QStringLiteral("lmp_date"), fixture.day(2026, 1, 1));
    model->pregnancy()->setDate(QStringLiteral("edd_date"), fixture.day(2026, 10, 10));
    model->create();
    EXPECT_TRUE(model->showingMultiMethodDialog());
    EXPECT_FALSE(model->saving());
    // The number comes from the methods that are complete, here last period and known due date.
    EXPECT_EQ(model->trackAllText(), QStringLiteral("Track the 2 methods separately"));
    model->cancelMultiMethodDialog();
    EXPECT_FALSE(model->saving());
    EXPECT_TRUE(fixture.stored(patient).isEmpty());

    model->create();
    // The dialog's action replaces create() as the call to wait for, because create() itself
    // stored nothing.
    ASSERT_TRUE(createAndWait(*model, &NewFollowUpViewModel::trackAllCompleteMethods));
    QList<ClinicalTimeline> stored = fixture.stored(patient);
    ASSERT_EQ(stored.size(), 2);
    // Sorted by type in descending order so the checks do not depend on the order of storing:
    // after the common prefix, "lmp" sorts after "known_edd" and so comes first here.
    std::sort(stored.begin(), stored.end(), [](auto &a, auto &b) { return a.type > b.type; });
    EXPECT_EQ(stored.at(0).type, QStringLiteral("pregnancy_lmp"));
    EXPECT_EQ(fixture.calendar.dayOf(stored.at(0).referenceDate), QDate(2026, 1, 1));
    EXPECT_EQ(stored.at(1).type, QStringLiteral("pregnancy_known_edd"));
    // For a known due date the entered day is the target, whereas the last period above is the
    // reference date.
    EXPECT_EQ(fixture.calendar.dayOf(*stored.at(1).targetDate), QDate(2026, 10, 10));
}

// The second of two pregnancy stores fails: the first stays, the sheet stays open, and pressing
// again stores the second without a copy of the first.
TEST_F(NewFollowUpTest, ARetryAfterAPartialFailureAddsNoCopies)
{
    auto model = sheet(Tab::pregnancy);
    model->pregnancy()->setDate(QStringLiteral("lmp_date"), fixture.day(2026, 1, 1));
    model->pregnancy()->setDate(QStringLiteral("edd_date"), fixture.day(2026, 10, 10));
    // Opens the dialog without saving, so the two saves counted by failAtSave are the ones
    // trackAllCompleteMethods makes.
    model->create();
    fixture.timelines->failAtSave = 2;
    EXPECT_FALSE(createAndWait(*model, &NewFollowUpViewModel::trackAllCompleteMethods));
    EXPECT_EQ(fixture.stored(patient).size(), 1);
    EXPECT_FALSE(model->errorMessage().isEmpty());

    // The retry takes the same path through the dialog, with both methods still complete. One
    // timeline is already stored, so a total of 2 shows that only the missing one was added;
    // storing both again would give 3.
    model->create();
    EXPECT_TRUE(createAndWait(*model, &NewFollowUpViewModel::trackAllCompleteMethods));
    EXPECT_EQ(fixture.stored(patient).size(), 2);
}

// Follows one custom timeline from the form into two stores. The timeline is saved before the
// template, so a failing template leaves a stored timeline behind, and the retry must add the
// template alone. The form's data is also converted on the way: the timeline's note is shortened,
// while the template keeps the full name.
TEST_F(NewFollowUpTest, CustomMilestonesAreConvertedAndTheTemplateFollowsTheTimeline)
{
    auto model = sheet(Tab::custom);
    CustomTimelineFormModel *form = model->custom();
    // A name of spaces only does not count as a name.
    form->setName(QStringLiteral("   "));
    EXPECT_TRUE(model->createDisabled());
    // The form accepts all 300 characters. The limit applies later and only to the timeline, whose
    // note has 128 characters below, while the template's name has 300.
    form->setName(QString(300, u'p'));
    EXPECT_FALSE(model->createDisabled());
    // The form starts with one milestone, so index 0 exists before anything is added and
    // addMilestone() creates index 1.
    form->milestones()->setTitle(0, QStringLiteral("Herida"));
    form->addMilestone();
    form->milestones()->setDescription(1, QStringLiteral("  "));
    form->setIntervalText(QStringLiteral("7")); // not used in milestone mode
    form->setSaveAsTemplate(true);
    EXPECT_EQ(model->createButtonTitle(), QStringLiteral("Save and start"));

    // Set on the template store only, so the timeline goes through and the sheet still reports no
    // creation, because the whole action counts as one.
    fixture.templates->failingSaves = 1;
    EXPECT_FALSE(createAndWait(*model));
    ASSERT_EQ(fixture.stored(patient).size(), 1); // the timeline stays
    EXPECT_TRUE(fixture.templates->fetchAll().isEmpty());

    ASSERT_TRUE(createAndWait(*model));
    const QList<ClinicalTimeline> stored = fixture.stored(patient);
    // Still one timeline after the second press: the one stored by the failed attempt is not
    // stored again.
    ASSERT_EQ(stored.size(), 1);
    const ClinicalTimeline &timeline = stored.first();
    EXPECT_EQ(timeline.type, QStringLiteral("custom"));
    EXPECT_EQ(timeline.note->size(), 128);
    EXPECT_EQ(timeline.customMode, CustomTimelineDetails::Mode::milestones);
    EXPECT_FALSE(timeline.customRecurrenceRule);
    ASSERT_EQ(timeline.customMilestones.size(), 2);
    EXPECT_EQ(timeline.customMilestones.at(0).title, QStringLiteral("Herida"));
    // A description never touched is stored as absent, while one of two spaces is kept as typed.
    // Blank and absent are different values here.
    EXPECT_FALSE(timeline.customMilestones.at(0).detail);
    EXPECT_EQ(timeline.customMilestones.at(1).detail, QStringLiteral("  "));
    // Stored milestones get an id of their own instead of the draft's.
    EXPECT_NE(timeline.customMilestones.at(0).id, form->draft().milestones.at(0).id);

    const QList<CustomTimelineTemplate> templates = fixture.templates->fetchAll();
    ASSERT_EQ(templates.size(), 1);
    EXPECT_EQ(templates.first().name.size(), 300);
    EXPECT_EQ(templates.first().milestones, timeline.customMilestones);
}

// The mirror of the milestone case: the form's initial milestone must not be stored once the mode
// is recurring, just as the interval was left out above.
TEST_F(NewFollowUpTest, CustomRecurringStoresItsRuleOnly)
{
    auto model = sheet(Tab::custom);
    CustomTimelineFormModel *form = model->custom();
    form->setName(QStringLiteral("Presión arterial"));
    form->selectMode(QStringLiteral("recurring"));
    form->setIntervalText(QStringLiteral("2"));
    // One step takes the unit to week, so the expectation below depends on the unit the form
    // starts with.
    form->cycleRecurUnit();
    form->setRecurTitle(QStringLiteral("Toma de presión"));
    form->addEndDate();
    ASSERT_TRUE(createAndWait(*model));
    const ClinicalTimeline timeline = fixture.stored(patient).first();
    EXPECT_TRUE(timeline.customMilestones.isEmpty());
    ASSERT_TRUE(timeline.customRecurrenceRule);
    EXPECT_EQ(timeline.customRecurrenceRule->every, 2);
    EXPECT_EQ(timeline.customRecurrenceRule->unit, CustomTimelineDetails::DateUnit::week);
    EXPECT_FALSE(timeline.customRecurrenceRule->detail);
    // addEndDate() picks the date itself, so the expected value is read from the draft rather than
    // written out.
    EXPECT_EQ(timeline.targetDate, form->draft().endDate);
}

TEST_F(NewFollowUpTest, AnEndBeforeTheStartIsNotStored)
{
    auto model = sheet(Tab::custom);
    model->custom()->setName(QStringLiteral("Control"));
    // The form accepts an end three days ago instead of refusing the input, and reports the
    // conflict through problem() and the disabled button.
    model->custom()->setEndDate(fixture.now().addDays(-3));
    EXPECT_TRUE(model->createDisabled());
    // Called although the button is disabled, because create() has to check the draft itself.
    // saving() is false right afterwards, so no store was started and the empty result needs no
    // wait.
    model->create();
    EXPECT_FALSE(model->saving());
    EXPECT_FALSE(model->custom()->problem().isEmpty());
    EXPECT_TRUE(fixture.stored(patient).isEmpty());
}

// One model holds the drafts of the tabs side by side. Selecting a tab changes what is shown, such
// as the footer hint, and must not reset the text entered in another.
TEST_F(NewFollowUpTest, TabsKeepTheirDrafts)
{
    auto model = sheet(Tab::custom);
    model->custom()->setName(QStringLiteral("Posparto"));
    model->selectTab(QStringLiteral("reminder"));
    EXPECT_EQ(model->footerHint(), QStringLiteral("You'll be notified automatically."));
    model->setReasonText(QStringLiteral("Llamar"));
    model->selectTab(QStringLiteral("custom"));
    EXPECT_EQ(model->custom()->name(), QStringLiteral("Posparto"));
    EXPECT_EQ(model->reasonText(), QStringLiteral("Llamar"));
    EXPECT_EQ(model->footerHint(), QStringLiteral("For this patient only."));
}

// What makes the sheet ask before Escape closes it: anything entered in any tab. Switching tabs
// alone is not an edit, and a reason typed and erased again leaves nothing to lose.
TEST_F(NewFollowUpTest, AnythingEnteredInAnyTabIsAnEdit)
{
    // One entry for each kind of input, with a label that names the culprit when an expectation
    // fails. A new input on the sheet needs an entry here, or leaving it out of hasEdits() would
    // go unnoticed.
    const std::vector<std::pair<const char *, std::function<void(NewFollowUpViewModel &)>>> edits{
        {"reason", [](NewFollowUpViewModel &m) { m.setReasonText(QStringLiteral("Llamar")); }},
        {"category", [](NewFollowUpViewModel &m) { m.selectCategory(QStringLiteral("results")); }},
        {"date shortcut", [](NewFollowUpViewModel &m) { m.selectDateShortcut(QStringLiteral("sixMonths")); }},
        {"pregnancy", [](NewFollowUpViewModel &m) { m.pregnancy()->setNumber(QStringLiteral("us_ga_weeks"), QStringLiteral("11")); }},
        {"custom", [](NewFollowUpViewModel &m) { m.custom()->setName(QStringLiteral("Posparto")); }},
    };
    for (const auto &[what, edit] : edits) {
        // A fresh model per edit, since an earlier edit would keep hasEdits() true and hide one
        // that is not noticed.
        auto model = sheet(Tab::reminder);
        model->selectTab(QStringLiteral("custom"));
        model->selectTab(QStringLiteral("reminder"));
        EXPECT_FALSE(model->hasEdits()) << what;
        // Created after the tab switches, so only a signal caused by the edit itself can satisfy
        // the check.
        QSignalSpy changed(model.get(), &NewFollowUpViewModel::hasEditsChanged);
        edit(*model);
        EXPECT_TRUE(model->hasEdits()) << what;
        EXPECT_FALSE(changed.isEmpty()) << what;
    }

    auto model = sheet(Tab::reminder);
    model->setReasonText(QStringLiteral("Llamar"));
    model->setReasonText(QString());
    EXPECT_FALSE(model->hasEdits());
}

} // namespace
} // namespace mivra
