#include "ClaimForms/StampRenderer.h"
#include "Onboarding/OnboardingFactory.h"
#include "Onboarding/OnboardingViewModel.h"
#include "Profile/ProfileFormModel.h"
#include "Profile/SignaturePad.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"

#include "FakeProfileRepository.h"
#include "ManualClock.h"
#include "Waiting.h"

#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

Q_IMPORT_QML_PLUGIN(Mivra_ProfilePlugin)
Q_IMPORT_QML_PLUGIN(Mivra_OnboardingPlugin)

namespace mivra {
namespace {

const QUrl wizardUrl(QStringLiteral("qrc:/Mivra/Onboarding/OnboardingWizard.qml"));
const QUrl settingsUrl(QStringLiteral("qrc:/Mivra/Onboarding/ProviderProfileSettings.qml"));

// A doctor halfway through: names, clinic, two insurers with a code, a drawn signature and a stamp.
ProviderProfile sampleProfile()
{
    ProviderProfile profile = ProfileFormModel::blankProfile(QDateTime(QDate(2026, 3, 12), QTime(10, 30), Qt::UTC));
    profile.doctorName = QString::fromUtf8("Dra. Ana Lucía Gómez Peña");
    profile.specialty = QString::fromUtf8("Pediatría");
    profile.identificationNumber = QStringLiteral("001-1234567-8");
    profile.medicalLicenseNumber = QStringLiteral("Exq. 4471");
    profile.healthProviderName = QString::fromUtf8("Centro Médico Real");
    profile.taxRegistryId = QStringLiteral("1-31-00000-1");
    profile.clinicPhone = QStringLiteral("809-555-0100");
    profile.acceptedInsurers = {Insurer::humano, Insurer::senasa};
    profile.insurerDoctorCodes = {{Insurer::senasa, QStringLiteral("S-1029")}};
    profile.visitTypePrices = {{VisitType::consultation, QStringLiteral("1500")}};
    profile.signatureImageData = SignaturePad::renderPng(
        {{QPointF(0, 30), QPointF(20, 0), QPointF(40, 40), QPointF(60, 5), QPointF(90, 35), QPointF(130, 10)},
         {QPointF(30, 45), QPointF(120, 42)}},
        2);
    profile.stampImageData = StampRenderer::render({QString::fromUtf8("Dra. Ana Lucía Gómez Peña"),
                                                    QString::fromUtf8("Pediatría"), QStringLiteral("Exq. 4471"), false, QString()},
                                                   QColor::fromRgbF(0.1f, 0.2f, 0.55f), StampStyle::rounded);
    return profile;
}

QString schemeName(Theme::Appearance appearance)
{
    return appearance == Theme::Dark ? QStringLiteral("dark") : QStringLiteral("light");
}

void saveScreenshotWithoutWarnings(test::ScreenHarness &harness, const test::QmlWarningCatcher &catcher,
                                   const QString &name)
{
    const QString path = harness.saveScreenshot(name);
    ASSERT_FALSE(path.isEmpty());
    std::cout << "Screenshot: " << path.toStdString() << std::endl;
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

struct WizardShot {
    int step;
    const char *language;
    Theme::Appearance appearance;
};

class OnboardingWizardScreen : public ::testing::TestWithParam<WizardShot>
{
};

// Each step shows without a QML warning, in both languages and schemes, with its screenshot.
TEST_P(OnboardingWizardScreen, ShowsTheStepWithoutAWarning)
{
    const WizardShot shot = GetParam();
    test::ScreenHarness harness(QString::fromLatin1(shot.language), shot.appearance);
    test::QmlWarningCatcher catcher(&harness.engine());
    auto repository = std::make_shared<test::FakeProfileRepository>();
    repository->store(sampleProfile());
    test::ManualClock clock;
    OnboardingViewModel wizard(repository, clock.clock());
    wizard.load(); // the wizard reads the profile on its first step, long before the later ones
    ASSERT_TRUE(test::waitUntil([&] { return wizard.isLoaded(); }));
    for (int i = 0; i < shot.step; ++i)
        wizard.goForward();

    QQuickView *view = harness.show(wizardUrl, QSize(860, 780), {{QStringLiteral("viewModel"), QVariant::fromValue(&wizard)}});
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return wizard.isLoaded(); }));
    const auto examplesReady = [&] {
        switch (shot.step) {
        case 1:
            return !wizard.sampleClaimSource().isEmpty();
        case OnboardingViewModel::exampleClaimsStep:
            return !wizard.previewsLoading() && !wizard.examplePreviews().isEmpty();
        case OnboardingViewModel::procedureExamplesStep:
            return wizard.procedureExamples().size() == 2;
        default:
            return true;
        }
    };
    ASSERT_TRUE(test::waitUntil(examplesReady, std::chrono::seconds(90)));
    QTest::qWait(300); // the step's fade-in and image decoding

    const QString name = QStringLiteral("onboarding-step%1-%2-%3")
                             .arg(shot.step, 2, 10, QLatin1Char('0'))
                             .arg(schemeName(shot.appearance))
                             .arg(QString::fromLatin1(shot.language));
    saveScreenshotWithoutWarnings(harness, catcher, name);
}

std::vector<WizardShot> wizardShots()
{
    std::vector<WizardShot> shots;
    for (int step = 0; step < 14; ++step) {
        shots.push_back({step, "en", Theme::Light});
        shots.push_back({step, "es", Theme::Dark});
    }
    return shots;
}

INSTANTIATE_TEST_SUITE_P(Steps, OnboardingWizardScreen, ::testing::ValuesIn(wizardShots()), [](const auto &info) {
    return "step" + std::to_string(info.param.step) + "_" + info.param.language;
});

class OnboardingFailedReadScreen : public ::testing::TestWithParam<WizardShot>
{
};

// A read that failed is said under the step, with a Retry that reads again.
TEST_P(OnboardingFailedReadScreen, ShowsTheFailedReadWithItsRetry)
{
    const WizardShot shot = GetParam();
    test::ScreenHarness harness(QString::fromLatin1(shot.language), shot.appearance);
    test::QmlWarningCatcher catcher(&harness.engine());
    auto repository = std::make_shared<test::FakeProfileRepository>();
    repository->store(sampleProfile());
    repository->failFetch = true;
    test::ManualClock clock;
    OnboardingViewModel wizard(repository, clock.clock());
    QQuickView *view = harness.show(wizardUrl, QSize(860, 780), {{QStringLiteral("viewModel"), QVariant::fromValue(&wizard)}});
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return !wizard.loadError().isEmpty(); }));
    catcher.clear(); // the failed read's own log line
    QTest::qWait(300);
    const QString name = QStringLiteral("onboarding-failed-read-%1-%2")
                             .arg(schemeName(shot.appearance))
                             .arg(QString::fromLatin1(shot.language));
    saveScreenshotWithoutWarnings(harness, catcher, name);

    auto *retry = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("retryReadButton"));
    ASSERT_TRUE(retry && retry->isVisible());
    repository->failFetch = false;
    QMetaObject::invokeMethod(retry, "clicked");
    EXPECT_TRUE(test::waitUntil([&] { return wizard.loadError().isEmpty() && wizard.specialty() == QStringLiteral("Pediatría"); }));
    EXPECT_TRUE(test::waitUntil([&] { return !retry->isVisible(); }));
}

INSTANTIATE_TEST_SUITE_P(Schemes, OnboardingFailedReadScreen,
                         ::testing::Values(WizardShot{0, "en", Theme::Light}, WizardShot{0, "en", Theme::Dark},
                                           WizardShot{0, "es", Theme::Light}, WizardShot{0, "es", Theme::Dark}),
                         [](const auto &info) {
                             return std::string(info.param.language)
                                 + (info.param.appearance == Theme::Dark ? "_dark" : "_light");
                         });

struct SettingsShot {
    const char *language;
    Theme::Appearance appearance;
};

class ProviderProfileSettingsScreen : public ::testing::TestWithParam<SettingsShot>
{
};

TEST_P(ProviderProfileSettingsScreen, ShowsTheThreeSectionsWithoutAWarning)
{
    const SettingsShot shot = GetParam();
    test::ScreenHarness harness(QString::fromLatin1(shot.language), shot.appearance);
    test::QmlWarningCatcher catcher(&harness.engine());
    auto repository = std::make_shared<test::FakeProfileRepository>();
    repository->store(sampleProfile());
    OnboardingFactory factory(repository);

    QQuickView *view =
        harness.show(settingsUrl, QSize(820, 1240), {{QStringLiteral("factory"), QVariant::fromValue(&factory)}});
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    auto *form = view->rootObject()->property("form").value<ProfileFormModel *>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return form->isLoaded(); }));
    QTest::qWait(300);
    EXPECT_TRUE(repository->saves().isEmpty()) << "showing the sections wrote the profile";

    const QString name = QStringLiteral("profile-settings-%1-%2")
                             .arg(schemeName(shot.appearance))
                             .arg(QString::fromLatin1(shot.language));
    saveScreenshotWithoutWarnings(harness, catcher, name);
}

// Opens every file picker below `root` the way a click does; answers how many there were. Offscreen
// there is no desktop portal: this is Qt's own QML dialog, as on a desktop without one.
int openEveryFileDialog(QObject *root)
{
    int opened = 0;
    for (QObject *dialog : root->findChildren<QObject *>()) {
        if (!dialog->inherits("QQuickFileDialog"))
            continue;
        QMetaObject::invokeMethod(dialog, "open");
        EXPECT_TRUE(test::waitUntil([&] { return dialog->property("visible").toBool(); }))
            << dialog->property("title").toString().toStdString();
        QTest::qWait(100);
        (void)dialog->property("selectedFile"); // what Open reads
        QMetaObject::invokeMethod(dialog, "reject");
        ++opened;
    }
    return opened;
}

// The signature and stamp pickers of the wizard and of the settings page open without a warning.
TEST(ProfileFilePickers, EveryPickerOpensWithoutAWarning)
{
    auto repository = std::make_shared<test::FakeProfileRepository>();
    repository->store(sampleProfile());
    {
        test::ScreenHarness harness(QStringLiteral("en"), Theme::Light);
        test::QmlWarningCatcher catcher(&harness.engine());
        test::ManualClock clock;
        OnboardingViewModel wizard(repository, clock.clock());
        for (int step = 0; step < OnboardingViewModel::stampStep; ++step)
            wizard.goForward();
        QQuickView *view =
            harness.show(wizardUrl, QSize(860, 780), {{QStringLiteral("viewModel"), QVariant::fromValue(&wizard)}});
        ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return wizard.isLoaded(); }));
        EXPECT_EQ(openEveryFileDialog(view->rootObject()), 2) << "the signature's and the stamp's";
        EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
    }
    {
        test::ScreenHarness harness(QStringLiteral("en"), Theme::Light);
        test::QmlWarningCatcher catcher(&harness.engine());
        OnboardingFactory factory(repository);
        QQuickView *view =
            harness.show(settingsUrl, QSize(820, 1240), {{QStringLiteral("factory"), QVariant::fromValue(&factory)}});
        ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
        QObject *stampSheet = view->rootObject()->findChild<QObject *>(QStringLiteral("stampSheet"));
        ASSERT_NE(stampSheet, nullptr);
        QMetaObject::invokeMethod(stampSheet, "open");
        ASSERT_TRUE(test::waitUntil([&] { return stampSheet->property("opened").toBool(); }));
        EXPECT_EQ(openEveryFileDialog(view->rootObject()), 2) << "the signature's and the stamp's";
        EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
    }
}

// Escape in the wizard sheet is Skip: with something typed it asks first and the sheet stays.
TEST(ProviderProfileWizardSheet, EscapeAsksBeforeDroppingWhatWasTyped)
{
    test::ScreenHarness harness(QStringLiteral("en"), Theme::Light);
    test::QmlWarningCatcher catcher(&harness.engine());
    auto repository = std::make_shared<test::FakeProfileRepository>();
    repository->store(sampleProfile());
    OnboardingFactory factory(repository);
    QQuickView *view =
        harness.show(settingsUrl, QSize(820, 1240), {{QStringLiteral("factory"), QVariant::fromValue(&factory)}});
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    QObject *sheet = view->rootObject()->findChild<QObject *>(QStringLiteral("wizardSheet"));
    ASSERT_NE(sheet, nullptr);
    QMetaObject::invokeMethod(sheet, "open");
    QObject *wizard = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        wizard = view->rootObject()->findChild<QObject *>(QStringLiteral("onboardingWizard"));
        return wizard && sheet->property("opened").toBool();
    }));
    auto *model = wizard->property("viewModel").value<OnboardingViewModel *>();
    ASSERT_TRUE(model && test::waitUntil([&] { return model->isLoaded(); }));
    model->setSpecialty(QStringLiteral("Cardiología"));

    QTest::keyClick(view, Qt::Key_Escape);
    QObject *confirmation = wizard->findChild<QObject *>(QStringLiteral("skipConfirmation"));
    ASSERT_NE(confirmation, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return confirmation->property("opened").toBool(); }));
    EXPECT_TRUE(sheet->property("visible").toBool()) << "Escape closed the sheet and dropped the typing";
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Schemes, ProviderProfileSettingsScreen,
                         ::testing::Values(SettingsShot{"en", Theme::Light}, SettingsShot{"en", Theme::Dark},
                                           SettingsShot{"es", Theme::Light}, SettingsShot{"es", Theme::Dark}),
                         [](const auto &info) {
                             return std::string(info.param.language)
                                 + (info.param.appearance == Theme::Dark ? "_dark" : "_light");
                         });

} // namespace
} // namespace mivra
