/*
 * Shows the settings page in a QQuickView over fake services and checks how it reacts to clicks,
 * keys and changes in the state behind it, saving screenshots along the way. SetUp() stores a
 * profile and builds the page's services as lambdas that read and write the fixture's fields; a
 * test sets those fields, calls show(), which loads the page and waits until its data is in, then
 * acts and reads the fields back. Work that a test must catch halfway, such as an import, a setup
 * or a sync attempt, is held by its fake until the test lets it go. TearDown() releases what is
 * held before it destroys the page. The tests fall into three suites, so that the screenshot tests
 * run per scheme and language while the navigation and translation tests run once.
 */
#include "BuildPaths.h"
#include "AITools/InvoiceAccountStore.h"
#include "Archive/ArchiveExportViewModel.h"
#include "InvoiceReading/InvoiceAccountState.h"
#include "Onboarding/OnboardingFactory.h"
#include "Onboarding/OnboardingViewModel.h"
#include "Profile/ProfileFormModel.h"
#include "Settings/ImportProgress.h"
#include "Settings/SettingsCoordinator.h"
#include "Settings/SettingsPageModel.h"
#include "Settings/SettingsScreens.h"
#include "Sync/Engine/SyncError.h"
#include "SyncStatus/SyncStatus.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"
#include "UIKit/ModalDialogs.h"

#include "FakeProfileRepository.h"
#include "Waiting.h"

#include <QFile>
#include <QJSValue>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimeZone>
#include <QTest>
#include <QThread>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <map>

// Plugins of statically linked QML modules have to be named like this in the program, or the
// linker can drop them and the page's imports fail when it loads.
Q_IMPORT_QML_PLUGIN(Mivra_ProfilePlugin)
Q_IMPORT_QML_PLUGIN(Mivra_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_ArchivePlugin)

namespace mivra {
namespace {

using Engine = ConnectedInvoiceEngine;
using Failure = InsuranceExtractionError::Case;
const QUrl pageUrl(QStringLiteral("qrc:/Mivra/Settings/SettingsPage.qml"));
// The names that the page's scrollTo() and initialSection take, in the order the screenshots walk
// them. They also end the object names the tests look for, such as "railRow:general" and
// "settingsSection:storage".
const QStringList sections{"profile", "signature", "insurance", "general", "iCloudSync", "backupRecovery", "storage"};

QString schemeName(Theme::Appearance appearance)
{
    return appearance == Theme::Dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// Consent and connection state are set through static functions and so outlive a fixture. Clearing
// them for each engine before and after a test keeps one test's consent or saved failure from
// showing up in the next; nullopt stands for no saved failure.
void clearAccounts()
{
    for (const Engine engine : allCases<Engine>()) {
        InvoiceAccountConsent::setGranted(false, engine);
        InvoiceAccountConnectionState::save(std::nullopt, engine);
    }
}

// The English texts the Spanish catalogue gives another text to (or has yet to translate).
QSet<QString> translatedSources()
{
    QFile file(test::inSource(QStringLiteral("resources/translations/mivra_es.ts")));
    // A function that returns a value cannot use ASSERT, so a file that does not open gives an
    // empty set. The caller asserts that a known text is in the set and stops there.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QSet<QString> sources;
    QXmlStreamReader xml(&file);
    // In a .ts file the source element comes before the translation of the same message, so the
    // source read last is the one the next translation belongs to.
    QString source;
    while (!xml.atEnd()) {
        // False here means that an end tag was reached, not that the file is over. Going on climbs
        // back out to the parent element, where the next message is found; atEnd() is what ends
        // the loop.
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // Obsolete and vanished entries belong to texts the program no longer has, so they say
            // nothing about what the page may show.
            const bool obsolete = xml.attributes().value(QLatin1String("type")).contains(QLatin1String("obsolete"))
                                  || xml.attributes().value(QLatin1String("type")).contains(QLatin1String("vanished"));
            const QString translation = xml.readElementText();
            // A text that reads the same in both languages is left out, since seeing it on the
            // Spanish page proves nothing. A message still to be translated has an empty
            // translation, which differs from its source, so it goes in and is reported if the
            // page shows it.
            if (!obsolete && translation != source)
                sources.insert(source);
        }
    }
    return sources;
}

// Walks the visual tree depth first and adds the texts and placeholders of the items below the
// given one, not of that item itself. Visibility is not looked at, so texts in hidden items are
// collected too.
void collectTexts(QQuickItem *item, QStringList &texts)
{
    for (QQuickItem *child : item->childItems()) {
        // An item without this property answers with an invalid variant, whose type is not
        // QString. The type check therefore skips both such items and those whose property of that
        // name holds something else.
        const QVariant text = child->property("text");
        if (text.metaType() == QMetaType::fromType<QString>() && !text.toString().isEmpty())
            texts << text.toString();
        const QVariant placeholder = child->property("placeholderText");
        if (placeholder.metaType() == QMetaType::fromType<QString>() && !placeholder.toString().isEmpty())
            texts << placeholder.toString();
        collectTexts(child, texts);
    }
}

// Returns the first match of a depth-first walk over the visual children, or null; the starting
// item itself is not compared and must not be null. Dialog and sheet objects are looked up with
// findChild() instead, and the buttons inside them from the window's content item, because they
// are not shown within the page's root object.
QQuickItem *findNamed(QQuickItem *item, const QString &name)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

// Clicks the middle of the item in scene coordinates: an item at (100, 40) of 80 by 20 is clicked
// at (140, 50). The window gives the click to whatever lies on top at that point, so the item has
// to be scrolled into view and uncovered. A null item fails the test, but the assertion returns
// from this helper alone and the caller runs on.
void click(QQuickView *view, QQuickItem *item)
{
    ASSERT_NE(item, nullptr);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(view, Qt::LeftButton, {}, centre.toPoint());
}

// The tools as the account cards' screenshots want them: fixed answers per engine, an install
// that fails for ChatGPT and waits (until cancelled) for Claude.
InvoiceAccountStore::Tools fakeTools(std::map<Engine, ConnectedInvoiceEngineStatus> answers)
{
    InvoiceAccountStore::Tools tools;
    // The answers are copied into the function, so a store keeps those that held when it was made.
    // Tests fill them in before show(); an engine without an entry counts as not installed.
    tools.status = [answers](Engine engine, const CLIRunCancellation &) {
        const auto found = answers.find(engine);
        return found == answers.end() ? ConnectedInvoiceEngineStatus::notInstalled : found->second;
    };
    tools.install = [](Engine engine, const CLIRunCancellation &cancellation) {
        if (engine == Engine::codex)
            throw InvoiceCLIInstallationError(InvoiceCLIInstallationError::Case::downloadFailed);
        // Looping until cancelled keeps the setup under way for as long as a test wants to look at
        // it. The end is an exception, so that a cancelled run is not taken for a finished
        // installation.
        while (!cancellation.isCancelled())
            QThread::msleep(10);
        throw CLIProcessError::cancelled();
    };
    tools.upgrade = [](Engine, const CLIRunCancellation &) {};
    tools.signIn = [](Engine, const CLIRunCancellation &) {};
    return tools;
}

// The parameter of the suites. The language decides which run of the program shows the test, the
// appearance picks the colour scheme, and both go into the names of the test and its screenshots.
struct Shot {
    const char *language;
    Theme::Appearance appearance;
};

// The settings page over a stored profile, fake app services and fake AI tools.
class SettingsScreen : public ::testing::TestWithParam<Shot>
{
protected:
    std::unique_ptr<test::ScreenHarness> harness;
    std::unique_ptr<test::QmlWarningCatcher> catcher;
    // Shared with the factory that SetUp() makes, so a test can look at the writes the page caused
    // and hold back its reads.
    std::shared_ptr<test::FakeProfileRepository> repository = std::make_shared<test::FakeProfileRepository>();
    std::unique_ptr<OnboardingFactory> profiles;
    std::unique_ptr<SettingsScreens> screens;
    // Read when the page has its store made, so a test sets them before show().
    std::map<Engine, ConnectedInvoiceEngineStatus> answers;
    QString language = QStringLiteral("system");
    QString appearance = QStringLiteral("system");
    // The languages the page asked to restart in, in order. Asking does not change the language
    // field.
    QStringList relaunches;
    int deleteRequests = 0;
    // The store made last, replaced when show() is called again. The fixture does not delete it,
    // and the pointer is of use just while the page it was made for is up.
    InvoiceAccountStore *store = nullptr;
    // Automatic backups: one made this morning, one the day before.
    QList<DatabaseBackupInfo> backups;
    // The file names of the backups whose download was asked for, in order.
    QStringList downloads;
    // The fake import waits, with 3 of 12 patients in, until it is released.
    std::atomic<bool> releaseImport = false;
    // How often an import reported that it had brought data in.
    int reloads = 0;
    // Sync: the status the section shows, the practice's mode and this run's decision.
    QTemporaryDir syncFolder;
    // Made by syncServices() during SetUp() and shared with the page, so a test can drive the
    // section by changing it, even before the page is first shown.
    std::shared_ptr<SyncStatus> syncStatus;
    // The lambdas read the mode and the decision when they are called. The starting pair, unset
    // and local only, is sync turned off; a test that wants sync on changes both before it shows
    // the page.
    SyncMode syncMode = SyncMode::unset();
    LaunchSyncDecision syncDecision = LaunchSyncDecision::localOnly();

    // Besides returning the services this replaces syncStatus, so it belongs in SetUp() and not in
    // a test: after a second call the fixture would drive a status the page does not listen to.
    SyncSettingsViewModel::Services syncServices()
    {
        // The diagnostics go to an ini file in this fixture's own temporary folder, so a test
        // neither reads nor alters the settings of the user or of another test.
        syncStatus = std::make_shared<SyncStatus>(
            SyncDiagnosticsStore(std::make_shared<QSettings>(syncFolder.filePath(QStringLiteral("sync.ini")), QSettings::IniFormat)),
            SyncDiagnosticLog{});
        SyncSettingsViewModel::Services sync;
        sync.status = syncStatus;
        sync.readSyncMode = [this] { return syncMode; };
        sync.launchDecision = [this] { return syncDecision; };
        sync.relaunch = [] { return true; };
        sync.countPatients = [] { return qint64(1234); };
        sync.countVisits = [] { return qint64(8765); };
        sync.loadServer = [] {
            SyncServerSettings server;
            server.address = QUrl(QStringLiteral("https://sync.centromedicoreal.do:6984"));
            server.user = QStringLiteral("dra.gomez");
            return server;
        };
        sync.hasStoredPassword = [] { return true; };
        sync.practiceWords = [] {
            return QStringLiteral("abandon ability able about above absent absorb abstract absurd abuse access accident").split(u' ');
        };
        // Showing the moment in UTC keeps the time in the screenshots the same whatever the time
        // zone of the machine: an attempt at 14:05 UTC reads 14:05 everywhere.
        sync.formatTime = [](const QDateTime &moment) { return QLocale().toString(moment.toUTC(), QLocale::ShortFormat); };
        return sync;
    }

    SettingsScreens::ArchiveServices archiveServices()
    {
        SettingsScreens::ArchiveServices archive;
        archive.exporting.currentCode = [] {
            return QStringLiteral("abandon ability able about above absent absorb abstract absurd abuse access accident").split(u' ');
        };
        // A new code is the same twelve words again, so asking for one changes nothing on the
        // sheet.
        archive.exporting.regenerateCode = archive.exporting.currentCode;
        archive.exporting.keyForCode = [](const QStringList &) { return QByteArray(32, 'k'); };
        archive.exporting.loadInventory = [] {
            ArchiveExportInventory inventory;
            inventory.patientCount = 120;
            inventory.visitAttachments = {40, 52'000'000};
            return inventory;
        };
        // Ends at once with an empty summary and writes no file.
        archive.exporting.performExport = [](const QString &, const ArchiveExportScope &, const QByteArray &,
                                             const ArchiveExportViewModel::Progress &) {
            return std::optional<ArchiveExportSummary>(ArchiveExportSummary{});
        };
        // The init capture copies the export services as they stand here, so they have to be
        // filled in above this line. A download then differs from an export in having no inventory
        // to load, and the name of the backup is noted for the test.
        archive.downloading = [this, code = archive.exporting](const DatabaseBackupInfo &backup) {
            ArchiveExportViewModel::Services download = code;
            download.loadInventory = {};
            downloads << backup.filename;
            return download;
        };
        archive.importing.isEncryptedArchive = [](const QString &) { return true; };
        // Whatever the code, the answer is a key of 32 bytes. That is why the import test gets by
        // with two words instead of twelve.
        archive.importing.keyForCode = [](const QString &) { return QByteArray(32, 'k'); };
        // Reports progress once, with the total before the number done, so that the page reads "3
        // of 12 patients". It then blocks until releaseImport is set. The test's thread has to go
        // on meanwhile to look at the page, which is why the flag is atomic. The stop token is
        // ignored: setting the flag is the one way out.
        archive.importing.importArchive = [this](const QString &, const QByteArray &,
                                                 const ArchiveImportViewModel::ProgressHandler &progress, std::stop_token) {
            progress({ArchiveImportProgress::Phase::importing, 12, 3});
            while (!releaseImport)
                QThread::msleep(10);
            ArchiveImportSummary summary;
            summary.patientsImported = 12;
            summary.providerProfile = ImportedProfileOutcome::keptCurrent;
            return summary;
        };
        archive.importing.imported = [this] { ++reloads; };
        // Returns the list in the order the test gave it; nothing is sorted here.
        archive.backups.listBackups = [this] { return backups; };
        archive.backups.failureStreak = [] { return qint64(0); };
        archive.backups.downloadFileName = [](const DatabaseBackupInfo &backup) { return backup.filename; };
        return archive;
    }

    // The order counts. Accounts are cleared before a store can read them, the catcher is made on
    // the harness's engine before a page loads so that it also hears warnings from loading, and
    // the profile is stored before the factory and the screens that lead to it are built.
    void SetUp() override
    {
        // The shared texts are looked up once per process: each process shows one language, as
        // the application does (CTest runs this program once in English, once in Spanish).
        const QString shown = qEnvironmentVariable("MIVRA_SCREEN_LANGUAGE", QStringLiteral("en"));
        // Skipping returns before the harness exists. GoogleTest then leaves out the test body but
        // still calls TearDown(), where resetting the null harness does nothing.
        if (shown != QLatin1String(GetParam().language))
            GTEST_SKIP() << "shown by the " << GetParam().language << " run";
        clearAccounts();
        harness = std::make_unique<test::ScreenHarness>(QString::fromLatin1(GetParam().language), GetParam().appearance);
        catcher = std::make_unique<test::QmlWarningCatcher>(&harness->engine());
        ProviderProfile profile = ProfileFormModel::blankProfile(QDateTime(QDate(2026, 3, 12), QTime(10, 30), Qt::UTC));
        profile.doctorName = QString::fromUtf8("Dra. Ana Lucía Gómez Peña");
        profile.specialty = QString::fromUtf8("Pediatría");
        profile.healthProviderName = QString::fromUtf8("Centro Médico Real");
        profile.acceptedInsurers = {Insurer::humano, Insurer::senasa};
        repository->store(profile);
        profiles = std::make_unique<OnboardingFactory>(repository);
        AppSettingsModel::Services services;
        services.language = [this] { return language; };
        services.relaunchInLanguage = [this](const QString &value) { relaunches << value; };
        services.appearance = [this] { return appearance; };
        services.setAppearance = [this](const QString &value) { appearance = value; };
        services.exportLogs = [] { return QString(); };
        services.requestDeleteAll = [this] { ++deleteRequests; };
        // The screens get a bare pointer to the factory, so it has to outlive them. It does,
        // because profiles is declared before screens and members are destroyed in reverse order.
        // The store is made inside the lambda, on demand, so that it sees the answers a test has
        // set since.
        screens = std::make_unique<SettingsScreens>(
            services,
            [this] {
                store = new InvoiceAccountStore(fakeTools(answers));
                return store;
            },
            profiles.get(), archiveServices());
        screens->setSyncServices(syncServices());
    }
    // The harness is declared first and would by itself be destroyed last, after the screens and
    // services its page uses. Hence the explicit reset here.
    void TearDown() override
    {
        // A test that stopped early at a failed assertion may leave the fake import blocked. It
        // does not look at its stop token, so without this it would loop for good.
        releaseImport = true;
        harness.reset(); // the page and its store go first
        clearAccounts();
    }

    // Loads the page and returns once the profile is in the form, the first account check is over
    // and the view has settled. Returns null if the page did not load, so callers assert on it
    // before going on. A second call shows the page anew, with a new store, and items found in the
    // earlier showing must not be used after it.
    QQuickView *show(const QString &initialSection = {}, QSize size = QSize(1100, 820))
    {
        QQuickView *view = harness->show(pageUrl, size,
                                         {{QStringLiteral("screens"), QVariant::fromValue(screens.get())},
                                          {QStringLiteral("initialSection"), initialSection}});
        if (!view)
            return nullptr;
        auto *form = view->rootObject()->property("form").value<ProfileFormModel *>();
        EXPECT_TRUE(test::waitUntil([&] { return form && form->isLoaded(); }));
        // Claude's check is the one waited for. A test that depends on the other engine's state
        // waits for that itself.
        EXPECT_TRUE(test::waitUntil([&] { return store && store->state(Engine::claude).status != InvoiceAccountStore::Status::checking; }));
        test::ScreenHarness::waitUntilSettled(*view);
        return view;
    }
    SettingsPageModel *page(QQuickView *view) const
    {
        return view->rootObject()->property("page").value<SettingsPageModel *>();
    }
    // invokeMethod() finds a method by name and argument types, so the QString and the bool have
    // to match the parameter types that the page's scrollTo declares.
    void scrollTo(QQuickView *view, const QString &section)
    {
        QMetaObject::invokeMethod(view->rootObject(), "scrollTo", Q_ARG(QString, section), Q_ARG(bool, false));
        test::ScreenHarness::waitUntilSettled(*view);
    }
    // For "storage" in the dark Spanish run this gives "settings-storage-dark-es". The test's name
    // is not part of it, so two tests that save under the same word would share one file name.
    QString shotName(const QString &what) const
    {
        return QStringLiteral("settings-%1-%2-%3")
            .arg(what, schemeName(GetParam().appearance), QString::fromLatin1(GetParam().language));
    }
    // An empty path means that no picture was written. The assertion then fails the test but
    // returns from this helper alone, and the test goes on.
    void save(const QString &what)
    {
        const QString path = harness->saveScreenshot(shotName(what));
        ASSERT_FALSE(path.isEmpty());
        std::cout << "Screenshot: " << path.toStdString() << std::endl;
    }
    // Covers what was caught since SetUp(), the loading of the page included, so tests call it
    // last.
    void expectNoWarnings() const
    {
        EXPECT_TRUE(catcher->warnings().isEmpty()) << catcher->warnings().join(u'\n').toStdString();
    }
};

// Every section, in both languages and schemes.
TEST_P(SettingsScreen, ShowsEverySectionWithoutAWarning)
{
    QQuickView *view = show();
    ASSERT_NE(view, nullptr) << catcher->warnings().join(u'\n').toStdString();
    for (const QString &section : sections) {
        scrollTo(view, section);
        save(section);
    }
    expectNoWarnings();
    // The profile that SetUp() stored is not among the saves, so a single entry here would come
    // from the page.
    EXPECT_TRUE(repository->saves().isEmpty()) << "showing the page wrote the profile";
}

// The cards in their states, the consent sheet in both forms and the upgrade alert.
TEST_P(SettingsScreen, ShowsTheAccountCardsInEachState)
{
    InvoiceAccountConsent::setGranted(true, Engine::claude);
    InvoiceAccountConsent::setGranted(true, Engine::codex);
    answers = {{Engine::claude, ConnectedInvoiceEngineStatus::connected},
               {Engine::codex, ConnectedInvoiceEngineStatus::upgradeAvailable}};
    QQuickView *view = show(QStringLiteral("insurance"));
    ASSERT_NE(view, nullptr);
    QQuickItem *cards = findNamed(view->rootObject(), QStringLiteral("claudeCard"));
    ASSERT_NE(cards, nullptr);
    const auto showCards = [&] {
        // The cards' top at the top of the column.
        auto *content = findNamed(view->rootObject(), QStringLiteral("settingsContent"));
        // Maps the card's top into the coordinates of the scrolled content and stops 140 short of
        // it: a card at 900 gives a contentY of 760 and appears 140 below the column's upper edge,
        // which leaves room for what stands above the cards.
        content->setProperty("contentY", cards->mapToItem(content->property("contentItem").value<QQuickItem *>(), QPointF()).y() - 140);
        test::ScreenHarness::waitUntilSettled(*view);
    };
    ASSERT_TRUE(test::waitUntil([&] { return store->state(Engine::codex).status == InvoiceAccountStore::Status::upgradeAvailable; }));
    showCards();
    save(QStringLiteral("accounts-connected-upgrade"));

    store->requestUpgrade(Engine::codex);
    save(QStringLiteral("accounts-upgrade-alert"));
    // The alert has to go before the next pictures, or it would cover the cards.
    store->setShowingUpgrade(false);

    // The tools still answer "connected" and "upgrade available". The states that follow come from
    // these saved failures, which refreshStates() picks up; a saved rate limit shows as the usage
    // limit.
    InvoiceAccountConnectionState::save(Failure::notSignedIn, Engine::claude);
    InvoiceAccountConnectionState::save(Failure::rateLimited, Engine::codex);
    store->refreshStates();
    ASSERT_TRUE(test::waitUntil([&] { return store->state(Engine::codex).status == InvoiceAccountStore::Status::usageLimit; }));
    save(QStringLiteral("accounts-signedout-limit"));

    store->requestConnection(Engine::codex);
    save(QStringLiteral("accounts-consent"));
    // Agreeing starts the setup, and the fake install for this engine throws, so the card ends as
    // failed. Waiting for that before starting Claude's setup gives one picture with a failed card
    // and a running one.
    click(view, findNamed(view->contentItem(), QStringLiteral("consentAgreeButton")));
    ASSERT_TRUE(test::waitUntil([&] { return store->state(Engine::codex).status == InvoiceAccountStore::Status::setupFailed; }));
    store->requestConnection(Engine::claude);
    store->agreeToConsent();
    test::ScreenHarness::waitUntilSettled(*view);
    // Can be checked without a wait: the fake install for Claude does not end until it is
    // cancelled, so the state cannot have moved on.
    EXPECT_EQ(store->state(Engine::claude).status, InvoiceAccountStore::Status::settingUp);
    QQuickItem *claudeCard = findNamed(view->rootObject(), QStringLiteral("claudeCard"));
    QQuickItem *progress = findNamed(claudeCard, QStringLiteral("cardProgress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible()) << "a setup shows that it is under way";
    EXPECT_GT(progress->width(), 0);
    save(QStringLiteral("accounts-settingup-failed"));

    // The privacy details use the consent sheet in its second form, so dismissing them has to
    // clear showingConsent as well.
    store->showPrivacyDetails();
    save(QStringLiteral("accounts-privacy"));
    click(view, findNamed(view->contentItem(), QStringLiteral("consentDismissButton")));
    EXPECT_FALSE(store->showingConsent());
    // Ends the loop in the fake install, which would otherwise still be running when the page is
    // destroyed.
    store->cancelConnection(Engine::claude);
    expectNoWarnings();
}

TEST_P(SettingsScreen, TheDangerZoneConfirmsBeforeHandingOverTheDeletion)
{
    QQuickView *view = show(QStringLiteral("storage"));
    ASSERT_NE(view, nullptr);
    auto *row = findNamed(view->rootObject(), QStringLiteral("deleteAllRow"));
    ASSERT_NE(row, nullptr);
    click(view, row->property("button").value<QQuickItem *>());
    save(QStringLiteral("delete-all-alert"));
    // With sync on the deletion reaches the doctor's other devices: the row and the alert say so.
    if (QLatin1String(GetParam().language) == QLatin1String("en")) {
        EXPECT_TRUE(row->property("subtitle").toString().contains(QStringLiteral("every synced device while sync is on")));
        QObject *alert = view->rootObject()->findChild<QObject *>(QStringLiteral("deleteAllAlert"));
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->property("message").toString().contains(
            QStringLiteral("While sync is on, the deletion also applies to the sync server and your other devices.")));
    }
    // The click on the row has opened the alert and no more. The request may go out with the
    // confirming button alone, and then once.
    EXPECT_EQ(deleteRequests, 0);
    click(view, findNamed(view->contentItem(), QStringLiteral("deleteAllConfirmButton")));
    EXPECT_EQ(deleteRequests, 1);
    expectNoWarnings();
}

// A running import covers the page until the import clears its progress.
TEST_P(SettingsScreen, ShowsARunningImportOverThePage)
{
    QQuickView *view = show();
    ASSERT_NE(view, nullptr);
    ImportProgress progress;
    SettingsCoordinator::shared()->setImportProgress(&progress);
    QQuickItem *phase = nullptr;
    // The overlay's items come into being after the progress is set, so the lookup is repeated
    // until it finds one.
    ASSERT_TRUE(test::waitUntil([&] { return (phase = findNamed(view->rootObject(), QStringLiteral("importPhase"))); }));
    // Looked up through the catalogue, so the check holds in both languages. It also shows that a
    // new ImportProgress starts in its decompressing phase.
    EXPECT_EQ(phase->property("text").toString(), QCoreApplication::translate("ImportProgressOverlay", "Decompressing archive…"));

    progress.setPhase(ImportProgress::Phase::importing);
    progress.setTotalPatients(12);
    progress.setCompletedPatients(3);
    QQuickItem *count = nullptr;
    // The count may already exist but be hidden until the total is known, so the wait is for it to
    // be visible and not merely found.
    ASSERT_TRUE(test::waitUntil([&] {
        count = findNamed(view->rootObject(), QStringLiteral("importCount"));
        return count && count->isVisible();
    }));
    if (QLatin1String(GetParam().language) == QLatin1String("en")) {
        EXPECT_EQ(count->property("text").toString(), QStringLiteral("3 of 12 patients"));
    }
    save(QStringLiteral("import-progress"));

    // The coordinator is shared by the whole process while progress is local to this test, so it
    // is taken back before it goes out of scope. The wait below asks for the overlay's items to be
    // gone, not just hidden.
    SettingsCoordinator::shared()->setImportProgress(nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return findNamed(view->rootObject(), QStringLiteral("importPhase")) == nullptr; }));
    expectNoWarnings();
}

// The archive row and the automatic backups: a download sheet per backup, one at a time, the
// export sheet, and a running import shown by the page's overlay until its result.
TEST_P(SettingsScreen, HostsTheArchiveRowAndTheAutomaticBackups)
{
    // Five past midnight in local time, stored as UTC. Two hours east of UTC that is 22:05 of the
    // day before, and the row must still say today, so the titles have to go by the local day.
    // Going back a day before the conversion keeps the local time at 00:05 across a clock change.
    const QDateTime morning(QDate::currentDate(), QTime(0, 5), QTimeZone::systemTimeZone());
    DatabaseBackupInfo today;
    today.date = morning.toUTC();
    today.filename = QStringLiteral("today.mivra");
    DatabaseBackupInfo yesterday;
    yesterday.date = morning.addDays(-1).toUTC();
    yesterday.filename = QStringLiteral("yesterday.mivra");
    // Newest first, which makes the newest backupRow0 and the one before it backupRow1.
    backups = {today, yesterday};
    QQuickView *view = show(QStringLiteral("backupRecovery"));
    ASSERT_NE(view, nullptr) << catcher->warnings().join(u'\n').toStdString();
    ASSERT_NE(findNamed(view->rootObject(), QStringLiteral("archiveRow")), nullptr);
    QQuickItem *newest = findNamed(view->rootObject(), QStringLiteral("backupRow0"));
    QQuickItem *older = findNamed(view->rootObject(), QStringLiteral("backupRow1"));
    ASSERT_TRUE(newest && older);
    EXPECT_EQ(newest->property("title").toString(), QCoreApplication::translate("Mivra", "Today's backup"));
    EXPECT_EQ(older->property("title").toString(), QCoreApplication::translate("Mivra", "Yesterday's backup"));
    EXPECT_FALSE(findNamed(view->rootObject(), QStringLiteral("noBackupsRow"))->isVisible());
    save(QStringLiteral("archive-row-backups"));

    QObject *sheet = view->rootObject()->findChild<QObject *>(QStringLiteral("archiveSheet"));
    ASSERT_NE(sheet, nullptr);
    click(view, older->property("button").value<QQuickItem *>());
    ASSERT_TRUE(test::waitUntil([&] { return sheet->property("opened").toBool(); })) << "the download sheet never opened";
    EXPECT_EQ(downloads, QStringList{QStringLiteral("yesterday.mivra")}) << "the clicked backup is downloaded";
    const QVariant sheetModel = sheet->property("sheetModel");
    // A model kept in a QML var property can reach C++ either wrapped in a QJSValue or as a plain
    // QObject pointer, so both forms are unpacked before the cast.
    auto *download = qobject_cast<ArchiveExportViewModel *>(sheetModel.canConvert<QJSValue>()
                                                                ? sheetModel.value<QJSValue>().toQObject()
                                                                : sheetModel.value<QObject *>());
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->defaultFileName(), QStringLiteral("yesterday.mivra")) << "named by the backup, not by today";
    EXPECT_TRUE(sheet->property("opened").toBool());
    EXPECT_FALSE(newest->property("button").value<QQuickItem *>()->isEnabled()) << "one download at a time";
    save(QStringLiteral("archive-backup-download"));
    QMetaObject::invokeMethod(sheet, "close");
    // One sheet serves both downloads and exports. The button coming back shows that the download
    // is over before the same sheet is opened for an export.
    EXPECT_TRUE(test::waitUntil([&] { return newest->property("button").value<QQuickItem *>()->isEnabled(); }));

    QMetaObject::invokeMethod(sheet, "openExport");
    EXPECT_TRUE(test::waitUntil([&] { return sheet->property("opened").toBool(); })) << "the export sheet never opened";
    save(QStringLiteral("archive-export-sheet"));
    QMetaObject::invokeMethod(sheet, "close");
    // A Qt Quick popup is no longer "opened" while its closing transition runs, but stays
    // "visible" to the end of it. Waiting for visible to go false makes sure that the sheet is out
    // of the way.
    EXPECT_TRUE(test::waitUntil([&] { return !sheet->property("visible").toBool(); }));

    auto *import = qobject_cast<ArchiveImportViewModel *>(
        findNamed(view->rootObject(), QStringLiteral("appSettingsView"))->property("archiveImport").value<QObject *>());
    ASSERT_NE(import, nullptr);
    // The fakes do not read the file, so a few bytes will do. close() writes them out, and the
    // file itself stays on disk until the object is destroyed at the end of the test.
    QTemporaryFile archive;
    ASSERT_TRUE(archive.open());
    archive.write("MVA1");
    archive.close();
    import->pickFile(archive.fileName());
    import->confirm();
    import->setCode(QStringLiteral("abandon ability"));
    import->startImport();
    // The import publishes its progress through the shared coordinator, the same way as the test
    // above sets it by hand, and the overlay follows from there. The fake import is now blocked at
    // 3 of 12.
    ASSERT_TRUE(test::waitUntil([&] { return SettingsCoordinator::shared()->importProgress() != nullptr; }));
    QQuickItem *count = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        count = findNamed(view->rootObject(), QStringLiteral("importCount"));
        return count && count->isVisible();
    })) << "the page's overlay follows the import";
    if (QLatin1String(GetParam().language) == QLatin1String("en")) {
        EXPECT_EQ(count->property("text").toString(), QStringLiteral("3 of 12 patients"));
    }
    save(QStringLiteral("archive-import-progress"));

    releaseImport = true;
    ASSERT_TRUE(test::waitUntil([&] { return import->state() == ArchiveImportViewModel::State::result; }));
    EXPECT_EQ(SettingsCoordinator::shared()->importProgress(), nullptr) << "the overlay goes with the import";
    // One finished import reports once that data came in.
    EXPECT_EQ(reloads, 1);
    save(QStringLiteral("archive-import-result"));
    import->dismiss();
    expectNoWarnings();
}

// The sync section off, syncing, up to date, failing and asking for the practice's 12 words.
TEST_P(SettingsScreen, ShowsTheSyncSectionInEachState)
{
    QQuickView *view = show(QStringLiteral("iCloudSync"));
    ASSERT_NE(view, nullptr) << catcher->warnings().join(u'\n').toStdString();
    save(QStringLiteral("sync-off"));
    // Turning sync on shows the 12 words the practice will sync with.
    auto *row = findNamed(view->rootObject(), QStringLiteral("syncRow"));
    ASSERT_NE(row, nullptr);
    click(view, row->property("button").value<QQuickItem *>());
    save(QStringLiteral("sync-turn-on"));
    QObject *confirm = view->rootObject()->findChild<QObject *>(QStringLiteral("enableSyncConfirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->property("detail").toString().contains(QStringLiteral("abandon ability able")));
    // Closed without agreeing, so sync is still off. The test turns it on by hand below, since the
    // fake relaunch does nothing but answer true.
    QMetaObject::invokeMethod(confirm, "close");

    syncMode = SyncMode::enabled();
    syncDecision = LaunchSyncDecision::synced(false);
    syncStatus->setLaunchState(SyncStatus::LaunchState::started());
    syncStatus->updateAccount({SyncAccountState::available, QStringLiteral("K")});
    // Shown again so that the page reads the changed mode and decision from the start; view now
    // stands for the new showing.
    view = show(QStringLiteral("iCloudSync"));
    ASSERT_NE(view, nullptr);
    const QDateTime finished(QDate(2026, 3, 12), QTime(14, 5), Qt::UTC);
    // Keeps the callback that ends the attempt's transfer. As long as it is not called the attempt
    // stays under way, and the page can be looked at while it syncs.
    std::function<void(std::exception_ptr)> transfer;
    syncStatus->updateEngineActivity(true, false);
    // The first function is the attempt's clock, fixed so that the time shown does not depend on
    // when the test runs. The second is the transfer, held back here; the last two answer at once,
    // with zeros.
    syncStatus->runAttempt(SyncStatus::AttemptTrigger::manual, [&] { return finished; },
                           [&](auto done) { transfer = done; }, [](auto done) { done(qint64(0)); },
                           [](auto done) { done(SyncStatus::Backlog{0, 0}); });
    save(QStringLiteral("sync-syncing"));
    auto *item = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("syncNowButton"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isVisible()) << "no Sync Now while an attempt runs";

    // An empty exception pointer means success. The failing attempt below hands over a SyncError
    // instead.
    transfer({});
    syncStatus->updateEngineActivity(false, false);
    save(QStringLiteral("sync-up-to-date"));

    syncStatus->runAttempt(SyncStatus::AttemptTrigger::manual, [&] { return finished.addSecs(60); },
                           [](auto done) { done(std::make_exception_ptr(SyncError(SyncError::Code::unreachable))); },
                           [](auto done) { done(qint64(0)); }, [](auto done) { done(std::nullopt); });
    EXPECT_TRUE(test::waitUntil([&] { return item->isVisible(); })) << "a failed attempt offers Sync Now";
    save(QStringLiteral("sync-failing"));

    // The account is there no longer under a known identity, and the page answers by asking for
    // the practice's words. That item may not exist yet when it is first looked for, hence the
    // null check in the wait.
    syncStatus->updateAccount({SyncAccountState::identityUnknown, std::nullopt});
    EXPECT_TRUE(test::waitUntil([&] {
        auto *words = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("syncPracticeWords"));
        return words && words->isVisible();
    })) << "the practice's words are shown";
    save(QStringLiteral("sync-practice-words"));
    expectNoWarnings();
}

// The sync section first shown after a failed attempt lays out as the next showing does: "Sync Now"
// below the status, the counts line below it, without a gap above the button.
TEST_P(SettingsScreen, TheSyncSectionFirstShownAfterAFailureLaysOutItsRows)
{
    // All of this happens before the page is shown, so the section is built in the failed state
    // and does not change into it while visible, as it does in the test above.
    syncMode = SyncMode::enabled();
    syncDecision = LaunchSyncDecision::synced(false);
    syncStatus->setLaunchState(SyncStatus::LaunchState::started());
    syncStatus->updateAccount({SyncAccountState::available, QStringLiteral("K")});
    const QDateTime failed(QDate(2026, 3, 12), QTime(14, 5), Qt::UTC);
    syncStatus->runAttempt(SyncStatus::AttemptTrigger::manual, [&] { return failed; },
                           [](auto done) { done(std::make_exception_ptr(SyncError(SyncError::Code::unreachable))); },
                           [](auto done) { done(qint64(0)); }, [](auto done) { done(std::nullopt); });
    ASSERT_TRUE(test::waitUntil([&] { return !syncStatus->isAttemptRunning(); }));

    QQuickView *view = show(QStringLiteral("iCloudSync"));
    ASSERT_NE(view, nullptr) << catcher->warnings().join(u'\n').toStdString();
    auto *button = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("syncNowButton"));
    auto *counts = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("syncCounts"));
    auto *status = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("syncStatus"));
    ASSERT_TRUE(button && counts && status);
    ASSERT_TRUE(test::waitUntil([&] { return button->isVisible(); }));
    test::ScreenHarness::waitUntilSettled(*view);
    // The three items may have different parents, so their rectangles are compared in scene
    // coordinates.
    const QRectF buttonRect = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
    const QRectF countsRect = counts->mapRectToScene(QRectF(0, 0, counts->width(), counts->height()));
    const QRectF statusRect = status->mapRectToScene(QRectF(0, 0, status->width(), status->height()));
    save(QStringLiteral("sync-first-shown-failing"));
    // With the button ending at 400, counts that start at 412 pass; at 396 the two overlap, and at
    // 420 the gap of 20 is over the 16 allowed. The half pixel in the second check leaves room for
    // fractional layout positions.
    EXPECT_LE(buttonRect.bottom(), countsRect.top()) << "Sync Now drawn over the counts line";
    EXPECT_LE(buttonRect.bottom(), statusRect.bottom() + 0.5) << "Sync Now outside its section";
    EXPECT_LE(countsRect.top() - buttonRect.bottom(), 16.0) << "a gap between Sync Now and the counts";
    expectNoWarnings();
}

// The four combinations exist in both runs of the program, and SetUp() skips the two of the other
// language. The names, such as "en_dark", must differ from each other and may hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Schemes, SettingsScreen,
                         ::testing::Values(Shot{"en", Theme::Light}, Shot{"en", Theme::Dark}, Shot{"es", Theme::Light},
                                           Shot{"es", Theme::Dark}),
                         [](const auto &info) {
                             return std::string(info.param.language)
                                 + (info.param.appearance == Theme::Dark ? "_dark" : "_light");
                         });

// In Spanish no text of the page may be an English one the catalogue translates.
class SpanishWalk : public SettingsScreen {};

// A suite of its own, so that it can be given Spanish alone; tests defined for the base fixture
// are not repeated in it.
TEST_P(SpanishWalk, EveryTextOfThePageIsTranslated)
{
    QQuickView *view = show();
    ASSERT_NE(view, nullptr) << catcher->warnings().join(u'\n').toStdString();
    const QSet<QString> english = translatedSources();
    // Guards against a catalogue that was not found or not understood: an empty set would let the
    // walk pass without having compared anything.
    ASSERT_TRUE(english.contains(QStringLiteral("Danger zone")));
    QStringList texts;
    collectTexts(view->rootObject(), texts);
    EXPECT_TRUE(texts.contains(QStringLiteral("Zona de peligro"))) << "the walk reached the end of the page";
    QStringList untranslated;
    // Whole texts are compared, whatever the context they were translated in. A text with values
    // filled in no longer equals its pattern in the catalogue and is not matched.
    for (const QString &text : texts) {
        if (english.contains(text))
            untranslated << text;
    }
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(u'\n').toStdString();
    expectNoWarnings();
}

INSTANTIATE_TEST_SUITE_P(Spanish, SpanishWalk, ::testing::Values(Shot{"es", Theme::Light}),
                         [](const auto &) { return std::string("es"); });

// Adds nothing to the fixture. As a suite of its own it runs for the light English page alone,
// since what these tests check does not hang on scheme or language.
class SettingsNavigation : public SettingsScreen {};

TEST_P(SettingsNavigation, TheRailScrollsToASectionAndTheSpyFollowsTheColumn)
{
    QQuickView *view = show();
    ASSERT_NE(view, nullptr);
    auto *content = findNamed(view->rootObject(), QStringLiteral("settingsContent"));
    EXPECT_EQ(page(view)->activeSectionName(), QStringLiteral("profile"));

    click(view, findNamed(view->rootObject(), QStringLiteral("railRow:general")));
    // The rail marks the section at the click, not when the scrolling arrives there.
    EXPECT_EQ(page(view)->activeSectionName(), QStringLiteral("general"));
    // While the page scrolls to a clicked section the spy is held off, so that the sections passed
    // on the way do not become active. Checking the name again afterwards shows that the spy, once
    // back, agrees with the click.
    EXPECT_TRUE(test::waitUntil([&] { return !page(view)->spySuppressed(); }));
    EXPECT_GT(content->property("contentY").toDouble(), 500);
    EXPECT_EQ(page(view)->activeSectionName(), QStringLiteral("general"));

    // Moves the column without the rail, as scrolling by hand would, so here the spy has to notice
    // the change of section.
    content->setProperty("contentY", 0);
    EXPECT_TRUE(test::waitUntil([&] { return page(view)->activeSectionName() == QLatin1String("profile"); }));
    expectNoWarnings();
}

TEST_P(SettingsNavigation, OpensScrolledToTheAskedSection)
{
    QQuickView *view = show(QStringLiteral("storage"));
    ASSERT_NE(view, nullptr);
    auto *content = findNamed(view->rootObject(), QStringLiteral("settingsContent"));
    // As far towards the section as the content allows: the section is on screen.
    QQuickItem *storage = findNamed(view->rootObject(), QStringLiteral("settingsSection:storage"));
    ASSERT_NE(storage, nullptr);
    // Mapped to the visible column and not to its scrolled content, so 0 is the column's upper
    // edge. A last section may be too short to reach that edge; in a column 800 high the check
    // accepts a top from 0 to just under 700.
    const double top = storage->mapToItem(content, QPointF()).y();
    EXPECT_GE(top, 0);
    EXPECT_LT(top, content->height() - 100);
    expectNoWarnings();
}

TEST_P(SettingsNavigation, PickingALanguageAsksForARestart)
{
    QQuickView *view = show(QStringLiteral("general"));
    ASSERT_NE(view, nullptr);
    QQuickItem *field = findNamed(view->rootObject(), QStringLiteral("languageField"));
    ASSERT_NE(field, nullptr);
    QList<QQuickItem *> segments;
    for (QQuickItem *row : field->childItems()) {
        for (QQuickItem *segment : row->childItems()) {
            // The segments are two levels below the field and are told from other items by having
            // a "chosen" property at all, whether it is true or false.
            if (segment->property("chosen").isValid())
                segments << segment;
        }
    }
    ASSERT_EQ(segments.size(), 3);
    click(view, segments[2]);
    save(QStringLiteral("language-restart"));
    click(view, findNamed(view->contentItem(), QStringLiteral("restartButton")));
    // Picking the segment alone does not restart; the request goes out once the restart button
    // confirms it. The third segment is Spanish.
    EXPECT_EQ(relaunches, QStringList{QStringLiteral("es")});

    QQuickItem *appearanceField = findNamed(view->rootObject(), QStringLiteral("appearanceField"));
    ASSERT_NE(appearanceField, nullptr);
    appearanceField->setFocus(true);
    // Sends the control's own signal instead of a click; its argument travels as a QVariant. The
    // appearance takes effect at once, and the list of relaunches stays at one.
    QMetaObject::invokeMethod(appearanceField, "activated", Q_ARG(QVariant, QStringLiteral("dark")));
    EXPECT_EQ(appearance, QStringLiteral("dark"));
    EXPECT_EQ(relaunches.size(), 1);
    expectNoWarnings();
}

// The rail and the page's controls are reached with Tab and worked with Space and the arrows.
TEST_P(SettingsNavigation, WorksWithTheKeyboardAlone)
{
    QQuickView *view = show();
    ASSERT_NE(view, nullptr);
    // Items get the active focus just while their window is active, and the platform may take a
    // moment to grant that, so the keys wait for it.
    view->requestActivate();
    ASSERT_TRUE(test::waitUntil([&] { return view->isActive(); }));
    QQuickItem *general = findNamed(view->rootObject(), QStringLiteral("railRow:general"));
    ASSERT_NE(general, nullptr);
    // The bound ends the loop if Tab never reaches the row, and the assertion after it reports
    // that.
    for (int i = 0; i < 12 && !general->hasActiveFocus(); ++i)
        QTest::keyClick(view, Qt::Key_Tab);
    ASSERT_TRUE(general->hasActiveFocus());
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(page(view)->activeSectionName(), QStringLiteral("general"));

    QQuickItem *field = findNamed(view->rootObject(), QStringLiteral("appearanceField"));
    ASSERT_NE(field, nullptr);
    QQuickItem *systemSegment = nullptr;
    for (QQuickItem *row : field->childItems()) {
        for (QQuickItem *segment : row->childItems()) {
            // Taking the chosen segment finds the system one because the fixture's appearance
            // starts out as "system".
            if (segment->property("chosen").toBool())
                systemSegment = segment;
        }
    }
    ASSERT_NE(systemSegment, nullptr);
    // The rail and the controls of the sections above lie in between, hence the far higher bound
    // than for the rail.
    for (int i = 0; i < 200 && !systemSegment->hasActiveFocus(); ++i)
        QTest::keyClick(view, Qt::Key_Tab);
    ASSERT_TRUE(systemSegment->hasActiveFocus());
    // The arrow both moves to the next segment and picks it, so the new appearance is stored
    // without a further key.
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(appearance, QStringLiteral("light"));
    expectNoWarnings();
}

// The save dialog over the export sheet gives the keyboard back to the sheet when it closes: Space
// then presses nothing on the page behind (the button the doctor used last there).
TEST_P(SettingsNavigation, KeysAfterTheArchiveSaveDialogStayOnTheExportSheet)
{
    QQuickView *view = show(QStringLiteral("storage"));
    ASSERT_NE(view, nullptr);
    view->requestActivate();
    ASSERT_TRUE(test::waitUntil([&] { return view->isActive(); }));
    QQuickItem *optimizeRow = findNamed(view->rootObject(), QStringLiteral("optimizeStorageRow"));
    ASSERT_NE(optimizeRow, nullptr);
    auto *optimize = optimizeRow->property("button").value<QQuickItem *>();
    ASSERT_NE(optimize, nullptr);
    // Puts the keyboard on a button whose effect can be read from the model. Should the focus fall
    // back to the page later on, Space would press this button and raise its confirmation.
    optimize->forceActiveFocus(Qt::TabFocusReason);
    auto *model = findNamed(view->rootObject(), QStringLiteral("appSettingsView"))->property("model").value<QObject *>();
    ASSERT_NE(model, nullptr);

    QObject *sheet = view->rootObject()->findChild<QObject *>(QStringLiteral("archiveSheet"));
    ASSERT_NE(sheet, nullptr);
    QMetaObject::invokeMethod(sheet, "openExport");
    ASSERT_TRUE(test::waitUntil([&] { return sheet->property("opened").toBool(); }));
    QObject *saveDialog = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (QObject *object : view->findChildren<QObject *>()) {
            // The page has other dialogs, so the suffix and the save mode together pick out the
            // right one.
            if (ModalDialogs::isDialog(object) && object->property("defaultSuffix").toString() == QLatin1String("mivra")
                && object->property("fileMode").toInt() == 2) // FileDialog.SaveFile
                saveDialog = object;
        }
        return saveDialog != nullptr;
    })) << "the export sheet's save dialog";
    QMetaObject::invokeMethod(saveDialog, "open");
    // Two objects are in play: the dialog the sheet declares and the one Qt draws for it as a
    // child of the view. The first is told to open, the second is what shows that it did, and
    // after Escape both must be closed before the focus is checked.
    QObject *shown = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (QObject *child : view->children()) {
            if (ModalDialogs::isQtDialog(child) && child->property("opened").toBool())
                shown = child;
        }
        return shown != nullptr;
    })) << "Qt's save dialog never opened";
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !shown->property("visible").toBool() && !saveDialog->property("visible").toBool(); }));

    EXPECT_TRUE(test::waitUntil([&] { return sheet->property("activeFocus").toBool(); }))
        << "the keyboard went to " << (view->activeFocusItem() ? view->activeFocusItem()->metaObject()->className() : "nothing");
    QTest::keyClick(view, Qt::Key_Space);
    // Gives a wrongly delivered key time to take effect; without it the check that nothing
    // happened could come too early.
    test::ScreenHarness::waitForFrame(*view);
    EXPECT_FALSE(model->property("showOptimizeStorageConfirmation").toBool()) << "Space pressed Optimize behind the sheet";
    EXPECT_TRUE(sheet->property("opened").toBool());
    // Escape is the sheet's Cancel there too.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([&] { return !sheet->property("visible").toBool(); })) << "Escape left the export sheet open";
    expectNoWarnings();
}

// Escape is the export sheet's Cancel as soon as it opens, wherever the keyboard was on the page.
TEST_P(SettingsNavigation, EscapeIsTheExportSheetsCancel)
{
    QQuickView *view = show(QStringLiteral("backupRecovery"));
    ASSERT_NE(view, nullptr);
    view->requestActivate();
    ASSERT_TRUE(test::waitUntil([&] { return view->isActive(); }));
    QObject *sheet = view->rootObject()->findChild<QObject *>(QStringLiteral("archiveSheet"));
    ASSERT_NE(sheet, nullptr);
    // The second round starts from the focus that the first closing left behind, which may differ
    // from that of a fresh page.
    for (int opening = 0; opening < 2; ++opening) {
        QMetaObject::invokeMethod(sheet, "openExport");
        ASSERT_TRUE(test::waitUntil([&] { return sheet->property("opened").toBool(); }));
        QTest::keyClick(view, Qt::Key_Escape);
        EXPECT_TRUE(test::waitUntil([&] { return !sheet->property("visible").toBool(); }))
            << "Escape left the export sheet open (opening " << opening + 1 << "); the keyboard is on "
            << (view->activeFocusItem() ? view->activeFocusItem()->metaObject()->className() : "nothing");
    }
    expectNoWarnings();
}

// The wizard that "Configure…" opens takes the keyboard, and Escape there is its Skip: it asks
// first once something was typed, and closes the sheet at once otherwise, the keyboard back on
// "Configure…" once the profile has been read again (however long that takes).
TEST_P(SettingsNavigation, EscapeInTheProfileWizardSheetIsItsSkip)
{
    QQuickView *view = show(QStringLiteral("profile"));
    ASSERT_NE(view, nullptr);
    view->requestActivate();
    ASSERT_TRUE(test::waitUntil([&] { return view->isActive(); }));
    QQuickItem *configure = findNamed(view->rootObject(), QStringLiteral("configureButton"));
    ASSERT_NE(configure, nullptr);
    // Focus given with a Tab reason shows its ring. The test later expects the ring again when the
    // keyboard comes back to this button.
    configure->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(view, Qt::Key_Space);
    QObject *sheet = view->rootObject()->findChild<QObject *>(QStringLiteral("wizardSheet"));
    ASSERT_NE(sheet, nullptr);
    QObject *wizard = nullptr;
    ASSERT_TRUE(test::waitUntil([&, root = view->rootObject()] {
        wizard = root->findChild<QObject *>(QStringLiteral("onboardingWizard"));
        return wizard && sheet->property("opened").toBool();
    })) << "Space on Configure… opened no wizard";
    auto *model = wizard->property("viewModel").value<OnboardingViewModel *>();
    ASSERT_TRUE(model && test::waitUntil([&] { return model->isLoaded(); }));
    // The sheet took the keyboard: Tab walks the wizard, not the page behind it.
    auto *wizardItem = qobject_cast<QQuickItem *>(wizard);
    ASSERT_NE(wizardItem, nullptr);
    // Climbs from the item with the keyboard through its parents until it meets the wizard. With
    // no focused item the answer is false.
    const auto keyboardInWizard = [&] {
        for (QQuickItem *up = view->activeFocusItem(); up; up = up->parentItem()) {
            if (up == wizardItem)
                return true;
        }
        return false;
    };
    const auto keyboardOn = [&] {
        QQuickItem *item = view->activeFocusItem();
        return std::string(item ? item->metaObject()->className() : "nothing");
    };
    EXPECT_TRUE(test::waitUntil(keyboardInWizard)) << "the keyboard stayed on " << keyboardOn();
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_TRUE(keyboardInWizard()) << "Tab left the wizard for " << keyboardOn();

    // The profile is read again slowly after the wizard: the page is disabled meanwhile.
    repository->holdFetches = true;
    // An assertion that fails below returns early, and the guard then still lets the held read go
    // on, so it does not stay stuck into the teardown.
    const auto release = qScopeGuard([this] { repository->holdFetches = false; });
    // Nothing was typed, so Escape closes the sheet without asking. With the read held back the
    // button stays disabled and cannot take the focus; once the read is let go it must get it,
    // which shows that the page remembers where the keyboard belongs.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([&] { return !sheet->property("visible").toBool(); })) << "Escape did not close the wizard";
    EXPECT_FALSE(configure->isEnabled());
    repository->holdFetches = false;
    EXPECT_TRUE(test::waitUntil([&] { return configure->hasActiveFocus(); })) << "the keyboard went to " << keyboardOn();
    EXPECT_TRUE(configure->property("visualFocus").toBool()) << "the keyboard came back unringed";

    // The wizard of this opening, the sheet's loader's (the last one may not be destroyed yet).
    QObject *firstWizard = wizard;
    QMetaObject::invokeMethod(sheet, "open");
    ASSERT_TRUE(test::waitUntil([&] {
        auto *loader = sheet->property("contentItem").value<QObject *>();
        wizard = loader ? loader->property("item").value<QObject *>() : nullptr;
        return wizard && wizard != firstWizard && sheet->property("opened").toBool();
    }));
    model = wizard->property("viewModel").value<OnboardingViewModel *>();
    ASSERT_TRUE(model && test::waitUntil([&] { return model->isLoaded(); }));
    // Setting a field through the model counts as typing, so the same Escape now has to ask first
    // and leave the sheet open.
    model->setSpecialty(QStringLiteral("Cardiología"));
    QTest::keyClick(view, Qt::Key_Escape);
    QObject *confirmation = wizard->findChild<QObject *>(QStringLiteral("skipConfirmation"));
    ASSERT_NE(confirmation, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return confirmation->property("opened").toBool(); }))
        << "Escape asked nothing before dropping what was typed";
    EXPECT_TRUE(sheet->property("visible").toBool()) << "Escape closed the sheet and dropped the typing";
    // The question is closed unanswered and the sheet directly, so this also checks that the
    // keyboard returns to the button when the sheet is closed by other means than Escape.
    QMetaObject::invokeMethod(confirmation, "close");
    QMetaObject::invokeMethod(sheet, "close");
    EXPECT_TRUE(test::waitUntil([&] { return !sheet->property("visible").toBool(); }));
    EXPECT_TRUE(test::waitUntil([&] { return configure->hasActiveFocus(); })) << "the keyboard went to " << keyboardOn();
    expectNoWarnings();
}

INSTANTIATE_TEST_SUITE_P(English, SettingsNavigation, ::testing::Values(Shot{"en", Theme::Light}),
                         [](const auto &) { return std::string("en"); });

} // namespace
} // namespace mivra
