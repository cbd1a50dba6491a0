/*
 * Drives the new follow-up sheet, the detail sheet and the tracking history in a real Qt Quick
 * window, over a practice database seen at one fixed moment. A common fixture owns the stores, the
 * editor and the screens object; the three test classes built on it add a harness window and a
 * catcher of QML warnings. Tests act either on the view models or, where focus and click areas
 * matter, with key and mouse events on the drawn items, then poll with waitUntil because loading
 * and closing finish later. A separate routing test puts the same screens behind the shell's
 * navigation and asks for them by page name.
 */
#include "FollowUps/FollowUpScreens.h"

#include "Clinical/ClinicalTimelineProviderRegistry.h"
#include "FollowUpTestSupport.h"
#include "Home/PatientScheduleViewModel.h"
#include "Shell/MainViewModel.h"
#include "Infrastructure/EventBus.h"
#include "PatientDetail/tests/ScreenFixture.h"
#include "Database/AppDatabaseProvider.h"
#include "Database/DatabasePool.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "TestSupport/DrawnBounds.h"
#include "TestSupport/CaseName.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <functional>

#include <iostream>

// Refers to the statically linked QML plugins by name; without such a reference the linker may
// drop them, and with them the QML modules whose pages these tests load from qrc:/Mivra.
Q_IMPORT_QML_PLUGIN(Mivra_FollowUpsPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_ShellPlugin)

namespace mivra {
namespace {

// One language and appearance to run a test in. The suffix names both the test case and its
// screenshots, so two schemes must not share one.
struct Scheme {
    const char *language;
    Theme::Appearance appearance;
    const char *suffix;
};

// The follow-up screens over María's follow-ups (a pregnancy, a reminder, a recurring control
// and a milestone timeline stopped early), in a window the size of the detail pane.
class FollowUpScreensFixture
{
protected:
    // Declared first because the members below are built from it and are destroyed before it;
    // `patient` is a reference into this practice, not a copy.
    test::FollowUpPractice fixture;
    const Patient &patient = fixture.practice.maria;
    // The screens keep working with this editor, so it is declared before them: members are
    // destroyed in reverse order, and the screens go first.
    std::unique_ptr<EditorViewModel> editor;
    std::unique_ptr<FollowUpScreens> screens;
    // Copies of what addFollowUps() stores, kept so that a test can open a timeline's detail or
    // compare the stored row with what was first written. They stay default-made in a test that
    // doesn't call it.
    ClinicalTimeline pregnancy;
    ClinicalTimeline reminder;
    ClinicalTimeline control;
    ClinicalTimeline stopped;

    // Builds the editor over the fixture's own timeline service, then the screens over that
    // editor, and loads María. Called from SetUp(), a failed assertion here also keeps the test
    // body from running.
    void makeScreens()
    {
        PatientDetailScreens::Sources sources = test::screenSources(fixture.practice.pool());
        // Swaps in the service over the fixture's repositories, so that the editor and the screens
        // read and write the same timelines.
        sources.editor.timelines = fixture.service;
        EditorViewModel::Options options;
        // The practice's fixed moment and a timer driven by hand keep real time out of the test:
        // nothing falls due because a run is slow.
        options.clock = fixture.clock();
        options.timerDrive = DueTimer::Drive::manual;
        editor = std::make_unique<EditorViewModel>(sources.editor, EventBus::shared(), options);
        screens = std::make_unique<FollowUpScreens>(
            FollowUpScreens::Sources{{fixture.timelines, fixture.templates}, fixture.service, fixture.clock(),
                                     fixture.calendar},
            *editor);
        editor->loadPatient(patient);
        // Loading goes on after loadPatient() returns; a test that began while the editor was busy
        // could find no patient yet.
        ASSERT_TRUE(test::waitUntil([this] { return !editor->isBusy(); }));
    }

    // Stores four timelines of different kinds, dated relative to the practice's moment so that
    // they are in progress, due or stopped whatever that moment is. SetUp() calls it before
    // makeScreens(), so the rows exist when the editor loads the patient.
    void addFollowUps()
    {
        const QDateTime now = fixture.now();
        // Twenty weeks are 140 days, half of the 280 days to the target date, so this pregnancy is
        // shown halfway. Counting from the start of the day keeps the time of day out of the week
        // count.
        pregnancy = base(QStringLiteral("pregnancy_lmp"), *fixture.calendar.addWeeks(fixture.calendar.startOfDay(now), -20));
        pregnancy.targetDate = *fixture.calendar.addDays(pregnancy.referenceDate, 280);
        reminder = base(QStringLiteral("follow_up"), now.addDays(-2));
        reminder.targetDate = now.addDays(5);
        reminder.note = QStringLiteral("Revisar resultados de la hemoglobina glicosilada");
        reminder.reminderCategory = ReminderCategory::results;
        // Began 21 days ago and ends in 63: 84 days in all, which is six of its two-week
        // intervals, so the recurrence is seen in the middle of its run.
        control = base(QStringLiteral("custom"), now.addDays(-21));
        control.note = QStringLiteral("Presión arterial");
        control.targetDate = now.addDays(63);
        control.customMode = CustomTimelineDetails::Mode::recurring;
        control.customRecurrenceRule = CustomTimelineDetails::RecurrenceRule{
            2, CustomTimelineDetails::DateUnit::week, QStringLiteral("Toma de presión"), QStringLiteral("Sentada, brazo izquierdo")};
        stopped = base(QStringLiteral("custom"), now.addDays(-40));
        stopped.note = QStringLiteral("Posparto");
        stopped.targetDate = now.addDays(10);
        // Completed three days ago although the target date is ten days ahead, which is what makes
        // it stopped early. Of its milestones, day 7 lies 33 days back, while week 6 (day 42,
        // counted from 40 days ago) would come in two days, after the stop.
        stopped.completedAt = now.addDays(-3);
        stopped.customMode = CustomTimelineDetails::Mode::milestones;
        stopped.customMilestones = {
            {QUuid::createUuid(), 7, CustomTimelineDetails::DateUnit::day, QStringLiteral("Revisión de la herida"), std::nullopt},
            {QUuid::createUuid(), 6, CustomTimelineDetails::DateUnit::week, QStringLiteral("Control posparto"),
             QStringLiteral("Lactancia y anticoncepción")},
        };
        for (const ClinicalTimeline &timeline : {pregnancy, reminder, control, stopped})
            fixture.timelines->save(timeline, false);
    }

    // Fills in what the four kinds have in common. The created and updated times are set to the
    // reference date, so a timeline looks as if it had been entered on the day it started; the
    // target date, the note and the custom fields are left to the caller.
    ClinicalTimeline base(const QString &type, const QDateTime &reference) const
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

    // Needs makeScreens() first. The page gets a plain pointer to the screens, which the fixture
    // goes on owning; the harness is a member of the derived test class, so its window is
    // destroyed before them.
    QQuickView *show(test::ScreenHarness &harness)
    {
        return harness.show(QUrl(QStringLiteral("qrc:/Mivra/FollowUps/FollowUpsHost.qml")), {980, 760},
                            {{QStringLiteral("screens"), QVariant::fromValue(screens.get())}});
    }
};

// The visible item of that name in the window, searched through the visual tree (the sheets live
// in the window's overlay; delegates are not QObject children of their view).
QQuickItem *findVisible(QQuickItem *item, const QString &objectName)
{
    // Visibility in Qt Quick includes that of the ancestors, so a hidden item rules out its whole
    // subtree. That is why a null result can be read as "this sheet or menu is closed".
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    // Depth first, in child order: when several items carry the name, as the rows of a list do,
    // the first one met is returned.
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findVisible(child, objectName))
            return found;
    }
    return nullptr;
}

QQuickItem *findInOverlay(QQuickView &view, const char *objectName)
{
    // The search starts at the window's root item, not at the loaded page, because the overlay
    // with the sheets and popovers hangs beside the page.
    return findVisible(view.contentItem(), QLatin1String(objectName));
}

// Types at the field's cursor without clearing what is there; a caller that wants to replace the
// text selects it first. A failed assertion leaves only this helper, so the caller carries on and
// fails at its next check.
void typeInto(QQuickView &view, QQuickItem *field, const QString &text)
{
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    for (const QChar c : text) {
        // The char form of keyClick() takes ASCII only. In "presión" the letters up to "i" go this
        // way, and "ó" (U+00F3) goes as a key event that carries its text.
        if (c.unicode() < 0x80)
            QTest::keyClick(&view, c.toLatin1());
        else // a letter with an accent, as a keyboard layout sends it
            QTest::sendKeyEvent(QTest::Click, &view, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Clicks the middle of the item through the window, so whatever is drawn on top at that point gets
// the press, as with a real mouse. The null check lets callers pass a search result straight in.
void click(QQuickView &view, QQuickItem *item)
{
    ASSERT_NE(item, nullptr);
    // A disabled button would swallow the click, and the test would fail later at a wait that says
    // nothing about the cause.
    ASSERT_TRUE(item->isEnabled());
    const QPointF centre = item->mapToScene({item->width() / 2, item->height() / 2});
    QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
}

// The fixture is a base class, so it is built before the harness below and destroyed after it. The
// language and appearance come from the parameter while the test object is being made.
class FollowUpScreensTest : public FollowUpScreensFixture, public ::testing::TestWithParam<Scheme>
{
protected:
    test::ScreenHarness harness{QString::fromLatin1(GetParam().language), GetParam().appearance};
    test::QmlWarningCatcher catcher{&harness.engine()};

    void SetUp() override
    {
        addFollowUps();
        makeScreens();
    }
    // Runs after the test body whether or not it passed, and before the window is destroyed. The
    // warnings' text goes into the failure message.
    void TearDown() override { EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString(); }

    // Name and suffix together keep the files apart: "history" under the scheme "dark-es" becomes
    // "followups-history-dark-es".
    void shoot(const char *name)
    {
        const QString path =
            harness.saveScreenshot(QStringLiteral("followups-%1-%2").arg(QLatin1String(name), QLatin1String(GetParam().suffix)));
        std::cout << "Screenshot: " << path.toStdString() << std::endl;
    }
};

// Every sheet and the tracking history, without a QML warning, for a person to look at.
TEST_P(FollowUpScreensTest, SheetsAndHistory)
{
    ASSERT_NE(show(harness), nullptr) << catcher.warnings().join(u'\n').toStdString();

    screens->presentNewFollowUp(QStringLiteral("reminder"));
    screens->newFollowUp()->setReasonText(QStringLiteral("Revisar resultados del perfil tiroideo"));
    screens->newFollowUp()->selectCategory(QStringLiteral("results"));
    shoot("new-reminder");

    // This pointer, like `form` below, is good only until closeNewFollowUp(), which leaves
    // newFollowUp() null.
    NewFollowUpViewModel *sheet = screens->newFollowUp();
    sheet->selectTab(QStringLiteral("pregnancy"));
    sheet->pregnancy()->selectMethod(QStringLiteral("ultrasound"));
    // An ultrasound three days ago that measured 11 weeks and 2 days: enough input for the sheet
    // to be drawn with its method, date and both numbers filled in.
    sheet->pregnancy()->setDate(QStringLiteral("us_date"), fixture.now().addDays(-3));
    sheet->pregnancy()->setNumber(QStringLiteral("us_ga_weeks"), QStringLiteral("11"));
    sheet->pregnancy()->setNumber(QStringLiteral("us_ga_days"), QStringLiteral("2"));
    shoot("new-pregnancy");
    sheet->pregnancy()->selectMethod(QStringLiteral("ivf"));
    shoot("new-pregnancy-ivf");

    sheet->selectTab(QStringLiteral("custom"));
    CustomTimelineFormModel *form = sheet->custom();
    form->setName(QStringLiteral("Posparto"));
    // The form opens with one milestone row, so index 0 can be filled at once; index 1 exists only
    // after addMilestone().
    form->milestones()->setTitle(0, QStringLiteral("Revisión de la herida"));
    form->addMilestone();
    form->milestones()->setOffsetText(1, QStringLiteral("6"));
    form->milestones()->cycleUnit(1);
    form->milestones()->setTitle(1, QStringLiteral("Control posparto"));
    form->setSaveAsTemplate(true);
    shoot("new-custom-milestones");
    // Written straight to the repository so that the picker has a row to show. The form's own
    // "save as template" leaves nothing behind here, since this sheet is closed without creating.
    CustomTimelineTemplate saved;
    saved.id = QUuid::createUuid();
    saved.name = QStringLiteral("Control prenatal de bajo riesgo");
    saved.milestones = {{QUuid::createUuid(), 4, CustomTimelineDetails::DateUnit::week, QStringLiteral("Analíticas"), {}}};
    saved.createdAt = saved.updatedAt = fixture.now();
    fixture.templates->save(saved, true);
    click(*harness.view(), findInOverlay(*harness.view(), "templateButton"));
    shoot("new-custom-template-picker");
    // Closes the picker alone; the sheet and its form stay open for the next pictures.
    QTest::keyClick(harness.view(), Qt::Key_Escape);
    form->selectMode(QStringLiteral("recurring"));
    form->setIntervalText(QStringLiteral("7"));
    form->setRecurTitle(QStringLiteral("Toma de presión"));
    form->addEndDate();
    shoot("new-custom-recurring");
    // An end one day before the start, an entry the form can hold, so that the sheet is also
    // pictured in that state.
    form->setEndDate(form->startDate().addDays(-1));
    shoot("new-custom-end-before-start");
    screens->closeNewFollowUp();

    screens->showHistory();
    ASSERT_TRUE(test::waitUntil([this] { return screens->history()->loadState() == u"loaded"; }));
    shoot("history");
    // The badge opens the entry's menu. Escape, after the picture, takes the menu away so that it
    // doesn't cover the detail sheets that follow.
    click(*harness.view(), findInOverlay(*harness.view(), "activeBadge"));
    shoot("history-actions");
    QTest::keyClick(harness.view(), Qt::Key_Escape);

    // Pointers are paired with the names, so the timelines are not copied; the literals decay to
    // const char pointers, which gives the four pairs one type although the names differ in
    // length.
    for (const auto &[name, timeline] : {std::pair{"pregnancy-detail", &pregnancy}, std::pair{"reminder-detail", &reminder},
                                         std::pair{"custom-detail", &control}, std::pair{"custom-detail-completed", &stopped}}) {
        ASSERT_TRUE(screens->openDetail(*timeline)) << name;
        shoot(name);
        // Everything the sheet draws lies on its card.
        QObject *sheet = harness.view()->rootObject()->findChild<QObject *>(QStringLiteral("timelineDetailSheet"));
        ASSERT_NE(sheet, nullptr) << name;
        // The sheet is a popup, a QObject with no geometry in the item tree, so it is found by
        // findChild() and measured through its background and content items. A missing property
        // gives a null pointer, which the assertion below catches.
        auto *card = sheet->property("background").value<QQuickItem *>();
        auto *content = sheet->property("contentItem").value<QQuickItem *>();
        ASSERT_TRUE(card && content);
        // Comparing the joined list with an empty string makes a failure print the items that
        // stick out.
        EXPECT_EQ(test::itemsOutside(*card, *content).join(u'\n').toStdString(), "") << name;
        screens->closeDetail();
    }
}

// With a screen reader listening, the new follow-up sheet's kinds are page tabs, the chosen one
// checked, and a saved follow-up's sheet is named by its title.
TEST_P(FollowUpScreensTest, AScreenReaderMeetsTheKindsAsTabsAndTheDetailSheetByItsTitle)
{
    QAccessible::setActive(true);
    // The accessibility switch holds for the whole process. The guard turns it off even when an
    // assertion returns early, so later tests run without it.
    const auto quiet = qScopeGuard([] { QAccessible::setActive(false); });
    ASSERT_NE(show(harness), nullptr) << catcher.warnings().join(u'\n').toStdString();
    screens->presentNewFollowUp(QStringLiteral("reminder"));
    // Checks that exactly the chosen kind is announced as checked. The announced name is compared
    // with the tab's own text rather than a literal, so the check holds in both languages. An
    // assertion in here ends the lambda, not the test.
    const auto expectTabs = [&](const char *chosen) {
        for (const char *kind : {"reminder", "pregnancy", "custom"}) {
            // The temporary string lives to the end of the full expression, so its c_str() is
            // still valid during the search.
            QQuickItem *tab = findInOverlay(*harness.view(), (std::string("tab_") + kind).c_str());
            ASSERT_NE(tab, nullptr) << kind;
            QAccessibleInterface *announced = QAccessible::queryAccessibleInterface(tab);
            ASSERT_NE(announced, nullptr) << kind;
            EXPECT_EQ(announced->role(), QAccessible::PageTab) << kind;
            EXPECT_EQ(announced->text(QAccessible::Name), tab->property("text").toString()) << kind;
            EXPECT_EQ(bool(announced->state().checked), qstrcmp(kind, chosen) == 0) << kind << " with " << chosen << " chosen";
        }
    };
    expectTabs("reminder");
    // The tab is changed once by a click and once through the view model below; the announced
    // state has to follow both.
    click(*harness.view(), findInOverlay(*harness.view(), "tab_pregnancy"));
    ASSERT_EQ(screens->newFollowUp()->tab(), QStringLiteral("pregnancy"));
    expectTabs("pregnancy");
    screens->newFollowUp()->selectTab(QStringLiteral("custom"));
    expectTabs("custom");
    screens->closeNewFollowUp();

    ASSERT_TRUE(screens->openDetail(pregnancy));
    QObject *sheet = harness.view()->rootObject()->findChild<QObject *>(QStringLiteral("timelineDetailSheet"));
    ASSERT_NE(sheet, nullptr);
    auto *content = sheet->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(content && content->parentItem());
    // The content item's parent is the item that stands for the popup as a whole, and it is this
    // one that carries the dialog's accessible name.
    QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(content->parentItem());
    ASSERT_NE(dialog, nullptr);
    const QString title = sheet->property("detail").value<QObject *>()->property("title").toString();
    // Two empty strings would compare equal, so the title has to be shown to exist before it is
    // compared.
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(dialog->text(QAccessible::Name), title);
    screens->closeDetail();
}

// A popover takes clicks only where it is drawn: its rows lie inside its card in both languages,
// a click just beside the card chooses nothing, and its arrow points at what opened it.
void expectDrawnWhereItTakesClicks(QQuickView &view, QQuickItem *opener, QQuickItem *row, int minimumWidth)
{
    ASSERT_NE(row, nullptr);
    QQuickItem *popover = row->parentItem()->parentItem(); // the row's list, then the popover
    QQuickItem *card = findVisible(popover, QStringLiteral("popoverCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_GE(card->width(), minimumWidth);
    EXPECT_EQ(test::itemsOutside(*card, *row->parentItem()).join(u'\n').toStdString(), "");
    EXPECT_EQ(test::itemsOutside(*card, *row).join(u'\n').toStdString(), "");
    // The implicit width is what the label would like to have; a row narrower than that cuts it,
    // which a longer translation can bring about.
    EXPECT_LE(row->implicitWidth(), row->width()) << "its label is cut";
    QQuickItem *arrow = findVisible(popover, QStringLiteral("popoverArrow"));
    ASSERT_NE(arrow, nullptr);
    // Compared in scene coordinates because arrow and opener sit in different branches of the item
    // tree; one pixel is allowed for rounding.
    EXPECT_NEAR(test::sceneRect(*arrow).center().x(), test::sceneRect(*opener).center().x(), 1.0);

    // Beside the card, on the side the window has room for.
    QSignalSpy chosen(row, SIGNAL(clicked()));
    const QRectF drawn = test::sceneRect(*card);
    // In a window 980 wide, a card ending at 900 is tried at 908; one ending at 975 would give
    // 983, outside the window, so the click goes 8 to the left of the card instead.
    const qreal besideX = drawn.right() + 8 < view.width() ? drawn.right() + 8 : drawn.left() - 8;
    // At the height of the row's centre, so a row that reached out past its card would be hit.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPointF(besideX, test::sceneRect(*row).center().y()).toPoint());
    // A press is delivered at once: a row under it would have been clicked by now.
    EXPECT_TRUE(chosen.isEmpty()) << "a click beside the card chose its row";
}

TEST_P(FollowUpScreensTest, MenusTakeClicksOnlyWhereTheyAreDrawn)
{
    ASSERT_NE(show(harness), nullptr) << catcher.warnings().join(u'\n').toStdString();
    QQuickView &view = *harness.view();
    screens->showHistory();
    ASSERT_TRUE(test::waitUntil([this] { return screens->history()->loadState() == u"loaded"; }));
    QQuickItem *badge = findInOverlay(view, "activeBadge");
    click(view, badge);
    QQuickItem *remove = nullptr;
    // The condition stores what it finds, so the pointer used below is the very item that ended
    // the wait.
    ASSERT_TRUE(test::waitUntil([&] { return (remove = findInOverlay(view, "menuDeleteEntry")) != nullptr; }));
    expectDrawnWhereItTakesClicks(view, badge, remove, 180 + 8);
    QTest::keyClick(&view, Qt::Key_Escape);
    // The menu has to be gone before the history is closed and the next popover opened, or a
    // search could still meet the old one.
    ASSERT_TRUE(test::waitUntil([&] { return findInOverlay(view, "menuDeleteEntry") == nullptr; }));
    screens->closeHistory();

    CustomTimelineTemplate saved;
    saved.id = QUuid::createUuid();
    saved.name = QStringLiteral("Control prenatal");
    saved.createdAt = saved.updatedAt = fixture.now();
    fixture.templates->save(saved, true);
    screens->presentNewFollowUp(QStringLiteral("custom"));
    // A name unlike the template's, "Control prenatal". The last check of this test looks for it
    // again: it stays only if the click beside the picker applied no template.
    screens->newFollowUp()->custom()->setName(QStringLiteral("Posparto"));
    QQuickItem *templateButton = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (templateButton = findInOverlay(view, "templateButton")) != nullptr; }));
    click(view, templateButton);
    QQuickItem *row = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (row = findInOverlay(view, "templateRow")) != nullptr; }));
    expectDrawnWhereItTakesClicks(view, templateButton, row, 220);
    EXPECT_EQ(screens->newFollowUp()->custom()->name(), QStringLiteral("Posparto"));
}

// Two languages times two appearances: each of the three parameterised tests above runs four
// times, twelve cases in all.
INSTANTIATE_TEST_SUITE_P(Schemes, FollowUpScreensTest,
                         ::testing::Values(Scheme{"en", Theme::Light, "light-en"}, Scheme{"en", Theme::Dark, "dark-en"},
                                           Scheme{"es", Theme::Light, "light-es"}, Scheme{"es", Theme::Dark, "dark-es"}),
                         test::caseNamedBy(&Scheme::suffix));

// Escape never throws away what the doctor typed without a word: with something entered it asks,
// and "Keep editing" (or Escape again) leaves the sheet as it was; with nothing entered, or after
// "Discard", the sheet closes. The same for a new reminder and for a saved one being edited.
class FollowUpSheetEscapeTest : public FollowUpScreensFixture, public ::testing::Test
{
protected:
    test::ScreenHarness harness;
    test::QmlWarningCatcher catcher{&harness.engine()};
    // Set in SetUp() and null if the page didn't load, so a test asserts it before use.
    QQuickView *view = nullptr;

    void SetUp() override
    {
        addFollowUps();
        makeScreens();
        view = show(harness);
    }

    // Escape over a sheet with typing in `field`: asked, kept, asked again, then discarded.
    void expectEscapeAsks(const char *field, const std::function<bool()> &open, const QString &typed)
    {
        QQuickItem *input = nullptr;
        ASSERT_TRUE(test::waitUntil([&] { return (input = findInOverlay(*view, field)) != nullptr; }));
        // Begins with a space so that it reads as a continuation: an empty reason becomes " y
        // control", and a saved note has it added at its end.
        typeInto(*view, input, QStringLiteral(" y control"));
        ASSERT_TRUE(test::waitUntil([&] { return input->property("text").toString() == typed; }));

        QTest::keyClick(view, Qt::Key_Escape);
        ASSERT_TRUE(test::waitUntil([&] { return findInOverlay(*view, "keepEditing") != nullptr; }))
            << "Escape closed the sheet without a word";
        // While the question is up, the sheet behind it must still exist, or there would be
        // nothing to go back to.
        EXPECT_TRUE(open());
        click(*view, findInOverlay(*view, "keepEditing"));
        ASSERT_TRUE(test::waitUntil([&] { return findInOverlay(*view, "keepEditing") == nullptr; }));
        ASSERT_TRUE(open());
        // The field is searched for again, so what is compared is what the sheet shows now.
        EXPECT_EQ(findInOverlay(*view, field)->property("text").toString(), typed);

        // The question took the focus; it is given back to the field so that the next Escape
        // starts from the sheet, as the first one did.
        findInOverlay(*view, field)->forceActiveFocus();
        QTest::keyClick(view, Qt::Key_Escape);
        ASSERT_TRUE(test::waitUntil([&] { return findInOverlay(*view, "keepEditing") != nullptr; }));
        QTest::keyClick(view, Qt::Key_Escape); // the question's own Escape: keep editing
        ASSERT_TRUE(test::waitUntil([&] { return findInOverlay(*view, "keepEditing") == nullptr; }));
        ASSERT_TRUE(open());

        findInOverlay(*view, field)->forceActiveFocus();
        QTest::keyClick(view, Qt::Key_Escape);
        ASSERT_TRUE(test::waitUntil([&] { return findInOverlay(*view, "discardEdits") != nullptr; }));
        click(*view, findInOverlay(*view, "discardEdits"));
        // Discarding closes the sheet after the click has returned, so its end is waited for.
        EXPECT_TRUE(test::waitUntil([&] { return !open(); }));
    }
};

TEST_F(FollowUpSheetEscapeTest, EscapeAsksBeforeWhatWasTypedIsLost)
{
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();

    // Nothing entered: Escape closes at once.
    screens->presentNewFollowUp(QStringLiteral("reminder"));
    ASSERT_TRUE(test::waitUntil([&] { return findInOverlay(*view, "reminderReason") != nullptr; }));
    findInOverlay(*view, "reminderReason")->forceActiveFocus();
    QTest::keyClick(view, Qt::Key_Escape);
    // A null newFollowUp() is how the screens say that the sheet is closed. Had a question come up
    // instead, this wait would run out.
    ASSERT_TRUE(test::waitUntil([&] { return screens->newFollowUp() == nullptr; }));

    screens->presentNewFollowUp(QStringLiteral("reminder"));
    expectEscapeAsks("reminderReason", [&] { return screens->newFollowUp() != nullptr; }, QStringLiteral(" y control"));

    ASSERT_TRUE(screens->openDetail(reminder));
    // The note was given a value in addFollowUps(), so it can be dereferenced. The field is
    // expected to hold the stored note with the new words after it.
    expectEscapeAsks("reminderNote", [&] { return screens->detail() != nullptr; }, *reminder.note + QStringLiteral(" y control"));
    // Read back from the store rather than from the view model, which would not show whether an
    // edit had been written.
    for (const ClinicalTimeline &stored : fixture.timelines->fetchByPatientId(patient.id)) {
        if (stored.id == reminder.id) {
            EXPECT_EQ(stored.note, reminder.note) << "discarded edits were stored";
        }
    }

    // Closing goes on after the model is gone; warnings raised while the last items leave would be
    // missed if the list were read at once.
    test::ScreenHarness::waitUntilSettled(*view);
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

class FollowUpsEndToEndTest : public FollowUpScreensFixture, public ::testing::Test
{
protected:
    test::ScreenHarness harness{QStringLiteral("en"), Theme::Light};
    test::QmlWarningCatcher catcher{&harness.engine()};

    // No addFollowUps() here: the open timelines counted below have to come from the sheets alone.
    void SetUp() override { makeScreens(); }
    void TearDown() override { EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString(); }

    // Expects the sheet to be open. Success is seen by the sheet closing, since a sheet that
    // couldn't create stays open with its message.
    void createWithSheet(const std::function<void(QQuickView &)> &fill)
    {
        QQuickView &view = *harness.view();
        fill(view);
        click(view, findInOverlay(view, "createButton"));
        ASSERT_TRUE(test::waitUntil([this] { return screens->newFollowUp() == nullptr; }))
            << screens->newFollowUp()->errorMessage().toStdString();
    }
};

// A reminder, a pregnancy and a custom timeline made through the sheets by typing, found again in
// the agenda and the history after the database is opened afresh.
TEST_F(FollowUpsEndToEndTest, CreatedFollowUpsSurviveARestart)
{
    ASSERT_NE(show(harness), nullptr) << catcher.warnings().join(u'\n').toStdString();
    QQuickView &view = *harness.view();

    screens->presentNewFollowUp(QStringLiteral("reminder"));
    ASSERT_TRUE(test::waitUntil([&] { return findInOverlay(view, "reminderReason") != nullptr; }));
    createWithSheet([&](QQuickView &v) { typeInto(v, findInOverlay(v, "reminderReason"), QStringLiteral("Llamar con resultados")); });

    screens->presentNewFollowUp(QStringLiteral("pregnancy"));
    ASSERT_TRUE(test::waitUntil([&] { return findInOverlay(view, "tab_pregnancy") != nullptr; }));
    screens->newFollowUp()->pregnancy()->selectMethod(QStringLiteral("ultrasound"));
    screens->newFollowUp()->pregnancy()->setDate(QStringLiteral("us_date"), fixture.day(2026, 3, 10));
    // Choosing the method changes which fields are drawn; typing waits until the new ones are in
    // place.
    test::ScreenHarness::waitUntilSettled(view);
    createWithSheet([&](QQuickView &v) {
        // Mistyped on purpose: the letter is dropped, so "1a0" becomes 10 weeks, and 9 days is
        // brought down to 6, the most that fits beside whole weeks. The reference date checked
        // below depends on both.
        typeInto(v, findInOverlay(v, "number_us_ga_weeks"), QStringLiteral("1a0"));
        typeInto(v, findInOverlay(v, "number_us_ga_days"), QStringLiteral("9"));
    });

    screens->presentNewFollowUp(QStringLiteral("custom"));
    ASSERT_TRUE(test::waitUntil([&] { return findInOverlay(view, "customName") != nullptr; }));
    createWithSheet([&](QQuickView &v) {
        typeInto(v, findInOverlay(v, "customName"), QStringLiteral("Control de presión"));
        QQuickItem *offset = findInOverlay(v, "milestoneOffset");
        ASSERT_NE(offset, nullptr);
        // The offset field already holds a number; without selecting it first, the typed 10 would
        // be added to its digits instead of replacing them.
        QMetaObject::invokeMethod(offset, "selectAll");
        typeInto(v, offset, QStringLiteral("10"));
    });

    // The database opened afresh, as at the next start.
    const auto reopened = std::make_shared<AppDatabaseProvider>(fixture.practice.pool()->path(), false);
    // An aliasing pointer: it points to the pool but shares ownership of the provider, so the
    // provider, and the pool inside it, live as long as any repository holding this.
    auto pool = std::shared_ptr<DatabasePool>(reopened, &reopened->dbPool());
    ClinicalTimelineRepositorySQLite timelines(pool);
    const QList<ClinicalTimeline> open = timelines.fetchAllOpen();
    ASSERT_EQ(open.size(), 3);
    // The agenda is worked out from the rows just read through the new connection, so it owes
    // nothing to what the screens still hold in memory.
    const auto agenda = scheduledPatients(open, PatientRepositorySQLite(pool).fetchAll(), fixture.now(), fixture.calendar,
                                          ClinicalTimelineProviderRegistry::shared());
    ASSERT_EQ(agenda.size(), 3u);
    QStringList types;
    for (const ScheduledPatient &entry : agenda) {
        EXPECT_EQ(entry.patient.id, patient.id);
        types.append(entry.timeline.type);
    }
    // Sorted so that the comparison doesn't depend on the agenda's order. The pregnancy is stored
    // under a type that names its dating method, here "pregnancy_ultrasound".
    types.sort();
    EXPECT_EQ(types, (QStringList{"custom", "follow_up", "pregnancy_ultrasound"}));
    for (const ClinicalTimeline &timeline : open) {
        if (timeline.type == u"follow_up") {
            EXPECT_EQ(timeline.note, QStringLiteral("Llamar con resultados"));
        } else if (timeline.type == u"pregnancy_ultrasound") { // 10 weeks 6 days before 10 March
            // Ten weeks and 6 days are 76 days: 10 back to 28 February, 28 to 31 January, 31 to 31
            // December, and the last 7 to 24 December.
            EXPECT_EQ(fixture.calendar.dayOf(timeline.referenceDate), QDate(2025, 12, 24));
        } else {
            EXPECT_EQ(timeline.note, QStringLiteral("Control de presión"));
            ASSERT_EQ(timeline.customMilestones.size(), 1);
            EXPECT_EQ(timeline.customMilestones.first().offset, 10);
        }
    }

    // The history lists them as active, and once one is ended, in the history.
    screens->showHistory();
    ASSERT_TRUE(test::waitUntil([this] { return screens->history()->loadState() == u"loaded"; }));
    EXPECT_EQ(screens->history()->active()->rowCount(), 3);
    // Ends whichever entry is listed first; the checks below count rows, so it doesn't matter
    // which of the three that is.
    screens->history()->complete(0);
    ASSERT_TRUE(test::waitUntil([this] { return screens->history()->history()->rowCount() == 1; }));
    // Asked through the reopened pool, which shows that the ending reached the database and not
    // just the lists on screen: three open less one leaves two.
    EXPECT_EQ(ClinicalTimelineRepositorySQLite(pool).fetchAllOpen().size(), 2);
}

// The patient screens' follow-up pages reach these screens through the shell: the header's
// pills open the sheet on their tab, the rail opens the history in place of the record, and the
// visit editor's follow-ups open their detail.
TEST(FollowUpRoutingTest, PatientPagesOpenTheFollowUpScreens)
{
    test::FollowUpPractice fixture;
    test::ScreenHarness harness;
    test::QmlWarningCatcher catcher{&harness.engine()};
    PatientDetailScreens::Sources sources = test::screenSources(fixture.practice.pool());
    sources.editor.timelines = fixture.service;
    MainViewModel navigation{{sources.editor.patients, sources.editor.visits, sources.editor.patientService, {}, {}, {}, {}},
                             EventBus::shared()};
    auto *patientScreens = new PatientDetailScreens(sources, EventBus::shared(), {}, &navigation);
    navigation.setPatientDetail(patientScreens);
    // Built on the patient screens' own editor, so the follow-up screens work with the patient
    // that the navigation opens. Both sets of screens are handed to the navigation before
    // openPatient() is called.
    auto *followUps = new FollowUpScreens({{fixture.timelines, fixture.templates}, fixture.service, fixture.clock(),
                                           fixture.calendar},
                                          *patientScreens->editor(), &navigation);
    navigation.setFollowUps(followUps);
    ClinicalTimeline custom;
    custom.id = QUuid::createUuid();
    custom.patientId = fixture.practice.maria.id;
    custom.type = QStringLiteral("custom");
    custom.referenceDate = custom.createdAt = custom.updatedAt = fixture.now();
    // Stored before the patient is opened. It is the one follow-up this test adds, and the
    // keyboard and "timeline:" steps below look for its id.
    fixture.timelines->save(custom, false);

    // Only the patient's screens are shown: the home screens' models are not made here.
    navigation.openPatient(fixture.practice.maria.id);
    EditorViewModel &editor = *patientScreens->editor();
    // Both conditions are needed: before loading has begun the editor may not be busy and yet have
    // no patient.
    ASSERT_TRUE(test::waitUntil([&] { return editor.currentPatient() && !editor.isBusy(); }));
    ASSERT_EQ(navigation.modeName(), QStringLiteral("patientDetail"));
    QQuickView *view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/Shell/DetailPane.qml")), {1100, 760},
                                    {{QStringLiteral("viewModel"), QVariant::fromValue(&navigation)},
                                     {QStringLiteral("shell"), QVariant::fromValue<QObject *>(nullptr)}});
    ASSERT_NE(view, nullptr);

    // The part after the colon is the tab to open the sheet on. The view model is there as soon as
    // the call returns; the drawn sheet is waited for below, so that Escape has something to
    // close.
    patientScreens->requestPage(QStringLiteral("newFollowUp:pregnancy"));
    ASSERT_NE(followUps->newFollowUp(), nullptr);
    EXPECT_EQ(followUps->newFollowUp()->tab(), QStringLiteral("pregnancy"));
    ASSERT_TRUE(test::waitUntil([&] { return findInOverlay(*view, "createButton") != nullptr; }));
    QTest::keyClick(view, Qt::Key_Escape); // Cancel
    ASSERT_TRUE(test::waitUntil([&] { return followUps->newFollowUp() == nullptr; }));
    // Cancelling closes the sheet only; the patient's page stays where it was.
    EXPECT_EQ(navigation.modeName(), QStringLiteral("patientDetail"));

    patientScreens->requestPage(QStringLiteral("history"));
    ASSERT_TRUE(test::waitUntil([&] { return findInOverlay(*view, "historyBack") != nullptr; }));
    click(*view, findInOverlay(*view, "historyBack"));
    ASSERT_TRUE(test::waitUntil([&] { return followUps->history() == nullptr; }));

    // The history by keyboard: Tab reaches the card, Return opens its detail.
    patientScreens->requestPage(QStringLiteral("history"));
    ASSERT_TRUE(test::waitUntil([&] { return findInOverlay(*view, "historyBack") != nullptr; }));
    // Gives Tab a known starting point: the card is the next stop after the back button.
    findInOverlay(*view, "historyBack")->forceActiveFocus();
    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return followUps->detail() != nullptr; }));
    EXPECT_EQ(followUps->detail()->timeline().id, custom.id);
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return followUps->detail() == nullptr; }));
    // Closing the detail leaves the history open beneath it, so it is closed here before the next
    // page is asked for.
    followUps->closeHistory();

    // The id goes into the page name without braces, and the detail opens straight from the
    // patient's page, with no history under it.
    patientScreens->requestPage(QStringLiteral("timeline:") + custom.id.toString(QUuid::WithoutBraces));
    ASSERT_NE(followUps->detail(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return findInOverlay(*view, "detailDelete") != nullptr; }));
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return followUps->detail() == nullptr; }));
    test::ScreenHarness::waitUntilSettled(*view); // the detail gone, with whatever its leaving says
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

} // namespace
} // namespace mivra
