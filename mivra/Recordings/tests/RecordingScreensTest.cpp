/*
 * Shows the recordings browser and the record button in real QML windows and checks what a doctor
 * would see and reach by keyboard or pointer, once per language and appearance. Each case prepares
 * a model, passes it to a page through the harness, and inspects items found by their objectName.
 * Loads and focus changes finish later than the call that starts them, so the cases wait for a
 * condition before they assert or take a picture. The members of the test class depend on one
 * another, so their declaration order matters both when they are built and when they are
 * destroyed.
 */
#include "RecordingsFixture.h"

#include "Recordings/PatientRecordingToolbarModel.h"
#include "Recordings/RecordingsBrowserModel.h"
#include "Recordings/SpeechModelChooser.h"
#include "TestSupport/CaseName.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"
#include "Waiting.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <iostream>

// Refers to the plugin's symbol so that a statically linked module is kept and registered, and the
// pages' imports resolve. It stands outside the namespaces because that symbol is a global one.
Q_IMPORT_QML_PLUGIN(Mivra_RecordingsPlugin)

namespace mivra {
namespace {

struct Scheme {
    const char *language;
    Theme::Appearance appearance;
    // Ends each screenshot's name and also names the test case, so two schemes must not share one.
    const char *suffix;
};

// Searches depth first, testing an item before its children, and returns the first match or null.
// It walks the visual tree because items made by views and loaders need not be QObject children of
// the item that shows them. Hidden items are found too, so callers test isVisible() separately.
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

// The browser, a day's detail in each state and the record button in each phase over the fixture
// practice, without a QML warning, written to the screenshots folder for a person to look at.
class RecordingScreensTest : public ::testing::TestWithParam<Scheme>
{
protected:
    test::RecordingsFixture fixture;
    // Read through `this` by the clock in services(), so the models and the recordings made by
    // fill() share one fixed instant.
    QDateTime now = fixture.practice.now();
    // The models outlive the windows that show them.
    std::vector<std::unique_ptr<QObject>> models;
    // Declared after the models, so it is destroyed before them.
    test::ScreenHarness harness{QString::fromLatin1(GetParam().language), GetParam().appearance};
    // Needs the harness's engine, so it must be declared after the harness.
    test::QmlWarningCatcher catcher{&harness.engine()};

    // Runs even when a failed ASSERT has ended the case early, so the QML warnings are printed
    // beside that failure.
    void TearDown() override { EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString(); }

    RecordingSessionDetailModel::Services services()
    {
        // The calendar gets the fixture's zone, so recordings fall on the same days whatever zone
        // the machine is set to.
        return {fixture.recordings, [](const QUuid &) {}, fixture.thisDevice, [this] { return now; },
                Calendar(fixture.zone)};
    }

    // Services that touch no disk: the path is fixed, storing does nothing, and inspecting answers
    // with the captured state whatever path it is given. The caller thus picks the state the
    // chooser will find.
    SpeechModelChooser::Services model(SpeechModel::State state)
    {
        SpeechModelChooser::Services services;
        services.chosenPath = [] { return QStringLiteral("/home/doctora/modelos/ggml-base.bin"); };
        services.store = [](const QString &) {};
        services.inspect = [state](const QString &) { return state; };
        return services;
    }

    // Takes ownership of a model fresh from `new` and returns it by reference. The model must have
    // no QObject parent, which would delete it a second time.
    template <typename T>
    T &own(T *model)
    {
        models.emplace_back(model);
        return *model;
    }

    // Under the scheme "es-dark", shoot("today") saves a picture named "recordings-today-es-dark".
    void shoot(const char *name)
    {
        const QString path = harness.saveScreenshot(QStringLiteral("recordings-%1-%2").arg(QLatin1String(name),
                                                                                        QLatin1String(GetParam().suffix)));
        std::cout << "Screenshot: " << path.toStdString() << std::endl;
    }

    // A practice's worth of María's recordings: a transcribed day, a day with one failure and
    // one waiting, and today's recordings, one being transcribed.
    QList<Recording> fill()
    {
        Recording withVisit = fixture.recording(RecordingStatus::transcribed, fixture.local(2, 9, 12),
                                                QStringLiteral("Paciente refiere dolor lumbar de tres días, sin "
                                                               "irradiación. Se indica reposo y analgésicos."));
        // Ties this one recording to a visit; the others keep the default target.
        withVisit.targetId = fixture.practice.visitsNewestFirst.last().id;
        fixture.saved(withVisit);
        // This recording and the next fall on the same day, the 9th, so they add one row to the
        // browser and not two.
        fixture.saved(fixture.recording(RecordingStatus::failed, fixture.local(9, 16, 5)));
        fixture.saved(fixture.recording(RecordingStatus::pendingTranscription, fixture.local(9, 16, 40)));
        // From here on the start times are 60, 40, 20 and 10 minutes before `now`, which puts them
        // on one day as long as `now` is at least an hour past local midnight.
        Recording iphone = fixture.recording(RecordingStatus::transcribed, now.addSecs(-3600),
                                             QStringLiteral("Control de presión arterial: 120/80. Continúa igual."));
        iphone.capturedOnPlatform = RecordingCapturePlatform::iOS;
        fixture.saved(iphone);
        Recording otherDevice = fixture.recording(RecordingStatus::failed, now.addSecs(-2400));
        // A random id differs from the fixture's device, so today holds one failed recording from
        // elsewhere beside the failed one of this device saved last.
        otherDevice.deviceId = QUuid::createUuid();
        fixture.saved(otherDevice);
        const Recording processing = fixture.saved(fixture.recording(RecordingStatus::transcribing, now.addSecs(-1200)));
        fixture.saved(fixture.recording(RecordingStatus::failed, now.addSecs(-600)));
        // Only the recording being transcribed is returned, because its id is what the browser
        // must be told.
        return {processing};
    }
};

TEST_P(RecordingScreensTest, BrowserAndDayDetail)
{
    const QUuid processing = fill().first().id;
    auto &browser = own(new RecordingsBrowserModel(services(), fixture.practice.maria.id, fixture.practice.maria.name));
    // Stands in for a running session: the patient being recorded is the one the browser shows,
    // which is when the live banner is expected.
    browser.setRecordingPatientId(fixture.practice.maria.id);
    browser.setProcessingRecordingId(processing);
    auto &chooser = own(new SpeechModelChooser(model(SpeechModel::State::notChosen)));
    chooser.refresh();
    // Seven recordings on three days (the 2nd, the 9th and today) make three rows. Waiting here
    // keeps a half-loaded list out of the first picture.
    ASSERT_TRUE(test::waitUntil([&] { return browser.rowCount() == 3 && chooser.stateName() == QLatin1String("notChosen"); }));

    QQuickView *view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/Recordings/PatientRecordingsBrowserView.qml")),
                                    {760, 620},
                                    {{QStringLiteral("browser"), QVariant::fromValue(&browser)},
                                     {QStringLiteral("modelChooser"), QVariant::fromValue(&chooser)}});
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    // Stops the case if the banner is missing, since the next line dereferences the result.
    ASSERT_NE(findItem(view->rootObject(), QStringLiteral("liveBanner")), nullptr);
    EXPECT_TRUE(findItem(view->rootObject(), QStringLiteral("liveBanner"))->isVisible());
    shoot("browser");

    // Keyboard alone: Tab reaches the first day (past the model button), Space opens it, Escape
    // comes back.
    for (int tabs = 0; tabs < 4 && view->activeFocusItem()->objectName() != QLatin1String("dayRow"); ++tabs)
        QTest::keyClick(view, Qt::Key_Tab);
    // The loop gives up after four Tabs, so this is what tells reaching the row from running out
    // of tries.
    ASSERT_EQ(view->activeFocusItem()->objectName(), QStringLiteral("dayRow"));
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return browser.detail() != nullptr; }));
    shoot("today");
    // Today has a failed recording made on this device, so the retry control must exist. Its
    // visibility is not tested here.
    EXPECT_EQ(findItem(view->rootObject(), QStringLiteral("retryTranscription")) != nullptr, true);
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return browser.detail() == nullptr; }));

    // Opens the second row directly, without the keyboard.
    browser.openDay(1);
    ASSERT_TRUE(test::waitUntil([&] { return browser.detail() != nullptr; }));
    // A null id means nobody is being recorded, so this picture is taken without a live session.
    browser.setRecordingPatientId({});
    shoot("day-failed");
    browser.closeSessionDetail();

    // The empty state, for a patient without recordings, with a model installed.
    auto &empty = own(new RecordingsBrowserModel(services(), fixture.practice.lucia.id, fixture.practice.lucia.name));
    auto &installed = own(new SpeechModelChooser(model(SpeechModel::State::installed)));
    installed.refresh();
    // A row count of 0 could not tell a finished load from one still running, so the wait is on
    // isLoading().
    ASSERT_TRUE(test::waitUntil([&] { return !empty.isLoading() && installed.isInstalled(); }));
    view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/Recordings/PatientRecordingsBrowserView.qml")), {760, 420},
                        {{QStringLiteral("browser"), QVariant::fromValue(&empty)},
                         {QStringLiteral("modelChooser"), QVariant::fromValue(&installed)}});
    ASSERT_NE(view, nullptr);
    QQuickItem *emptyState = findItem(view->rootObject(), QStringLiteral("recordingsEmpty"));
    EXPECT_TRUE(emptyState->isVisible());
    // Centred across the whole width of the page, as the rows are.
    const QPointF middle = emptyState->mapToScene(QPointF(emptyState->width() / 2, 0));
    // In a window 760 wide the item's centre must lie between 378 and 382.
    EXPECT_NEAR(middle.x(), view->width() / 2.0, 2.0);
    shoot("empty");
}

TEST_P(RecordingScreensTest, RecordButtonInEachPhase)
{
    using Phase = PatientRecordingController::Phase;
    using Microphone = PatientRecordingToolbarModel::Microphone;
    // A literal passed straight to the model, so it stays in English under the Spanish schemes
    // too.
    const QString waiting = QStringLiteral("1 recording waiting for a transcription model.");
    // The rows cover idle with each of three microphone states, then the busy phases. The notice
    // is expected in the second and third rows only: the last also lacks a microphone, but it is
    // paused and not idle.
    const struct {
        Phase phase;
        Microphone microphone;
        bool modelWarning;
        const char *name;
    } phases[] = {{Phase::idle, Microphone::ready, false, "idle"},
                  {Phase::idle, Microphone::notFound, false, "microphone"},
                  {Phase::idle, Microphone::notStarted, true, "microphone-model-waiting"},
                  {Phase::starting, Microphone::ready, false, "starting"},
                  {Phase::recording, Microphone::ready, true, "recording-model-waiting"},
                  {Phase::paused, Microphone::notFound, false, "paused-microphone"}};
    for (const auto &p : phases) {
        // No controller is attached, so setState() alone drives the button. Each phase gets a
        // fresh model, and the earlier ones stay alive in `models` until the case ends.
        auto &toolbar = own(new PatientRecordingToolbarModel(nullptr, QUuid::createUuid()));
        toolbar.setState(p.phase, p.microphone);
        toolbar.setModelWarning(p.modelWarning ? waiting : QString());
        QQuickView *view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/Recordings/RecordingToolbarButton.qml")),
                                        {22, 22}, {{QStringLiteral("toolbar"), QVariant::fromValue(&toolbar)}});
        ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
        // Compares the button with the model, so the test does not repeat the rule for when it is
        // enabled.
        EXPECT_EQ(view->rootObject()->isEnabled(), toolbar.isEnabled());
        EXPECT_EQ(findItem(view->rootObject(), QStringLiteral("modelWarningBadge"))->isVisible(), p.modelWarning);
        // Why a click recorded nothing shows without hovering.
        EXPECT_EQ(findItem(view->rootObject(), QStringLiteral("recordNotice"))->isVisible(),
                  p.phase == Phase::idle && p.microphone != Microphone::ready)
            << p.name;
        // The temporary byte array lives until the call returns, so the pointer stays valid while
        // shoot() uses it.
        shoot((QByteArray("button-") + p.name).constData());
    }
}

// The card of why a click recorded nothing closes with Escape from the button, as a popover does.
TEST_P(RecordingScreensTest, EscapeClosesTheRecordButtonsNotice)
{
    using Phase = PatientRecordingController::Phase;
    auto &toolbar = own(new PatientRecordingToolbarModel(nullptr, QUuid::createUuid()));
    // Set before the window is shown, so the notice is already there when the page loads.
    toolbar.setState(Phase::idle, PatientRecordingToolbarModel::Microphone::notFound);
    QQuickView *view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/Recordings/RecordingToolbarButton.qml")),
                                    {22, 22}, {{QStringLiteral("toolbar"), QVariant::fromValue(&toolbar)}});
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    QQuickItem *notice = findItem(view->rootObject(), QStringLiteral("recordNotice"));
    ASSERT_TRUE(notice->isVisible());
    // Key presses go to the item with active focus, so Escape would miss the button without this.
    // Focus depends on the window becoming active, hence the wait that follows.
    view->rootObject()->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::waitUntil([&] { return view->rootObject()->hasActiveFocus(); }));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([&] { return !notice->isVisible(); })) << "Escape left the notice open";
    // The model's text must be cleared too; hiding just the card would leave the two disagreeing.
    EXPECT_TRUE(toolbar.notice().isEmpty());
}

// The tooltip under the pointer follows a click's change of state: the controller starts a session
// (through `starting`, which disables the button for a moment), and the doctor must not have to
// move the pointer away and back to learn that it records.
TEST_P(RecordingScreensTest, TheRecordButtonsTooltipFollowsAClick)
{
    using Phase = PatientRecordingController::Phase;
    auto &toolbar = own(new PatientRecordingToolbarModel(nullptr, QUuid::createUuid()));
    QQuickView *view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/Recordings/RecordingToolbarButton.qml")),
                                    {22, 22}, {{QStringLiteral("toolbar"), QVariant::fromValue(&toolbar)}});
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    // Returns the text of the visible tooltip, or an empty string if none shows. The engine's
    // children are searched as well, because the attached tooltip of Qt Quick Controls is an
    // instance shared across the engine and not a child of the button. The type is matched by
    // class name, since it has no public C++ header.
    const auto shownToolTip = [&]() -> QString {
        QList<QObject *> candidates = view->rootObject()->findChildren<QObject *>();
        candidates += harness.engine().findChildren<QObject *>();
        for (QObject *object : std::as_const(candidates)) {
            if (object->inherits("QQuickToolTip") && object->property("visible").toBool())
                return object->property("text").toString();
        }
        return {};
    };
    // The pointer comes to rest on the button and clicks before the tooltip's delay is up.
    QTest::mouseMove(view, QPoint(11, 11));
    // (11, 11) is the centre of the 22 by 22 button, and the pointer stays there for the rest of
    // the case.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(11, 11));
    // Plays the controller's part: the two states follow each other with no event processing in
    // between, ending with a microphone that was not found.
    toolbar.setState(Phase::starting, PatientRecordingToolbarModel::Microphone::ready);
    toolbar.setState(Phase::idle, PatientRecordingToolbarModel::Microphone::notFound);
    // Both texts are read again at each try, and the expected one comes from the model, so the
    // check holds in either language.
    ASSERT_TRUE(test::waitUntil([&] { return shownToolTip() == toolbar.helpText(); }))
        << shownToolTip().toStdString() << " instead of " << toolbar.helpText().toStdString();

    // Shown, it follows the state too.
    toolbar.setState(Phase::recording, PatientRecordingToolbarModel::Microphone::ready);
    ASSERT_TRUE(test::waitUntil([&] { return shownToolTip() == toolbar.helpText(); }))
        << shownToolTip().toStdString() << " instead of " << toolbar.helpText().toStdString();
}

// Four schemes by four tests give sixteen cases.
INSTANTIATE_TEST_SUITE_P(Schemes, RecordingScreensTest,
                         ::testing::Values(Scheme{"en", Theme::Light, "en-light"}, Scheme{"en", Theme::Dark, "en-dark"},
                                           Scheme{"es", Theme::Light, "es-light"}, Scheme{"es", Theme::Dark, "es-dark"}),
                         test::caseNamedBy(&Scheme::suffix));

} // namespace
} // namespace mivra
