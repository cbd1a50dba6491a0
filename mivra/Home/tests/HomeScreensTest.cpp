#include "HomeScreenPractice.h"
#include "HomeTestSupport.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"

#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <algorithm>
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
    if (property == QLatin1String("screens"))
        properties.insert(property, QVariant::fromValue(home.screens.get()));
    else if (property == QLatin1String("schedule"))
        properties.insert(property, QVariant::fromValue(home.screens->makeSchedule(&owner)));
    else
        properties.insert(property, QVariant::fromValue(home.screens->makeDirectory(&owner)));
    QQuickView *view = harness.show(QUrl(QStringLiteral("qrc:/Mivra/Home/") + QString::fromLatin1(screen.file)),
                                    QSize(1180, 760), properties);
    if (!view)
        return nullptr;
    // Loads, prose and claim observations come back from the pool.
    QTest::qWait(600);
    return view;
}

#ifndef MIVRA_SHOT_LANGUAGE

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
            EXPECT_TRUE(home.screens->feed()->hasLoaded());
            EXPECT_EQ(home.screens->feed()->rows()->rowCount(), 4);
            EXPECT_FALSE(home.screens->feed()->observedDays().isEmpty()) << "the days on screen are observed";
        }
        // Leaving the screen stops the claim observation.
        harness.view()->setSource(QUrl());
        EXPECT_TRUE(home.screens->feed()->observedDays().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, HomeScreensLoadTest, ::testing::Values("en", "es"));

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
    const QString language = QStringLiteral(MIVRA_SHOT_LANGUAGE);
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
