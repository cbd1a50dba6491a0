#include "ScreenFixture.h"

#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"
#include "Waiting.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

Q_IMPORT_QML_PLUGIN(Mivra_PatientDetailPlugin)

namespace mivra {
namespace {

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
    test::FixturePractice practice;
    test::ScreenHarness harness{QString::fromLatin1(GetParam().language), GetParam().appearance};
    test::QmlWarningCatcher catcher{&harness.engine()};
    std::unique_ptr<PatientDetailScreens> screens;

    void SetUp() override
    {
        test::acceptInsurers(practice.pool());
        EditorViewModel::Options options;
        options.clock = [now = practice.now()] { return now; };
        options.timerDrive = DueTimer::Drive::manual;
        screens = std::make_unique<PatientDetailScreens>(test::screenSources(practice.pool()), EventBus::shared(), options);
    }

    void TearDown() override { EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString(); }

    void settle()
    {
        ASSERT_TRUE(test::waitUntil([this] { return !screens->editor()->isBusy(); }));
        QTest::qWait(50);
    }

    QQuickView *show(const char *qml, QSize size)
    {
        return harness.show(QUrl(QStringLiteral("qrc:/Mivra/PatientDetail/%1.qml").arg(QLatin1String(qml))), size,
                            {{QStringLiteral("screens"), QVariant::fromValue(screens.get())}});
    }

    void shoot(const char *screen, const char *qml, QSize size)
    {
        if (!harness.view() || !harness.view()->rootObject()) {
            ASSERT_NE(show(qml, size), nullptr) << catcher.warnings().join(u'\n').toStdString();
        }
        settle();
        QTest::qWait(300); // the appearing transition
        const QString path = harness.saveScreenshot(QStringLiteral("%1-%2").arg(QLatin1String(screen), QLatin1String(GetParam().suffix)));
        std::cout << "Screenshot: " << path.toStdString() << std::endl;
    }
};

TEST_P(PatientDetailScreensTest, PatientRecord)
{
    screens->editor()->loadPatient(practice.maria);
    settle();
    shoot("patient-record", "PatientDetailPane", {1100, 760});
    EXPECT_EQ(screens->visits()->count(), 3);
}

TEST_P(PatientDetailScreensTest, VisitEditorWithFormattedNotes)
{
    screens->editor()->loadPatient(practice.maria);
    settle();
    screens->visitEditor()->open(practice.maria, practice.visitsNewestFirst.last());
    settle();
    EXPECT_TRUE(screens->visitEditor()->ready());
    shoot("visit-editor", "VisitEditorScreen", {1200, 800});
}

TEST_P(PatientDetailScreensTest, NewVisitSearch)
{
    screens->editor()->startCreating();
    QQuickView *view = show("PatientDetailPane", {1000, 640});
    ASSERT_NE(view, nullptr);
    auto *field = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("patientNameField"));
    ASSERT_NE(field, nullptr);
    auto *input = field->childItems().value(0);
    ASSERT_NE(input, nullptr);
    input->forceActiveFocus();
    for (const char key : {'J', 'o', 's'})
        QTest::keyClick(view, key);
    settle();
    EXPECT_EQ(screens->editor()->newPatientName(), QStringLiteral("Jos"));
    shoot("new-visit", "PatientDetailPane", {1000, 640});
    EXPECT_EQ(screens->editor()->newPatientSuggestions().size(), 2);
}

TEST_P(PatientDetailScreensTest, NothingSelected)
{
    shoot("no-patient", "PatientDetailPane", {900, 560});
}

INSTANTIATE_TEST_SUITE_P(Schemes, PatientDetailScreensTest,
                         ::testing::Values(Scheme{"en", Theme::Light, "light-en"}, Scheme{"en", Theme::Dark, "dark-en"},
                                           Scheme{"es", Theme::Light, "light-es"}, Scheme{"es", Theme::Dark, "dark-es"}),
                         [](const auto &info) {
                             std::string name = info.param.suffix;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace mivra
