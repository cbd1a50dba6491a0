/*
 * Renders the patient detail screens in two languages and two appearances, drives them with real
 * mouse and key events, and saves a screenshot of each. A test first puts the editor model into a
 * state, lets settle() wait for its loading, then calls shoot(), which builds the view if there is
 * none and saves the picture. The pictures are not compared with anything: what can fail is the
 * expectations in each test and the check in TearDown that QML gave no warning. All tests use the
 * fixture practice's database and its fixed time.
 */
#include "ScreenFixture.h"

#include "Attachments/AttachmentScreens.h"
#include "Clinical/ClinicalTimelineProviderRegistry.h"
#include "Domain/Uuid.h"
#include "TestSupport/CaseName.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"
#include "Waiting.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

// With statically linked QML modules, these macros reference the plugin classes so that the linker
// keeps them and the engine can find the types.
Q_IMPORT_QML_PLUGIN(Mivra_PatientDetailPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_AttachmentsPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_ClaimsPlugin)

namespace mivra {
namespace {

// One variant of the run. The suffix both names the test case and ends the screenshot's file name,
// so it must differ between variants.
struct Scheme {
    const char *language;
    Theme::Appearance appearance;
    const char *suffix;
};

// Every screen of the patient detail over the fixture practice, without a QML warning, written
// to the screenshots folder for a person to look at.
class PatientDetailScreensTest : public ::testing::TestWithParam<Scheme>
{
protected:
    // Declaration order matters: the catcher needs the harness's engine, and the attachment
    // screens, given the editor of the patient detail screens, are declared last so that they are
    // destroyed first. GetParam() works in these initialisers because googletest sets the
    // parameter before it constructs the fixture.
    test::FixturePractice practice;
    test::ScreenHarness harness{QString::fromLatin1(GetParam().language), GetParam().appearance};
    test::QmlWarningCatcher catcher{&harness.engine()};
    std::unique_ptr<PatientDetailScreens> screens;
    // Only the rail's cards are made of it here: no file is shown or opened.
    std::unique_ptr<AttachmentScreens> attachments;

    // The insurers are saved before the screens exist, so the profile is in the database whenever
    // they first read it.
    void SetUp() override
    {
        test::acceptInsurers(practice.pool());
        EditorViewModel::Options options;
        // The time is copied into the lambda, so the clock stands still and matches the dates that
        // tests derive from practice.now(). The attachment screens get the same clock below.
        options.clock = [now = practice.now()] { return now; };
        options.timerDrive = DueTimer::Drive::manual;
        screens = std::make_unique<PatientDetailScreens>(test::screenSources(practice.pool()), EventBus::shared(), options);
        AttachmentScreens::Services services;
        services.clock = options.clock;
        services.launcher = [](const QString &) { return false; };
        attachments = std::make_unique<AttachmentScreens>(std::move(services), *screens->editor());
    }

    void TearDown() override { EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString(); }

    // Waits until the editor is idle, then lets the result reach the screen: a new frame when
    // there is a view, one round of the event loop when there is none yet. A failed ASSERT returns
    // from this helper only, and the calling test runs on.
    void settle()
    {
        ASSERT_TRUE(test::waitUntil([this] { return !screens->editor()->isBusy(); }));
        if (harness.view())
            test::ScreenHarness::waitForFrame(*harness.view());
        else
            QCoreApplication::processEvents(); // what the load delivered on its way out
    }

    // Takes the QML file's bare name: "PatientDetailPane" becomes
    // qrc:/Mivra/PatientDetail/PatientDetailPane.qml. Callers check the returned view for null
    // before they use it.
    QQuickView *show(const char *qml, QSize size)
    {
        QVariantMap properties{{QStringLiteral("screens"), QVariant::fromValue(screens.get())}};
        // The record's rail; the visit editor's file grid is the attachment screens' own test.
        if (qstrcmp(qml, "PatientDetailPane") == 0)
            properties.insert(QStringLiteral("attachments"), QVariant::fromValue(attachments.get()));
        return harness.show(QUrl(QStringLiteral("qrc:/Mivra/PatientDetail/%1.qml").arg(QLatin1String(qml))), size,
                            properties);
    }

    void shoot(const char *screen, const char *qml, QSize size)
    {
        // A view that is already loaded is reused, and qml and size are then ignored. This lets a
        // test call show() itself, interact with the screen and photograph the outcome.
        if (!harness.view() || !harness.view()->rootObject()) {
            ASSERT_NE(show(qml, size), nullptr) << catcher.warnings().join(u'\n').toStdString();
        }
        settle();
        // For example, screen "patient-record" with the suffix "light-en" gives the name
        // "patient-record-light-en".
        const QString path = harness.saveScreenshot(QStringLiteral("%1-%2").arg(QLatin1String(screen), QLatin1String(GetParam().suffix)));
        std::cout << "Screenshot: " << path.toStdString() << std::endl;
    }
};

// María's record with her rail: two open follow-ups, her recordings and her one processed claim.
// Each card asks for its page: a follow-up for its detail, the history, the recordings, the claims.
TEST_P(PatientDetailScreensTest, PatientRecord)
{
    ClinicalTimelineProviderRegistry::shared().registerDefaultProviders();
    ClinicalTimelineRepositorySQLite timelines(practice.pool());
    const QDateTime now = practice.now();
    // Saves a timeline of María's straight into the database and returns its id, for comparison
    // with the rail. The reference date also serves as the creation and update time.
    const auto add = [&](const char *type, QDateTime reference, std::optional<QDateTime> target,
                         std::optional<QString> note, std::optional<ReminderCategory> category) {
        ClinicalTimeline timeline;
        timeline.id = QUuid::createUuid();
        timeline.patientId = practice.maria.id;
        timeline.type = QString::fromLatin1(type);
        timeline.referenceDate = reference;
        timeline.targetDate = target;
        timeline.note = note;
        timeline.reminderCategory = category;
        timeline.createdAt = reference;
        timeline.updatedAt = reference;
        timelines.save(timeline, false);
        return timeline.id;
    };
    // Both follow-ups must be stored before loadPatient below, so that the load can find them. One
    // began 150 days ago and has no target date; the other is due in five days.
    const QUuid pregnancy = add("pregnancy_lmp", now.addDays(-150), std::nullopt, std::nullopt, std::nullopt);
    const QUuid reminder = add("follow_up", now.addDays(-2), now.addDays(5), QStringLiteral("Revisar hemograma"),
                               ReminderCategory::results);
    screens->editor()->loadPatient(practice.maria);
    settle();
    shoot("patient-record", "PatientDetailPane", {1100, 760});
    EXPECT_EQ(screens->visits()->count(), 3);

    QQuickItem *root = harness.view()->rootObject();
    auto *rail = root->findChild<QQuickItem *>(QStringLiteral("patientRail"));
    ASSERT_NE(rail, nullptr);
    // The rail's content may not exist yet, so `item` is polled until it is set; the next
    // statement dereferences it.
    ASSERT_TRUE(test::waitUntil([&] { return rail->property("item").value<QObject *>() != nullptr; }));
    auto *model = rail->property("item").value<QObject *>()->property("rail").value<PatientRailModel *>();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->rowCount(), 2);
    // The ids are compared as text in the database's form, and without regard to which row comes
    // first.
    const QStringList shown = {model->index(0).data(PatientRailModel::TimelineIdRole).toString(),
                               model->index(1).data(PatientRailModel::TimelineIdRole).toString()};
    EXPECT_TRUE(shown.contains(Uuid::toDatabaseText(pregnancy)) && shown.contains(Uuid::toDatabaseText(reminder)));
    ASSERT_TRUE(test::waitUntil([&] { return model->claimCount() == 1; })) << "the card counts the record's claims";

    // Created only now, so that the page requests counted below come from the clicks alone.
    QSignalSpy pages(screens.get(), &PatientDetailScreens::pageRequested);
    // The first item of that name in the visual tree (a repeater's rows are not its QObject children).
    const std::function<QQuickItem *(QQuickItem *, const QString &)> find = [&](QQuickItem *item, const QString &name) {
        // Searches depth first, an item before its children. It is a std::function because the
        // lambda has to call itself by name.
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        // The cast keeps the deduced return type the same in every branch; a bare nullptr would
        // have a type of its own and not compile.
        return static_cast<QQuickItem *>(nullptr);
    };
    const auto click = [&](const char *name) {
        QQuickItem *item = find(root, QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        // Clicks the item's centre, converted from its own coordinates to the window's: a 200 by
        // 40 item is hit at (100, 20) from its top left corner.
        QTest::mouseClick(harness.view(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    click("followUpRow");
    click("historyLink");
    click("recordingsRailCard");
    click("claimsRailCard");
    // Exactly one request per click, in click order. This is an ASSERT because the lines below
    // index up to the fourth entry.
    ASSERT_EQ(pages.size(), 4);
    const QString followUp = pages.at(0).at(0).toString();
    // "timeline:" has nine characters, so mid(9) leaves the id. Either follow-up is accepted, as
    // the click goes to the first row found.
    EXPECT_TRUE(followUp.startsWith(QStringLiteral("timeline:")) && shown.contains(followUp.mid(9))) << followUp.toStdString();
    EXPECT_EQ(pages.at(1).at(0).toString(), QStringLiteral("history"));
    EXPECT_EQ(pages.at(2).at(0).toString(), QStringLiteral("recordings"));
    EXPECT_EQ(pages.at(3).at(0).toString(), QStringLiteral("claims"));
}

TEST_P(PatientDetailScreensTest, VisitEditorWithFormattedNotes)
{
    screens->editor()->loadPatient(practice.maria);
    settle();
    // The list runs from newest to oldest, so last() is the oldest visit. The patient's load is
    // settled first, and the opening of the visit is settled again before ready() is checked.
    screens->visitEditor()->open(practice.maria, practice.visitsNewestFirst.last());
    settle();
    EXPECT_TRUE(screens->visitEditor()->ready());
    shoot("visit-editor", "VisitEditorScreen", {1200, 800});
}

TEST_P(PatientDetailScreensTest, NewVisitSearch)
{
    // Creating starts before the view is built, so the pane comes up with the name field already
    // in place.
    screens->editor()->startCreating();
    QQuickView *view = show("PatientDetailPane", {1000, 640});
    ASSERT_NE(view, nullptr);
    auto *field = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("patientNameField"));
    ASSERT_NE(field, nullptr);
    // The field's first child item is what receives the keys. value(0) gives null for an empty
    // list, which the next line reports.
    auto *input = field->childItems().value(0);
    ASSERT_NE(input, nullptr);
    // The name field has the keyboard from the start: typing goes straight into it.
    EXPECT_TRUE(input->hasActiveFocus());
    for (const char key : {'J', 'o', 's'})
        QTest::keyClick(view, key);
    settle();
    // Shows that the keys reached the model through the focused field, before the suggestions for
    // that text are counted.
    EXPECT_EQ(screens->editor()->newPatientName(), QStringLiteral("Jos"));
    shoot("new-visit", "PatientDetailPane", {1000, 640});
    EXPECT_EQ(screens->editor()->newPatientSuggestions().size(), 2);
}

TEST_P(PatientDetailScreensTest, NothingSelected)
{
    // No patient is loaded and no visit started, so this pictures the pane's empty state; the
    // warning check in TearDown still applies.
    shoot("no-patient", "PatientDetailPane", {900, 560});
}

// Four tests with four schemes make sixteen cases.
INSTANTIATE_TEST_SUITE_P(Schemes, PatientDetailScreensTest,
                         ::testing::Values(Scheme{"en", Theme::Light, "light-en"}, Scheme{"en", Theme::Dark, "dark-en"},
                                           Scheme{"es", Theme::Light, "light-es"}, Scheme{"es", Theme::Dark, "dark-es"}),
                         test::caseNamedBy(&Scheme::suffix));

} // namespace
} // namespace mivra
