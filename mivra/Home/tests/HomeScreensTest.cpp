#include "Waiting.h"
#include "HomeScreenPractice.h"
#include "HomeTestSupport.h"
#include "Home/PatientListViewModel.h"
#include "Home/PatientScheduleViewModel.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "TestSupport/DrawnBounds.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"

#include <QQuickItem>
#include <QQuickView>
#include <QThreadPool>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>

Q_IMPORT_QML_PLUGIN(Mivra_HomePlugin)

namespace mivra {
namespace {

struct Screen {
    const char *file;
    const char *property;
    const char *name;
};

const Screen screens[] = {
    {"HomeView.qml", "screens", "home"},
    {"PatientScheduleView.qml", "schedule", "agenda"},
    {"PatientListView.qml", "directory", "patients"},
};

// Shows one screen over the practice and waits until its models have answered.
QQuickView *showScreen(test::ScreenHarness &harness, test::HomeScreenPractice &home, const Screen &screen, QObject &owner)
{
    harness.engine().addImportPath(QStringLiteral("qrc:/"));
    QVariantMap properties;
    const QString property = QString::fromLatin1(screen.property);
    // The screen's model, whose first load the screen starts.
    std::function<bool()> loaded;
    if (property == QLatin1String("screens")) {
        properties.insert(property, QVariant::fromValue(home.screens.get()));
        loaded = [feed = home.screens->feed()] { return feed->hasLoaded() && !feed->isLoading(); };
    } else if (property == QLatin1String("schedule")) {
        PatientScheduleViewModel *schedule = home.screens->makeSchedule(&owner);
        properties.insert(property, QVariant::fromValue(schedule));
        loaded = [schedule] { return !schedule->isLoading(); };
    } else {
        PatientListViewModel *directory = home.screens->makeDirectory(&owner);
        properties.insert(property, QVariant::fromValue(directory));
        loaded = [directory] { return !directory->isLoading(); };
    }
    QQuickView *view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/Home/") + QString::fromLatin1(screen.file)),
                                    QSize(1180, 760), properties);
    if (!view)
        return nullptr;
    // Loads, prose and claim observations come back from the pool: the model loaded, the pool idle,
    // what it handed back shown.
    test::waitUntil([&] { return loaded() && QThreadPool::globalInstance()->activeThreadCount() == 0; });
    test::ScreenHarness::waitUntilSettled(*view);
    return view;
}

#ifndef MIVRA_HOME_SCREENSHOTS

class HomeScreensLoadTest : public ::testing::TestWithParam<const char *>
{
};

// Every screen loads without a QML warning in both languages and shows the practice.
TEST_P(HomeScreensLoadTest, LoadsWithoutWarnings)
{
    for (const Screen &screen : screens) {
        test::ScreenHarness harness(QString::fromLatin1(GetParam()));
        test::QmlWarningCatcher catcher(&harness.engine());
        test::HomeScreenPractice home;
        QObject owner;
        QQuickView *view = showScreen(harness, home, screen, owner);
        ASSERT_NE(view, nullptr) << screen.file << ": " << catcher.warnings().join(u'\n').toStdString();
        EXPECT_TRUE(catcher.warnings().isEmpty()) << screen.file << ": " << catcher.warnings().join(u'\n').toStdString();
        if (QString::fromLatin1(screen.name) == QLatin1String("home")) {
            // The feed answers from the pool; a loaded machine can take longer than the wait above.
            EXPECT_TRUE(mivra::test::waitUntil([&] {
                return home.screens->feed()->hasLoaded() && !home.screens->feed()->observedDays().isEmpty();
            }));
            EXPECT_EQ(home.screens->feed()->rows()->rowCount(), 4);
            EXPECT_FALSE(home.screens->feed()->observedDays().isEmpty()) << "the days on screen are observed";
        }
        // Leaving the screen stops the claim observation.
        harness.view()->setSource(QUrl());
        EXPECT_TRUE(home.screens->feed()->observedDays().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, HomeScreensLoadTest, ::testing::Values("en", "es"));

// The feed asks for its first page once the window has drawn the spinner, and a first page whose
// rows come near its end pages on by itself, without a binding of the screen seeing the model
// change while its rows are being built.
TEST(HomeScreenPagingTest, PagesOnFromTheFirstPageWithoutWarnings)
{
    test::ScreenHarness harness;
    test::QmlWarningCatcher catcher(&harness.engine());
    test::HomeScreenPractice home;
    const Patient patient = test::makePatient(QStringLiteral("Ana Feliz"), home.practice.now().addDays(-400));
    home.practice.patients().save(patient, false);
    for (int minutes = 0; minutes < 40; ++minutes)
        home.practice.visits().save(test::makeVisit(patient, home.practice.now().addSecs(-3600 - minutes * 60)), false);
    HomeFeedViewModel *feed = home.screens->feed();

    QObject owner;
    QQuickView *view = showScreen(harness, home, screens[0], owner);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(test::settle([&] { return feed->itemCount() > HomeFeedViewModel::pageSize && !feed->isLoading(); }))
        << feed->itemCount() << " visits loaded";
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

// Typing in the home header's search narrows the feed; Escape there ends the day filter and keeps
// the text; the clear button empties it.
TEST(HomeScreenInteractionTest, SearchFieldDrivesTheFeed)
{
    test::ScreenHarness harness;
    test::QmlWarningCatcher catcher(&harness.engine());
    test::HomeScreenPractice home;
    QObject owner;
    QQuickView *view = showScreen(harness, home, screens[0], owner);
    ASSERT_NE(view, nullptr);
    HomeFeedViewModel *feed = home.screens->feed();
    auto *field = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("visitSearchField"));
    ASSERT_NE(field, nullptr);

    field->forceActiveFocus();
    for (const char key : std::string("cirugia"))
        QTest::keyClick(view, key);
    EXPECT_EQ(feed->searchText(), QStringLiteral("cirugia"));
    ASSERT_TRUE(test::settle([&] { return !feed->isIndexingSearch() && feed->rows()->rowCount() == 1; }));

    feed->toggleClaimsNeedingReview(feed->isoDay(home.practice.now()));
    ASSERT_FALSE(feed->activeFilterDay().isEmpty());
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(feed->activeFilterDay().isEmpty());
    EXPECT_EQ(feed->searchText(), QStringLiteral("cirugia")) << "Escape leaves the text";

    field->setProperty("text", QString());
    QTest::keyClick(view, 'x');
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_TRUE(feed->searchText().isEmpty());
    EXPECT_EQ(feed->rows()->rowCount(), 4);
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

// A feed row whose note is replaced in place by a longer one (the feed rebuilt after a save
// elsewhere, the prose decoded) lays the note out again: its lines push the patient's line with
// her age and insurer down instead of running under it.
TEST(HomeScreenInteractionTest, ARowsNoteThatGrowsInPlacePushesThePatientLineDown)
{
    test::ScreenHarness harness;
    test::QmlWarningCatcher catcher(&harness.engine());
    harness.engine().addImportPath(QStringLiteral("qrc:/"));
    const QVariantMap row{{QStringLiteral("visitId"), QStringLiteral("a")},
                          {QStringLiteral("timeText"), QStringLiteral("5:30 AM")},
                          {QStringLiteral("prose"), QStringLiteral("Visit note preview")},
                          {QStringLiteral("proseState"), QStringLiteral("pending")},
                          {QStringLiteral("patientName"), QStringLiteral("María José Peña Núñez")},
                          {QStringLiteral("identityDetail"), QStringLiteral("34 F · Humano Seguros")},
                          {QStringLiteral("badgeText"), QString()},
                          {QStringLiteral("badgeTone"), QString()},
                          {QStringLiteral("showsTopDivider"), true},
                          {QStringLiteral("openLabel"), QStringLiteral("Open visit")}};
    QQuickView *view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/Home/VisitFeedRow.qml")), QSize(600, 400), row);
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    test::ScreenHarness::waitUntilSettled(*view);
    QQuickItem *root = view->rootObject();
    auto *note = root->findChild<QQuickItem *>(QStringLiteral("visitNote"));
    ASSERT_NE(note, nullptr);

    root->setProperty("proseState", QStringLiteral("text"));
    root->setProperty("prose", QStringLiteral("Dolor abdominal agudo en fosa ilíaca derecha desde anoche, con náuseas y "
                                              "fiebre de 38 °C; Blumberg positivo. Referido a cirugía general para "
                                              "valoración de apendicitis aguda."));
    ASSERT_TRUE(test::waitUntil([&] { return note->property("lineCount").toInt() >= 2; }));
    test::ScreenHarness::waitUntilSettled(*view);
    EXPECT_GE(note->height(), note->implicitHeight() - 1)
        << "the note is " << note->height() << " px high for its " << note->property("lineCount").toInt() << " lines";
    EXPECT_EQ(test::layoutFaults(*root).join(u'\n').toStdString(), "");
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

#else

struct Shot {
    Theme::Appearance appearance;
    const char *scheme;
};

class HomeScreenshotTest : public ::testing::TestWithParam<Shot>
{
};

// Home with its feed and agenda rail, the agenda and the directory, for a person to look at.
TEST_P(HomeScreenshotTest, WritesEveryScreen)
{
    // English unless CTest's entry names the language.
    const QString language = qEnvironmentVariable("MIVRA_SHOT_LANGUAGE", QStringLiteral("en"));
    for (const Screen &screen : screens) {
        test::ScreenHarness harness(language, GetParam().appearance);
        test::QmlWarningCatcher catcher(&harness.engine());
        test::HomeScreenPractice home;
        QObject owner;
        ASSERT_NE(showScreen(harness, home, screen, owner), nullptr);
        const QString path = harness.saveScreenshot(QStringLiteral("%1-%2-%3")
                                                        .arg(QString::fromLatin1(screen.name),
                                                             QString::fromLatin1(GetParam().scheme), language));
        std::cout << "Screenshot: " << path.toStdString() << std::endl;
        EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, HomeScreenshotTest,
                         ::testing::Values(Shot{Theme::Light, "light"}, Shot{Theme::Dark, "dark"}),
                         [](const auto &info) { return std::string(info.param.scheme); });

#endif

} // namespace
} // namespace mivra
