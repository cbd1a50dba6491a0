/*
 * Drives the onboarding wizard and the settings' profile page as QML windows over a fake
 * repository, and checks what they show, keep and warn about. A test fills the repository, builds
 * a harness with a language and a scheme, hands the page its view model or factory, and then acts
 * through that model, through QML methods or through key and mouse events. Results arrive through
 * the event loop, so test::waitUntil() stands before the checks that depend on them.
 * ProfileSettingsScreen and ShownWizard bundle these parts, and their member order matters.
 */
#include "ClaimForms/StampRenderer.h"
#include "Onboarding/OnboardingFactory.h"
#include "Onboarding/OnboardingViewModel.h"
#include "Profile/ProfileFormModel.h"
#include "Profile/SignaturePad.h"
#include "Profile/StampEditorModel.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"

#include "FakeProfileRepository.h"
#include "ManualClock.h"
#include "Waiting.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QColor>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

// A statically linked QML module is registered only if something refers to its plugin class, and
// the linker may drop it otherwise. The macro declares symbols of the global namespace, so both
// lines have to stay outside namespace mivra.
Q_IMPORT_QML_PLUGIN(Mivra_ProfilePlugin)
Q_IMPORT_QML_PLUGIN(Mivra_OnboardingPlugin)

namespace mivra {
namespace {

const QUrl wizardUrl(QStringLiteral("qrc:/Mivra/Onboarding/OnboardingWizard.qml"));
const QUrl settingsUrl(QStringLiteral("qrc:/Mivra/Onboarding/ProviderProfileSettings.qml"));

// A doctor halfway through: names, clinic, two insurers with a code, a drawn signature and a stamp.
ProviderProfile sampleProfile()
{
    // The time is fixed, so the sample does not change with the day the tests run.
    ProviderProfile profile = ProfileFormModel::blankProfile(QDateTime(QDate(2026, 3, 12), QTime(10, 30), Qt::UTC));
    profile.doctorName = QString::fromUtf8("Dra. Ana Lucía Gómez Peña");
    profile.specialty = QString::fromUtf8("Pediatría");
    profile.identificationNumber = QStringLiteral("001-1234567-8");
    profile.medicalLicenseNumber = QStringLiteral("Exq. 4471");
    profile.healthProviderName = QString::fromUtf8("Centro Médico Real");
    profile.taxRegistryId = QStringLiteral("1-31-00000-1");
    profile.clinicPhone = QStringLiteral("809-555-0100");
    profile.acceptedInsurers = {Insurer::humano, Insurer::senasa};
    // Only one of the two accepted insurers has an entry here, so the pages are shown with a code
    // that is filled in and one that is missing.
    profile.insurerDoctorCodes = {{Insurer::senasa, QStringLiteral("S-1029")}};
    profile.visitTypePrices = {{VisitType::consultation, QStringLiteral("1500")}};
    // Two strokes: a zigzag of six points, and below it an almost level line from (30, 45) to
    // (120, 42).
    profile.signatureImageData = SignaturePad::renderPng(
        {{QPointF(0, 30), QPointF(20, 0), QPointF(40, 40), QPointF(60, 5), QPointF(90, 35), QPointF(130, 10)},
         {QPointF(30, 45), QPointF(120, 42)}},
        2);
    // The name, specialty, licence, colour and style repeat what sealFor() passes. The stamp step
    // test compares the two results byte for byte, so a change here needs the same change there.
    profile.stampImageData = StampRenderer::render({QString::fromUtf8("Dra. Ana Lucía Gómez Peña"),
                                                    QString::fromUtf8("Pediatría"), QStringLiteral("Exq. 4471"), false, QString()},
                                                   QColor::fromRgbF(0.1f, 0.2f, 0.55f), StampStyle::rounded);
    return profile;
}

// The repository is returned as the fake's own type, so that a test can still set failFetch or
// read saves() after handing it to a model.
std::shared_ptr<test::FakeProfileRepository> storedSampleProfile()
{
    auto repository = std::make_shared<test::FakeProfileRepository>();
    repository->store(sampleProfile());
    return repository;
}

// The settings' profile page over the sample profile, its QML warnings caught from the start.
struct ProfileSettingsScreen
{
    explicit ProfileSettingsScreen(const QString &language = QStringLiteral("en"),
                                   Theme::Appearance appearance = Theme::Light)
        : harness(language, appearance)
    {
    }

    // Members are built in this order and each needs earlier ones: the catcher takes the harness's
    // engine, the factory takes the repository, and the view is shown with the factory. Tests also
    // unpack the struct by position into harness, catcher, repository, factory and view, so a
    // member added or moved here changes every one of those bindings.
    test::ScreenHarness harness;
    test::QmlWarningCatcher catcher{&harness.engine()};
    std::shared_ptr<test::FakeProfileRepository> repository = storedSampleProfile();
    OnboardingFactory factory{repository};
    // A constructor cannot end a test with ASSERT, so a page that failed to show is left as a null
    // view, and the tests check for it before they go on.
    QQuickView *view =
        harness.show(settingsUrl, QSize(820, 1240), {{QStringLiteral("factory"), QVariant::fromValue(&factory)}});
};

QString schemeName(Theme::Appearance appearance)
{
    return appearance == Theme::Dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// Returns void because ASSERT_FALSE leaves the function with a plain return. That ends only this
// helper: the calling test goes on after a screenshot that could not be saved.
void saveScreenshotWithoutWarnings(test::ScreenHarness &harness, const test::QmlWarningCatcher &catcher,
                                   const QString &name)
{
    // The picture is taken before the warnings are read, so a warning given while the page is
    // drawn for it is counted too.
    const QString path = harness.saveScreenshot(name);
    ASSERT_FALSE(path.isEmpty());
    std::cout << "Screenshot: " << path.toStdString() << std::endl;
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

// Until the wizard's shown step has faded in: a page drawn before then is paler than the doctor
// ever sees it.
void waitForStepFadedIn(QQuickView *view)
{
    EXPECT_TRUE(test::waitUntil([&] {
        // Looked up again on each try, because the loader may not have its item yet, or may
        // exchange it when the step changes. Until both are there the condition is simply false.
        auto *loader = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("stepLoader"));
        auto *page = loader ? loader->property("item").value<QQuickItem *>() : nullptr;
        return page && qFuzzyCompare(page->opacity(), 1.0);
    }));
}

// One run of a wizard test. The language is a plain literal, which the tests turn into a QString
// and the name generators into a std::string.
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
    auto repository = storedSampleProfile();
    test::ManualClock clock;
    OnboardingViewModel wizard(repository, clock.clock());
    // The read is finished before the wizard is moved on, so the later steps are entered with the
    // profile in place.
    wizard.load(); // the wizard reads the profile on its first step, long before the later ones
    ASSERT_TRUE(test::waitUntil([&] { return wizard.isLoaded(); }));
    for (int i = 0; i < shot.step; ++i)
        wizard.goForward();

    QQuickView *view = harness.show(wizardUrl, QSize(860, 780), {{QStringLiteral("viewModel"), QVariant::fromValue(&wizard)}});
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    // The page also reads by itself when it is shown, which the failed-read test relies on, so the
    // loaded state is waited for once more with the window up.
    ASSERT_TRUE(test::waitUntil([&] { return wizard.isLoaded(); }));
    // Some steps show material that is produced after the profile has loaded, and a screenshot
    // taken too early would lack it. The condition is chosen by step; the steps not named here
    // have nothing more to wait for.
    const auto examplesReady = [&] {
        switch (shot.step) {
        case 1:
            return !wizard.sampleClaimSource().isEmpty();
        case OnboardingViewModel::exampleClaimsStep:
            // Not loading is not enough by itself, since it could also hold before the previews
            // were asked for. Having some previews rules that out.
            return !wizard.previewsLoading() && !wizard.examplePreviews().isEmpty();
        case OnboardingViewModel::procedureExamplesStep:
            // Exactly two examples are expected, so another number of them lets the wait run out
            // and the test fail.
            return wizard.procedureExamples().size() == 2;
        default:
            return true;
        }
    };
    ASSERT_TRUE(test::waitUntil(examplesReady));
    waitForStepFadedIn(view); // the screenshot waits for its images to decode

    // The step is padded to two digits so that the files sort in step order: step 3 in English and
    // light gives "onboarding-step03-light-en".
    const QString name = QStringLiteral("onboarding-step%1-%2-%3")
                             .arg(shot.step, 2, 10, QLatin1Char('0'))
                             .arg(schemeName(shot.appearance))
                             .arg(QString::fromLatin1(shot.language));
    saveScreenshotWithoutWarnings(harness, catcher, name);
}

std::vector<WizardShot> wizardShots()
{
    std::vector<WizardShot> shots;
    // Steps 0 to 13 are each shot twice, 28 runs in all: English in light and Spanish in dark.
    // Both languages and both schemes are covered at each step without running all four pairs. A
    // step numbered 14 or more would get no run here, so the bound has to grow with the wizard.
    for (int step = 0; step < 14; ++step) {
        shots.push_back({step, "en", Theme::Light});
        shots.push_back({step, "es", Theme::Dark});
    }
    return shots;
}

// GoogleTest wants unique names made of letters, digits and underscores, hence "step3_en". The
// scheme can be left out because a step has one run per language.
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
    auto repository = storedSampleProfile();
    // Set before the page is shown, so that the page's first read is the one that fails. The test
    // never calls load() itself.
    repository->failFetch = true;
    test::ManualClock clock;
    OnboardingViewModel wizard(repository, clock.clock());
    QQuickView *view = harness.show(wizardUrl, QSize(860, 780), {{QStringLiteral("viewModel"), QVariant::fromValue(&wizard)}});
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return !wizard.loadError().isEmpty(); }));
    catcher.clear(); // the failed read's own log line
    waitForStepFadedIn(view);
    const QString name = QStringLiteral("onboarding-failed-read-%1-%2")
                             .arg(schemeName(shot.appearance))
                             .arg(QString::fromLatin1(shot.language));
    saveScreenshotWithoutWarnings(harness, catcher, name);

    auto *retry = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("retryReadButton"));
    ASSERT_TRUE(retry && retry->isVisible());
    repository->failFetch = false;
    // Emits the button's own signal, so its QML handler runs without a mouse event and without
    // depending on where the button lies.
    QMetaObject::invokeMethod(retry, "clicked");
    // The specialty has to match the stored sample as well: an error that was merely cleared, with
    // no profile read, would not pass.
    EXPECT_TRUE(test::waitUntil([&] { return wizard.loadError().isEmpty() && wizard.specialty() == QStringLiteral("Pediatría"); }));
    // The pointer is still used after the successful read, so the button has to be hidden then,
    // not destroyed.
    EXPECT_TRUE(test::waitUntil([&] { return !retry->isVisible(); }));
}

// The step is not read by this suite, so 0 only fills the field. All four pairs of language and
// scheme are run, with names such as "es_dark".
INSTANTIATE_TEST_SUITE_P(Schemes, OnboardingFailedReadScreen,
                         ::testing::Values(WizardShot{0, "en", Theme::Light}, WizardShot{0, "en", Theme::Dark},
                                           WizardShot{0, "es", Theme::Light}, WizardShot{0, "es", Theme::Dark}),
                         [](const auto &info) {
                             return std::string(info.param.language)
                                 + (info.param.appearance == Theme::Dark ? "_dark" : "_light");
                         });

// Like WizardShot but without a step, for the suites that always open the same page or step.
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
    ProfileSettingsScreen screen(QString::fromLatin1(shot.language), shot.appearance);
    // Binds by reference and by position, so the names have to follow the order of the members in
    // ProfileSettingsScreen.
    auto &[harness, catcher, repository, factory, view] = screen;
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    // The page publishes its model as a property of its root item. The test only borrows it, so it
    // must not be used after the screen is gone.
    auto *form = view->rootObject()->property("form").value<ProfileFormModel *>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return form->isLoaded(); }));
    // A control that wrote its value back into the form would do so while the page is built and
    // drawn. Checking before a frame was drawn could miss that.
    test::ScreenHarness::waitForFrame(*view); // the sections drawn over the loaded profile
    // Any edit is marked unsaved at once, and written only after a pause.
    EXPECT_FALSE(form->hasUnsavedChanges()) << "showing the sections edited the profile";
    // The sample came in through store(), so saves() is empty unless the page itself has written
    // something.
    EXPECT_TRUE(repository->saves().isEmpty()) << "showing the sections wrote the profile";

    // Every placeholder stands out from the window in both schemes.
    const QColor window = Theme::instance()->windowBackground();
    for (QQuickItem *field : view->rootObject()->findChildren<QQuickItem *>()) {
        // An item without such a property gives an invalid QVariant and so an empty string. That
        // lets the loop run over all items and keep only the fields with a placeholder.
        if (field->property("placeholderText").toString().isEmpty())
            continue;
        const QColor placeholder = field->property("placeholderTextColor").value<QColor>();
        // Lightness runs from 0 to 255. Against a window of 240, a placeholder of 160 differs by
        // 80 and passes, while one of 175 differs by 65 and fails.
        EXPECT_GT(std::abs(placeholder.lightness() - window.lightness()), 70)
            << "placeholder hard to read: " << field->property("placeholderText").toString().toStdString();
    }
    // The removal question agrees with both pictures in Spanish ("firma" and "sello").
    auto *removalText = view->rootObject()->findChild<QObject *>(QStringLiteral("removalText"));
    ASSERT_NE(removalText, nullptr);
    // The spaces limit the match to the pronoun as a word of its own, so "aquella" would not be
    // taken for it. "ella" is feminine and would not agree with "sello". The English text passes
    // this check in any case.
    EXPECT_FALSE(removalText->property("text").toString().contains(QStringLiteral(" ella ")));
    // The signature's removal button lies right of "Draw…" and "Upload…", not over them.
    auto *draw = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("drawSignature"));
    auto *remove = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("removeSignature"));
    ASSERT_TRUE(draw && remove);
    ASSERT_TRUE(remove->isVisible());
    // Both points are in scene coordinates, because the two buttons may have different parents. If
    // "Draw…" ends at x = 200, the removal button has to start beyond 260, which leaves room
    // between them for "Upload…".
    EXPECT_GT(remove->mapToScene(QPointF(0, 0)).x(), draw->mapToScene(QPointF(draw->width(), 0)).x() + 60);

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
    // Dialogs are not visual items, so they are found through QObject parents and not with
    // itemsUnder(). They are known by class name, which needs no private Qt header.
    for (QObject *dialog : root->findChildren<QObject *>()) {
        if (!dialog->inherits("QQuickFileDialog"))
            continue;
        QMetaObject::invokeMethod(dialog, "open");
        EXPECT_TRUE(test::waitUntil([&] { return dialog->property("visible").toBool(); }))
            << dialog->property("title").toString().toStdString();
        // The dialog drawn with its folder read, so that whatever warning showing it gives is given.
        test::ScreenHarness::waitUntilSettled(*qobject_cast<QQuickItem *>(root)->window());
        (void)dialog->property("selectedFile"); // what Open reads
        // Closed without choosing a file, so nothing is imported and the next dialog opens with no
        // other in front of it.
        QMetaObject::invokeMethod(dialog, "reject");
        ++opened;
    }
    return opened;
}

// The signature and stamp pickers of the wizard and of the settings page open without a warning.
TEST(ProfileFilePickers, EveryPickerOpensWithoutAWarning)
{
    // Both blocks share this repository but have their own harness and catcher, so a warning
    // belongs to the page of its block. The scopes also close the wizard's window before the
    // settings are opened.
    auto repository = storedSampleProfile();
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
        // Without the count the test would pass even if no picker had been found, since nothing
        // would have been opened to give a warning.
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
        // Opened before the pickers are counted, so that whatever the sheet creates only on
        // opening is there to be found.
        QMetaObject::invokeMethod(stampSheet, "open");
        ASSERT_TRUE(test::waitUntil([&] { return stampSheet->property("opened").toBool(); }));
        EXPECT_EQ(openEveryFileDialog(view->rootObject()), 2) << "the signature's and the stamp's";
        EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
    }
}

// Escape in the wizard sheet is Skip: with something typed it asks first and the sheet stays.
TEST(ProviderProfileWizardSheet, EscapeAsksBeforeDroppingWhatWasTyped)
{
    ProfileSettingsScreen screen;
    auto &[harness, catcher, repository, factory, view] = screen;
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    QObject *sheet = view->rootObject()->findChild<QObject *>(QStringLiteral("wizardSheet"));
    ASSERT_NE(sheet, nullptr);
    QMetaObject::invokeMethod(sheet, "open");
    QObject *wizard = nullptr;
    // Before C++20 a lambda cannot capture a structured binding such as view, so the root item is
    // passed in as a capture of its own. The wizard is looked up on each try, since it may be
    // created only when the sheet opens, and the last result stays in the outer variable.
    ASSERT_TRUE(test::waitUntil([&, root = view->rootObject()] {
        wizard = root->findChild<QObject *>(QStringLiteral("onboardingWizard"));
        return wizard && sheet->property("opened").toBool();
    }));
    auto *model = wizard->property("viewModel").value<OnboardingViewModel *>();
    ASSERT_TRUE(model && test::waitUntil([&] { return model->isLoaded(); }));
    // Set on the model directly: it counts as an unsaved edit just as typing would, and leaves the
    // keyboard focus alone. It has to come after the load, which could otherwise replace it.
    model->setSpecialty(QStringLiteral("Cardiología"));

    // Sent to the window, so the key takes the real path through whatever item has the focus.
    QTest::keyClick(view, Qt::Key_Escape);
    // Looked up at once, without a wait, so the question has to be part of the wizard before it is
    // ever opened.
    QObject *confirmation = wizard->findChild<QObject *>(QStringLiteral("skipConfirmation"));
    ASSERT_NE(confirmation, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return confirmation->property("opened").toBool(); }));
    EXPECT_TRUE(sheet->property("visible").toBool()) << "Escape closed the sheet and dropped the typing";
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

// All four pairs are run here, because the contrast of the placeholders depends on the scheme and
// the place of the buttons on the length of the translated texts.
INSTANTIATE_TEST_SUITE_P(Schemes, ProviderProfileSettingsScreen,
                         ::testing::Values(SettingsShot{"en", Theme::Light}, SettingsShot{"en", Theme::Dark},
                                           SettingsShot{"es", Theme::Light}, SettingsShot{"es", Theme::Dark}),
                         [](const auto &info) {
                             return std::string(info.param.language)
                                 + (info.param.appearance == Theme::Dark ? "_dark" : "_light");
                         });


// Every item drawn under `item` (items a Repeater made have no QObject parent to find them by).
QList<QQuickItem *> itemsUnder(QQuickItem *item)
{
    QList<QQuickItem *> all;
    for (QQuickItem *child : item->childItems())
        all << child << itemsUnder(child);
    return all;
}

// Gives null when no object has that name or when it is not a T. It searches by QObject parent, so
// items made by a Repeater need itemsUnder() instead.
template <typename T = QObject>
T *child(QQuickView *view, const char *name)
{
    return view->rootObject()->findChild<T *>(QString::fromLatin1(name));
}

// A popup's "opened" turns true only when its enter transition has ended, while "visible" is true
// from the start. Null counts as not open, so a lookup and this check can share one wait.
bool isOpen(QObject *popup)
{
    return popup && popup->property("opened").toBool();
}

// The wizard over the sample profile at a step, shown offscreen.
struct ShownWizard {
    // With storedProfile false the repository stays empty, and the wizard starts as it does for a
    // doctor with nothing saved.
    explicit ShownWizard(int step, bool storedProfile = true, const char *language = "en",
                         Theme::Appearance appearance = Theme::Light)
        : repository(std::make_shared<test::FakeProfileRepository>())
        , harness(QString::fromLatin1(language), appearance)
    {
        if (storedProfile)
            repository->store(sampleProfile());
        // Created here and not in the initialiser list, because the repository has to be filled
        // first.
        wizard = std::make_unique<OnboardingViewModel>(repository, clock.clock());
        wizard->load();
        EXPECT_TRUE(test::waitUntil([&] { return wizard->isLoaded(); }));
        for (int i = 0; i < step; ++i)
            wizard->goForward();
        view = harness.show(wizardUrl, QSize(860, 780), {{QStringLiteral("viewModel"), QVariant::fromValue(wizard.get())}});
        // A page that could not be shown has no step to wait for. The view stays null and the
        // test's own ASSERT reports it.
        if (view)
            waitForStep();
    }
    // Moves through the model, not through the buttons. The step has to be one the wizard can
    // reach, because a goBack() or goForward() that left the step where it was would keep the loop
    // running. If the wizard is there already, only the wait remains.
    void goTo(int step)
    {
        while (wizard->step() > step)
            wizard->goBack();
        while (wizard->step() < step)
            wizard->goForward();
        waitForStep();
    }
    void waitForStep() { waitForStepFadedIn(view); }

    // The model outlives the harness, whose window binds to it until it closes.
    std::shared_ptr<test::FakeProfileRepository> repository;
    test::ManualClock clock;
    // A pointer lets the model be created in the constructor body and still be declared ahead of
    // the harness, and so be destroyed after it.
    std::unique_ptr<OnboardingViewModel> wizard;
    test::ScreenHarness harness;
    QQuickView *view = nullptr;
};

// The stamp expected for the sample's specialty and licence under a given name. It can be compared
// byte for byte only while its inputs match those in sampleProfile().
QByteArray sealFor(const QString &doctorName)
{
    return *StampRenderer::render({doctorName, QString::fromUtf8("Pediatría"), QStringLiteral("Exq. 4471"), false, QString()},
                                  QColor::fromRgbF(0.1f, 0.2f, 0.55f), StampStyle::rounded);
}

// Looking at the stamp step is no edit; a name changed afterwards is on the stamp when the step
// shows again, as it is in the step's Title field.
TEST(OnboardingStampStep, ShowsTheCurrentNameAndLookingIsNoEdit)
{
    {
        // No profile is stored, so there is no stamp to keep and the step has to make one by
        // itself.
        ShownWizard fresh(OnboardingViewModel::stampStep, false);
        ASSERT_NE(fresh.view, nullptr);
        // Without this wait the check below could pass simply because no stamp had been made yet.
        ASSERT_TRUE(test::waitUntil([&] { return !fresh.wizard->stampData().isEmpty(); }));
        EXPECT_FALSE(fresh.wizard->isEdited()) << "the stamp made on opening counted as the doctor's edit";
    }

    ShownWizard shown(OnboardingViewModel::stampStep);
    ASSERT_NE(shown.view, nullptr);
    const QByteArray stored = sealFor(QString::fromUtf8("Dra. Ana Lucía Gómez Peña"));
    EXPECT_EQ(shown.wizard->stampData(), stored) << "the stored stamp was not kept";
    EXPECT_FALSE(shown.wizard->isEdited());
    // The name is changed on another step, so that the stamp step is really left and shown again.
    shown.goTo(2);
    shown.wizard->setFirstName(QString::fromUtf8("Inés"));
    shown.goTo(OnboardingViewModel::stampStep);
    ASSERT_TRUE(test::waitUntil([&] { return shown.wizard->stampData() != stored; })) << "the stamp kept the old name";
    // The expected stamp is built from the model's full name, because only the first name was set
    // here.
    EXPECT_EQ(shown.wizard->stampData(), sealFor(shown.wizard->doctorName()));
    // Shows that the name compared above is the new one. Two stamps that agreed on a wrong name
    // would not be noticed otherwise.
    EXPECT_TRUE(shown.wizard->doctorName().contains(QString::fromUtf8("Inés")));
}

// A picture of many megabytes, quick to write and slow enough to read that it is read in the background.
QString noisyPicture(const QTemporaryDir &folder)
{
    // Noise hardly compresses, so the file stays near its raw size: 1400 x 1400 pixels of three
    // bytes are 5.88 million bytes.
    QImage noise(1400, 1400, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(noise.scanLine(y));
        // A linear congruential generator: each pixel is computed from the one before, and the
        // unsigned product wraps at 32 bits by design. From seed 7 the first value is 7 * 1664525
        // + 1013904223 = 1025555898. The fixed seed gives the same picture on each run.
        for (int x = 0; x < noise.width(); ++x)
            line[x] = (seed = seed * 1664525u + 1013904223u);
    }
    const QString path = folder.filePath(QStringLiteral("sello.png"));
    // An empty path says that the picture could not be written, and the caller checks for that.
    // The file lives only as long as the folder passed in.
    return noise.save(path, "PNG") ? path : QString();
}

// A picture picked for the stamp is still being read when the doctor moves on: the settings' Done
// and the wizard's Continue wait for it, and then keep it, where they used to keep the stamp it
// replaces and drop the picture without a word.
TEST(StampUpload, APictureStillBeingReadIsWaitedForAndKept)
{
    // Declared outside both blocks because each of them reads the picture, and the folder deletes
    // it when it goes out of scope.
    QTemporaryDir folder;
    const QString picture = noisyPicture(folder);
    ASSERT_FALSE(picture.isEmpty());
    {
        ProfileSettingsScreen screen;
        auto &[harness, catcher, repository, factory, view] = screen;
        ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
        auto *form = view->rootObject()->property("form").value<ProfileFormModel *>();
        ASSERT_TRUE(test::waitUntil([&] { return form->isLoaded(); }));
        QObject *stampSheet = child(view, "stampSheet");
        QMetaObject::invokeMethod(stampSheet, "open");
        StampEditorModel *editor = nullptr;
        // The editor is found by its type and has no name to look for. Opening the sheet may be
        // what creates it, so both conditions are polled together.
        ASSERT_TRUE(test::waitUntil([&] {
            editor = stampSheet->findChild<StampEditorModel *>();
            return isOpen(stampSheet) && editor;
        }));
        QObject *done = child(view, "stampDone");
        const QByteArray before = form->stampData();

        // Nothing waits between this call and the next three checks, which need the read still
        // under way. A wait added among them could let it finish and make them fail.
        editor->importStamp(QUrl::fromLocalFile(picture));
        EXPECT_FALSE(done->property("enabled").toBool()) << "Done offered while the picture is read";
        // Calls the sheet's own method, past the disabled button, so this tests that the sheet
        // itself refuses while a picture is being read.
        QMetaObject::invokeMethod(stampSheet, "done"); // Return
        EXPECT_TRUE(isOpen(stampSheet)) << "the sheet closed on the picture being read";
        ASSERT_TRUE(test::waitUntil([&] { return !editor->importing(); }));
        // Reading can also end in an error. This makes sure that the picture was taken, and
        // otherwise shows the editor's message.
        ASSERT_TRUE(editor->usingCustom()) << editor->errorText().toStdString();
        EXPECT_TRUE(done->property("enabled").toBool());
        const QByteArray uploaded = editor->stampData();
        QMetaObject::invokeMethod(stampSheet, "done");
        EXPECT_EQ(form->stampData(), uploaded);
        // Together with the line above this shows that the picture replaced the old stamp: if the
        // editor had still held the old one, the first comparison alone would pass.
        EXPECT_NE(form->stampData(), before);
        EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
    }
    {
        ShownWizard shown(OnboardingViewModel::stampStep);
        ASSERT_NE(shown.view, nullptr);
        auto *editor = shown.view->rootObject()->findChild<StampEditorModel *>();
        ASSERT_NE(editor, nullptr);
        QObject *next = child(shown.view, "nextButton");
        QObject *back = child(shown.view, "backButton");

        editor->importStamp(QUrl::fromLocalFile(picture));
        EXPECT_FALSE(next->property("enabled").toBool()) << "Continue offered while the picture is read";
        EXPECT_FALSE(back->property("enabled").toBool()) << "Back offered while the picture is read";
        // As with the sheet, this goes past the disabled button and tests the guard inside the
        // wizard's own method.
        QMetaObject::invokeMethod(shown.view->rootObject(), "advance"); // Return
        EXPECT_EQ(shown.wizard->step(), OnboardingViewModel::stampStep) << "the step was left with the picture unread";
        ASSERT_TRUE(test::waitUntil([&] { return !editor->importing(); }));
        ASSERT_TRUE(editor->usingCustom()) << editor->errorText().toStdString();
        EXPECT_TRUE(next->property("enabled").toBool());
        // Compared before moving on: in the wizard the picture is in the model once it is read,
        // whereas the settings' form takes it over with "done".
        EXPECT_EQ(shown.wizard->stampData(), editor->stampData());
        QMetaObject::invokeMethod(shown.view->rootObject(), "advance");
        EXPECT_EQ(shown.wizard->step(), OnboardingViewModel::stampStep + 1);
    }
}

// Shows the stamp editor's date line and checks every drop-down in the window: on the wizard's
// glass a light tint with white text, elsewhere the theme's control fill; answers how many there were.
int expectDropDownsInTheme(QQuickWindow *window, bool onGlass)
{
    int found = 0;
    for (QQuickItem *item : itemsUnder(window->contentItem())) {
        // The loop already visits every item, so each item is asked only for its direct children.
        // A deep search would find the same editor again from each of its ancestors.
        for (StampEditorModel *editor : item->findChildren<StampEditorModel *>(Qt::FindDirectChildrenOnly))
            editor->setIncludeDate(true);
    }
    // The date line, with its drop-down, shows.
    test::waitUntil([&] {
        const QList<QQuickItem *> items = itemsUnder(window->contentItem());
        return std::any_of(items.begin(), items.end(),
                           [](const QQuickItem *item) { return item->inherits("QQuickComboBox") && item->isVisible(); });
    });
    // Listed afresh, because showing the date line may have added items since the first loop.
    for (QQuickItem *item : itemsUnder(window->contentItem())) {
        if (!item->inherits("QQuickComboBox") || !item->isVisible())
            continue;
        ++found;
        const auto *box = item->property("background").value<QQuickItem *>();
        const auto *text = item->property("contentItem").value<QQuickItem *>();
        if (!box || !text) {
            ADD_FAILURE() << "a drop-down without its box or text";
            continue;
        }
        const QColor fill = box->property("color").value<QColor>();
        const QColor ink = text->property("color").value<QColor>();
        if (onGlass) {
            // The glass has to show through, so a white fill at an alpha of 0.2 passes and an
            // opaque one does not.
            EXPECT_LT(fill.alphaF(), 0.5) << "an opaque box on the glass: " << fill.name().toStdString();
            EXPECT_EQ(ink, QColor(Qt::white));
        } else {
            // Compares lightness only, on a scale of 0 to 255. With a control fill of 250, a box
            // of 230 is off by 20 and passes, and one of 215 is off by 35 and fails.
            EXPECT_LT(std::abs(fill.lightness() - Theme::instance()->controlBackground().lightness()), 30)
                << "box " << fill.name().toStdString() << " off the theme";
            EXPECT_GT(std::abs(ink.lightness() - fill.lightness()), 70) << "text hard to read";
        }
    }
    return found;
}

class StampDateFormatScreen : public ::testing::TestWithParam<SettingsShot>
{
};

// The stamp's date format list, in the settings sheet and on the wizard's stamp step: closed in the
// theme's colours, then opened for the screenshot.
TEST_P(StampDateFormatScreen, TheDropDownFollowsTheScheme)
{
    const SettingsShot shot = GetParam();
    const QString suffix = schemeName(shot.appearance) + u'-' + QString::fromLatin1(shot.language);
    // Leaves the list open on purpose, because the screenshot that follows is meant to show it.
    const auto openTheList = [](QQuickWindow *window) {
        for (QQuickItem *item : itemsUnder(window->contentItem())) {
            if (item->inherits("QQuickComboBox") && item->isVisible()) {
                QObject *list = item->property("popup").value<QObject *>();
                QMetaObject::invokeMethod(list, "open");
                EXPECT_TRUE(test::waitUntil([&] { return isOpen(list); }));
                // Every row readable on what lies behind it, the current one included.
                const QColor listFill = list->property("background").value<QQuickItem *>()->property("color").value<QColor>();
                int rows = 0;
                for (QQuickItem *row : itemsUnder(list->property("contentItem").value<QQuickItem *>())) {
                    if (!row->inherits("QQuickItemDelegate") || !row->isVisible())
                        continue;
                    ++rows;
                    const auto *rowBox = row->property("background").value<QQuickItem *>();
                    // A row is judged against what is really behind its text: its own box if that
                    // is visible, as a highlighted row may have, and the list's fill otherwise.
                    const QColor fill = rowBox && rowBox->isVisible() ? rowBox->property("color").value<QColor>() : listFill;
                    const QColor ink = row->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>();
                    EXPECT_GT(std::abs(ink.lightness() - fill.lightness()), 70)
                        << row->property("text").toString().toStdString() << ": " << ink.name().toStdString() << " on "
                        << fill.name().toStdString();
                }
                // Also guards the loop above, which would check nothing if no row had been
                // created.
                EXPECT_EQ(rows, 3) << "the three date formats";
            }
        }
    };
    {
        // In a block of its own, so that the settings window is closed before the wizard is built.
        ProfileSettingsScreen screen(QString::fromLatin1(shot.language), shot.appearance);
        auto &[harness, catcher, repository, factory, view] = screen;
        ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
        QObject *stampSheet = child(view, "stampSheet");
        ASSERT_NE(stampSheet, nullptr);
        QMetaObject::invokeMethod(stampSheet, "open");
        ASSERT_TRUE(test::waitUntil([&] { return isOpen(stampSheet); }));
        EXPECT_EQ(expectDropDownsInTheme(view, false), 1);
        openTheList(view);
        saveScreenshotWithoutWarnings(harness, catcher, QStringLiteral("stamp-date-format-settings-") + suffix);
    }
    ShownWizard shown(OnboardingViewModel::stampStep, true, shot.language, shot.appearance);
    ASSERT_NE(shown.view, nullptr);
    // Created once the page is up, so it catches what the date line and the opened list give, not
    // what building the wizard gave.
    test::QmlWarningCatcher catcher(&shown.harness.engine());
    EXPECT_EQ(expectDropDownsInTheme(shown.view, true), 1);
    openTheList(shown.view);
    saveScreenshotWithoutWarnings(shown.harness, catcher, QStringLiteral("stamp-date-format-wizard-") + suffix);
}

INSTANTIATE_TEST_SUITE_P(Schemes, StampDateFormatScreen,
                         ::testing::Values(SettingsShot{"en", Theme::Light}, SettingsShot{"es", Theme::Dark}),
                         [](const auto &info) {
                             return std::string(info.param.language)
                                 + (info.param.appearance == Theme::Dark ? "_dark" : "_light");
                         });

class StampSheetScreen : public ::testing::TestWithParam<SettingsShot>
{
};

// The stamp sheet keeps to its fixed size with the date shown: every control inside its margins and
// Done within reach, in either language.
TEST_P(StampSheetScreen, EverythingFitsInsideTheSheet)
{
    const SettingsShot shot = GetParam();
    ProfileSettingsScreen screen(QString::fromLatin1(shot.language), shot.appearance);
    auto &[harness, catcher, repository, factory, view] = screen;
    ASSERT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
    QObject *stampSheet = child(view, "stampSheet");
    ASSERT_NE(stampSheet, nullptr);
    QMetaObject::invokeMethod(stampSheet, "open");
    ASSERT_TRUE(test::waitUntil([&] { return isOpen(stampSheet); }));
    auto *content = stampSheet->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(content, nullptr);
    // The content item lies inside the sheet's padding, so its rectangle is the area within the
    // margins. Half a pixel on each side allows for rounding: 20 to 420 becomes 19.5 to 420.5.
    const QRectF inside = content->mapRectToScene(QRectF(0, 0, content->width(), content->height())).adjusted(-0.5, -0.5, 0.5, 0.5);
    int checked = 0;
    for (QQuickItem *item : itemsUnder(content)) {
        if (!item->isVisible() || item->width() <= 0 || item->height() <= 0)
            continue;
        const QString text = item->property("text").toString();
        // Only items with a text and controls are checked. Bare layouts and decorative shapes say
        // nothing about what the doctor can read or reach.
        if (text.isEmpty() && !item->inherits("QQuickControl"))
            continue;
        ++checked;
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        EXPECT_TRUE(inside.contains(rect)) << item->metaObject()->className() << " '" << text.toStdString() << "' at "
                                           << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height()
                                           << " outside " << inside.width() << "x" << inside.height();
    }
    // A search that found hardly anything would pass the loop without a failure, so a least number
    // of checked items is required.
    EXPECT_GT(checked, 10);
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
}

// The language alone names a run, which works while each language appears once. A second English
// entry would need the scheme in its name, as GoogleTest does not accept duplicates.
INSTANTIATE_TEST_SUITE_P(Schemes, StampSheetScreen,
                         ::testing::Values(SettingsShot{"en", Theme::Light}, SettingsShot{"es", Theme::Dark}),
                         [](const auto &info) { return std::string(info.param.language); });

// A long clinic name is cut short inside its review row instead of running out of it.
TEST(OnboardingReviewStep, ALongValueStaysInsideItsRow)
{
    ShownWizard shown(0);
    ASSERT_NE(shown.view, nullptr);
    const QString clinic = QString::fromUtf8("Centro Médico y Clínica de Especialidades Pediátricas Doctora Ana Lucía Gómez Peña");
    shown.wizard->setHealthProviderName(clinic);
    shown.goTo(OnboardingViewModel::reviewStep);
    auto *steps = child<QQuickItem>(shown.view, "stepLoader");
    ASSERT_NE(steps, nullptr);
    // The right edge of the step in scene coordinates, the common measure for texts that lie at
    // different depths of the item tree.
    const double right = steps->mapToScene(QPointF(steps->width(), 0)).x();
    bool found = false;
    for (QQuickItem *text : itemsUnder(steps)) {
        // A Text keeps its full string in "text" even when it is drawn shortened, so the row is
        // still found by the whole name.
        if (text->property("text").toString() != clinic)
            continue;
        found = true;
        // Two separate conditions: the item's box must end within the step, and the drawn text
        // must be no wider than that box. The half pixel allows for rounding.
        EXPECT_LE(text->mapToScene(QPointF(text->width(), 0)).x(), right + 0.5) << "runs out of its row";
        EXPECT_LE(text->property("contentWidth").toDouble(), text->width() + 0.5) << "drawn past its row";
    }
    // Without this the test would pass if the review step did not show the name at all.
    EXPECT_TRUE(found);
}

// Every step's emoji is drawn in colour: parts of it are light or of a colour other than the green
// behind it, where a font without colour glyphs draws a black outline only.
TEST(OnboardingSteps, EmojisAreDrawnInColour)
{
    ShownWizard shown(0);
    ASSERT_NE(shown.view, nullptr);
    int emojis = 0;
    for (int step = 0; step < shown.wizard->stepCount(); ++step) {
        shown.goTo(step);
        auto *steps = child<QQuickItem>(shown.view, "stepLoader");
        QQuickItem *emoji = nullptr;
        for (QQuickItem *item : itemsUnder(steps)) {
            const QString text = item->property("text").toString();
            // Picks out an emoji by its text. Those beyond the basic plane take two UTF-16 units
            // and may carry a modifier, hence up to four. The first unit is then a surrogate from
            // 0xD800 up, well above 0x2000, while Latin letters and digits are below it. If
            // several items match, the last one is used.
            if (item->isVisible() && !text.isEmpty() && text.size() <= 4 && text.at(0).unicode() >= 0x2000)
                emoji = item;
        }
        if (!emoji)
            continue;
        ++emojis;
        const QImage window = shown.harness.grab();
        // The grabbed image is in device pixels and the scene in logical ones. An image 1720 wide
        // from a view of 860 gives a ratio of 2, and the emoji's area is scaled by it before
        // cutting.
        const qreal ratio = qreal(window.width()) / shown.view->width();
        const QRectF area = emoji->mapRectToScene(QRectF(0, 0, emoji->width(), emoji->height()));
        const QImage glyph = window.copy(QRectF(area.topLeft() * ratio, area.size() * ratio).toRect());

        int coloured = 0;
        for (int y = 0; y < glyph.height(); ++y) {
            for (int x = 0; x < glyph.width(); ++x) {
                const QColor pixel(glyph.pixel(x, y));
                // Hues from 90 to 180 count as green, like the background. The saturation limit
                // comes first because a grey has no real hue: Qt gives it -1, which would
                // otherwise pass as less than 90.
                const bool notGreen = pixel.hslSaturation() > 100 && (pixel.hslHue() < 90 || pixel.hslHue() > 180);
                // A yellow of (255, 200, 0) has a lightness near 127 but a hue near 47, so it
                // counts by its colour. A black outline is neither light nor saturated and adds
                // nothing.
                coloured += pixel.lightness() > 150 || notGreen ? 1 : 0;
            }
        }
        // More than a twentieth of the area has to count: for a glyph of 60 x 60 pixels that is
        // more than 180 of 3600.
        EXPECT_GT(coloured, glyph.width() * glyph.height() / 20)
            << "step " << step << ": " << emoji->property("text").toString().toStdString() << " drawn without colour";
    }
    // Steps without an emoji are skipped above, so this total is what notices one that was not
    // found. It has to follow when a step gains or loses its emoji.
    EXPECT_EQ(emojis, 8);
}

// The drawing sheet opens blank each time and answers Escape and Return; the crop sheet answers
// Escape and offers "Use this signature" only once the upright picture is ready.
class OnboardingSignatureSheets : public ::testing::TestWithParam<SettingsShot>
{
};

TEST_P(OnboardingSignatureSheets, TakeTheKeyboardAndTheDrawingStartsBlank)
{
    const SettingsShot shot = GetParam();
    const QString suffix = schemeName(shot.appearance) + u'-' + QString::fromLatin1(shot.language);
    // Nothing is stored, so the wizard has no signature at first, and hasSignature() later tells
    // only of what is drawn here.
    ShownWizard shown(OnboardingViewModel::signatureStep, false, shot.language, shot.appearance);
    ASSERT_NE(shown.view, nullptr);
    QObject *drawSheet = child(shown.view, "drawSheet");
    ASSERT_NE(drawSheet, nullptr);
    auto *draw = child<QQuickItem>(shown.view, "drawSignatureButton");
    ASSERT_NE(draw, nullptr);
    // A real click in the middle of the button, so the button has to be visible and uncovered. The
    // result of the wait is returned for the caller to assert.
    const auto openDrawing = [&] {
        QTest::mouseClick(shown.view, Qt::LeftButton, {}, draw->mapToScene(QPointF(draw->width() / 2, draw->height() / 2)).toPoint());
        return test::waitUntil([&] { return isOpen(drawSheet); });
    };
    // Draws one zigzag with mouse events, in the pad's own coordinates. The height is 100 + x %
    // 40: x = 110 gives 130, x = 120 gives 100, and the last move at x = 300 gives 120, where the
    // button is released.
    const auto sign = [&] {
        auto *pad = drawSheet->findChild<QQuickItem *>(QStringLiteral("signaturePad"));
        const QPoint from = pad->mapToScene(QPointF(100, 100)).toPoint();
        QTest::mousePress(shown.view, Qt::LeftButton, {}, from);
        for (int x = 110; x <= 300; x += 10)
            QTest::mouseMove(shown.view, pad->mapToScene(QPointF(x, 100 + (x % 40))).toPoint());
        QTest::mouseRelease(shown.view, Qt::LeftButton, {}, pad->mapToScene(QPointF(300, 120)).toPoint());
        return pad;
    };

    ASSERT_TRUE(openDrawing());
    QQuickItem *pad = sign();
    // There must be strokes on the pad before Escape, or finding it blank on the next opening
    // would prove nothing.
    ASSERT_FALSE(pad->property("isEmpty").toBool());
    QTest::keyClick(shown.view, Qt::Key_Escape);
    // Waits for "visible" and not for "opened", which is already false while the sheet is still
    // closing. The button is clicked again next and must not be covered.
    ASSERT_TRUE(test::waitUntil([&] { return !drawSheet->property("visible").toBool(); })) << "Escape did nothing";
    EXPECT_FALSE(shown.wizard->hasSignature());

    ASSERT_TRUE(openDrawing());
    // The pad found at the first opening is used again, so the sheet has to keep the same item and
    // clear it.
    EXPECT_TRUE(pad->property("isEmpty").toBool()) << "the last drawing's strokes came back";
    sign();
    std::cout << "Screenshot: " << shown.harness.saveScreenshot(QStringLiteral("signature-draw-sheet-") + suffix).toStdString()
              << std::endl;
    QTest::keyClick(shown.view, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return shown.wizard->hasSignature(); })) << "Return did nothing";

    QObject *cropLoader = child(shown.view, "cropLoader");
    ASSERT_NE(cropLoader, nullptr);
    QTemporaryDir folder;
    QImage paper(600, 300, QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter ink(&paper);
    ink.setPen(QPen(Qt::black, 6));
    ink.drawLine(100, 200, 400, 120);
    ink.drawLine(150, 120, 300, 220);
    // The painter has to be done with the image before it is saved.
    ink.end();
    const QString picture = folder.filePath(QStringLiteral("signature.png"));
    ASSERT_TRUE(paper.save(picture, "PNG"));
    // The argument is passed as a QUrl, so the QML function has to declare its parameter as url.
    // One without a type takes a QVariant and would not be matched by this call.
    QMetaObject::invokeMethod(cropLoader, "show", Q_ARG(QUrl, QUrl::fromLocalFile(picture)));
    auto *use = cropLoader->findChild<QQuickItem *>(QStringLiteral("useCroppedSignature"));
    ASSERT_NE(use, nullptr);
    // Checked straight after the call with no wait between, while the picture is still being
    // prepared.
    EXPECT_FALSE(use->isEnabled()) << "offered before the upright picture is ready";
    ASSERT_TRUE(test::waitUntil([&] { return use->isEnabled(); }));
    std::cout << "Screenshot: " << shown.harness.saveScreenshot(QStringLiteral("signature-crop-sheet-") + suffix).toStdString()
              << std::endl;
    QTest::keyClick(shown.view, Qt::Key_Escape);
    // Once the loader is inactive it destroys what it loaded, so the button found above must not
    // be touched after this.
    EXPECT_TRUE(test::waitUntil([&] { return !cropLoader->property("active").toBool(); })) << "Escape did nothing";
}

INSTANTIATE_TEST_SUITE_P(Schemes, OnboardingSignatureSheets,
                         ::testing::Values(SettingsShot{"en", Theme::Light}, SettingsShot{"es", Theme::Dark}),
                         [](const auto &info) { return std::string(info.param.language); });
// The wizard opened from the settings takes the arrow keys.
TEST(ProviderProfileSettingsWizardSheet, TheArrowKeysStepThroughTheWizard)
{
    ProfileSettingsScreen screen;
    QQuickView *view = screen.view;
    ASSERT_NE(view, nullptr);
    QObject *sheet = view->rootObject()->findChild<QObject *>(QStringLiteral("wizardSheet"));
    ASSERT_NE(sheet, nullptr);
    QMetaObject::invokeMethod(sheet, "open");
    ASSERT_TRUE(test::waitUntil([&] { return sheet->property("opened").toBool(); }));
    auto *wizardItem = sheet->findChild<QQuickItem *>(QStringLiteral("onboardingWizard"));
    ASSERT_NE(wizardItem, nullptr);
    auto *wizard = wizardItem->property("viewModel").value<OnboardingViewModel *>();
    ASSERT_NE(wizard, nullptr);
    // Two steps forward and one back end on step 1, which tells a real step back from a jump to
    // the start. The keys go to the window only after the sheet has opened, when the wizard can
    // have the focus.
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(wizard->step(), 2);
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(wizard->step(), 1);
}

} // namespace
} // namespace mivra
