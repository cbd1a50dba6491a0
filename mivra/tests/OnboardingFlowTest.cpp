// A fresh install as a doctor meets it: the real windows offscreen, the wizard driven by pointer
// and keyboard through every step, Finish, and the main window; the next start skips onboarding.
#include "Container/MivraContainer.h"
#include "Database/AppDatabaseProvider.h"
#include "Onboarding/OnboardingViewModel.h"
#include "Profile/ProfileFormModel.h"
#include "Repositories/ProviderProfileRepositorySQLite.h"
#include "Shell/AppDefaults.h"
#include "Shell/AppWindows.h"
#include "Shell/LaunchServices.h"
#include "Shell/LaunchTasks.h"
#include "Shell/QuitController.h"
#include "Waiting.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// A statically linked QML plugin has to be imported by name, or its types are not available to the
// engine.
Q_IMPORT_QML_PLUGIN(Mivra_ShellPlugin)

namespace mivra {
namespace {

// Gives each test a database in a temporary folder and what the windows need to open on it. The
// helpers find items by object name and act on them through window events, as a user would.
class OnboardingFlowTest : public ::testing::Test
{
protected:
    // The order of the members matters: the database path comes from the folder, and the quit
    // controller and launch tasks are built from the container and services above them.
    QTemporaryDir folder;
    std::shared_ptr<AppDatabaseProvider> provider =
        std::make_shared<AppDatabaseProvider>(folder.filePath(QStringLiteral("mivra.sqlite")), false);
    MivraContainer container;
    LaunchServices services;
    QuitController quit{services};
    LaunchTasks tasks{container, services, false};

    void SetUp() override
    {
        // Makes the container hand out the temporary database. This has to happen before any
        // window is opened.
        container.databaseProvider().replace([provider = provider] { return provider; });
        // The settings outlast a test, so a flag left by an earlier one would make this start look
        // like a second one.
        QSettings().remove(QString::fromLatin1(AppDefaults::onboardingCompleted));
    }

    static bool onboardingCompleted()
    {
        QSettings settings;
        return AppDefaults(settings).boolValue(QString::fromLatin1(AppDefaults::onboardingCompleted));
    }

    std::unique_ptr<AppWindows> openWindows(bool showOnboarding)
    {
        auto windows = std::make_unique<AppWindows>(
            container, services, quit, tasks,
            AppWindows::Launch{showOnboarding, LaunchSyncDecision::localOnly(), std::nullopt, false});
        // An EXPECT and not an ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(windows->open());
        return windows;
    }

    // The visible items of that name in the window's item tree, popups included.
    static QList<QQuickItem *> itemsNamed(QQuickItem *item, const QString &name)
    {
        QList<QQuickItem *> found;
        if (item->objectName() == name && item->isVisible())
            found.append(item);
        // Children are searched after their parent, in order, so the result runs from the
        // outermost and earliest item to the latest.
        for (QQuickItem *child : item->childItems())
            found += itemsNamed(child, name);
        return found;
    }

    static QQuickItem *itemNamed(QQuickWindow *window, const QString &name)
    {
        // Starts at the content item's parent if it has one, because popups live in an overlay
        // beside the content and not inside it.
        const QList<QQuickItem *> found = itemsNamed(window->contentItem()->parentItem()
                                                         ? window->contentItem()->parentItem()
                                                         : window->contentItem(),
                                                     name);
        // Takes the last match, so an item in a popup wins over one of the same name in the page
        // beneath.
        return found.isEmpty() ? nullptr : found.last();
    }

    static QQuickWindow *visibleWindowWith(const char *objectName)
    {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            auto *quick = qobject_cast<QQuickWindow *>(window);
            if (quick && quick->isVisible() && itemNamed(quick, QString::fromLatin1(objectName)))
                return quick;
        }
        return nullptr;
    }

    static QQuickWindow *visibleMainWindow()
    {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            auto *quick = qobject_cast<QQuickWindow *>(window);
            // The class name of a QML type carries a generated suffix, so only its beginning can
            // be compared.
            if (quick && quick->isVisible() && QString::fromLatin1(quick->metaObject()->className()).startsWith(u"MainWindow"))
                return quick;
        }
        return nullptr;
    }

    static QPoint centre(QQuickItem *item)
    {
        // Scene coordinates are the window's own, which is what the mouse events expect.
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    // Clicks the visible item of that name in the window.
    static void click(QQuickWindow *window, const QString &name)
    {
        QQuickItem *item = nullptr;
        ASSERT_TRUE(test::waitUntil([&] {
            item = itemNamed(window, name);
            // An item that has not been laid out yet has no width, and its centre would be its
            // corner, so the click waits for a size.
            return item != nullptr && item->width() > 0;
        })) << qPrintable(name);
        QTest::mouseClick(window, Qt::LeftButton, {}, centre(item));
        QCoreApplication::processEvents();
    }

    static void type(QQuickWindow *window, const QString &field, const QString &text)
    {
        // The click gives the field the focus; the key events go to the window, which passes them
        // to the focused item.
        click(window, field);
        for (const QChar character : text) { // accented letters too, as a keyboard layout sends them
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QGuiApplication::sendEvent(window, &press);
            QGuiApplication::sendEvent(window, &release);
        }
    }
};

TEST_F(OnboardingFlowTest, AFreshInstallGoesThroughEveryStepIntoTheMainWindowAndStaysThere)
{
    auto windows = openWindows(true);
    QQuickWindow *window = visibleWindowWith("onboardingWizard");
    ASSERT_NE(window, nullptr);
    QQuickItem *wizard = itemNamed(window, QStringLiteral("onboardingWizard"));
    auto *model = wizard->property("viewModel").value<OnboardingViewModel *>();
    ASSERT_NE(model, nullptr);
    // The wizard loads any stored profile first, and typing before that could be overwritten.
    ASSERT_TRUE(test::waitUntil([&] { return model->isLoaded(); }));
    // Steps count from 0, so the first click leads to step 1. Waiting for the step keeps the next
    // click from landing on the old page.
    const auto next = [&](int expectedStep) {
        click(window, QStringLiteral("nextButton"));
        ASSERT_TRUE(test::waitUntil([&] { return model->step() == expectedStep; })) << expectedStep;
    };

    next(1);
    next(2);
    // The title becomes part of the stored name: with the fields below it ends up as "Dra. Ana
    // Gómez Peña".
    click(window, QStringLiteral("honorific_Dra."));
    type(window, QStringLiteral("firstNameField"), QStringLiteral("Ana"));
    type(window, QStringLiteral("lastNameField"), QStringLiteral("Gómez Peña"));
    // The arrows move the caret while a name is edited, and the step while none is.
    QTest::keyClick(window, Qt::Key_Left);
    // The last name field still has the focus, so the arrow key belongs to it and the wizard stays
    // on its step.
    EXPECT_EQ(model->step(), 2);
    next(3);
    type(window, QStringLiteral("specialtyField"), QStringLiteral("Pediatría"));
    next(4);
    type(window, QStringLiteral("idNumberField"), QStringLiteral("001-1234567-8"));
    type(window, QStringLiteral("licenseField"), QStringLiteral("Exq. 4471"));
    next(5);
    type(window, QStringLiteral("clinicField"), QStringLiteral("Centro Médico Real"));
    type(window, QStringLiteral("rncField"), QStringLiteral("1-31-00000-1"));
    type(window, QStringLiteral("phoneField"), QStringLiteral("809-555-0100"));
    next(6);

    click(window, QStringLiteral("drawSignatureButton"));
    QQuickItem *pad = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        pad = itemNamed(window, QStringLiteral("signaturePad")); // in the window's overlay
        return pad != nullptr;
    }));
    const QPointF origin = pad->mapToScene(QPointF(40, 120));
    QTest::mousePress(window, Qt::LeftButton, {}, origin.toPoint());
    // Draws a zigzag to the right in steps of 15 pixels, with heights of -6, 6, 18 and -18 around
    // the start, over and over. A press and release alone would leave no stroke.
    for (int i = 1; i <= 20; ++i)
        QTest::mouseMove(window, (origin + QPointF(i * 15, (i % 4) * 12 - 18)).toPoint());
    QTest::mouseRelease(window, Qt::LeftButton, {}, (origin + QPointF(300, 0)).toPoint());
    click(window, QStringLiteral("useDrawnSignature"));
    // The drawing is turned into an image before the model has it, so the next step waits for
    // that.
    ASSERT_TRUE(test::waitUntil([&] { return model->hasSignature(); }));

    next(7); // the stamp editor makes a stamp from the details typed so far
    ASSERT_TRUE(test::waitUntil([&] { return !model->stampData().isEmpty(); }));
    next(8);
    // The list is long: the search brings each insurer into view.
    type(window, QStringLiteral("insurerSearchField"), QStringLiteral("senasa"));
    click(window, QStringLiteral("insurer_senasa"));
    // Focuses the field, selects its text and deletes it. Otherwise the next search would be added
    // to "senasa" and match nothing.
    click(window, QStringLiteral("insurerSearchField"));
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Backspace);
    // The capitals and the surrounding spaces are deliberate: the search has to find the insurer
    // despite both.
    type(window, QStringLiteral("insurerSearchField"), QStringLiteral(" HUMANO "));
    click(window, QStringLiteral("insurer_humano"));
    // Both count, although the second search had hidden the first insurer from the list.
    EXPECT_EQ(model->acceptedCount(), 2);
    next(9);
    type(window, QStringLiteral("code_senasa"), QStringLiteral("S-1029"));
    next(10);
    next(11);
    next(12);
    next(13);
    // Clicked directly and not through next(), because after the last step there is no further
    // number to wait for.
    click(window, QStringLiteral("nextButton")); // Finish

    QQuickWindow *mainWindow = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        mainWindow = visibleMainWindow();
        // Both have to hold: the main window is up and the wizard is gone, whichever happens
        // first.
        return mainWindow != nullptr && !visibleWindowWith("onboardingWizard");
    }));
    EXPECT_TRUE(onboardingCompleted());

    // Reads the row with a repository of its own, so the checks see what was stored and not what
    // the wizard holds. The pool belongs to the provider, hence the deleter that does nothing.
    const std::optional<ProviderProfile> stored = ProviderProfileRepositorySQLite(
        std::shared_ptr<DatabasePool>(&provider->dbPool(), [](DatabasePool *) {})).fetch();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->doctorName, QString::fromUtf8("Dra. Ana Gómez Peña"));
    EXPECT_EQ(stored->specialty, QString::fromUtf8("Pediatría"));
    EXPECT_EQ(stored->identificationNumber, QStringLiteral("001-1234567-8"));
    EXPECT_EQ(stored->medicalLicenseNumber, QStringLiteral("Exq. 4471"));
    EXPECT_EQ(stored->healthProviderName, QString::fromUtf8("Centro Médico Real"));
    EXPECT_EQ(stored->taxRegistryId, QStringLiteral("1-31-00000-1"));
    EXPECT_EQ(stored->clinicPhone, QStringLiteral("809-555-0100"));
    // A PNG file begins with the byte 0x89 and the letters PNG, so this tells a real image from
    // arbitrary bytes.
    EXPECT_TRUE(stored->signatureImageData && stored->signatureImageData->startsWith("\x89PNG"));
    EXPECT_TRUE(stored->stampImageData && stored->stampImageData->startsWith("\x89PNG"));
    // SENASA was chosen first but comes second here, so the stored order is not the order of the
    // clicks.
    EXPECT_EQ(stored->acceptedInsurers, (QList<Insurer>{Insurer::humano, Insurer::senasa}));
    EXPECT_EQ(stored->insurerDoctorCodes.value(Insurer::senasa), QStringLiteral("S-1029"));
    EXPECT_TRUE(stored->isComplete());

    // The next start reads the flag and opens the main window directly.
    windows.reset();
    QCoreApplication::processEvents();
    auto nextStart = openWindows(!onboardingCompleted());
    EXPECT_NE(visibleMainWindow(), nullptr);
    EXPECT_EQ(visibleWindowWith("onboardingWizard"), nullptr);
}

TEST_F(OnboardingFlowTest, ClosingTheFirstRunWindowKeepsWhatWasTypedForTheNextStart)
{
    auto windows = openWindows(true);
    QQuickWindow *window = visibleWindowWith("onboardingWizard");
    ASSERT_NE(window, nullptr);
    auto *model = itemNamed(window, QStringLiteral("onboardingWizard"))->property("viewModel").value<OnboardingViewModel *>();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return model->isLoaded(); }));
    // Goes on to the specialty step with the earlier fields left empty, which the wizard allows.
    for (int step = 1; step <= 3; ++step) {
        click(window, QStringLiteral("nextButton"));
        ASSERT_TRUE(test::waitUntil([&] { return model->step() == step; }));
    }
    type(window, QStringLiteral("specialtyField"), QStringLiteral("Pediatría"));
    ASSERT_EQ(model->specialty(), QString::fromUtf8("Pediatría"));

    window->close(); // the window's close button: the application quits
    // Closing starts the saving in the background, so the row can be read only after the writes
    // are done.
    waitForProfileWrites();
    // Leaving early must not count as finishing, so the next start shows the wizard again.
    EXPECT_FALSE(onboardingCompleted());
    const std::optional<ProviderProfile> stored = ProviderProfileRepositorySQLite(
        std::shared_ptr<DatabasePool>(&provider->dbPool(), [](DatabasePool *) {})).fetch();
    ASSERT_TRUE(stored) << "what was typed is gone";
    EXPECT_EQ(stored->specialty, QString::fromUtf8("Pediatría"));
}

} // namespace
} // namespace mivra
