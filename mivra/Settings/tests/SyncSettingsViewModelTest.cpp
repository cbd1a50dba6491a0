#include "Settings/SyncSettingsViewModel.h"

#include "Crypto/RecoveryPhrase.h"
#include "Infrastructure/EventBus.h"
#include "Infrastructure/TranslationCatalogue.h"
#include "Sync/Engine/SyncError.h"
#include "SyncStatus/SyncStatus.h"

#include "Waiting.h"

#include <QHash>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace mivra::test {
namespace {

using Launch = SyncStatus::LaunchState;

// The section over a sync status and fake preferences, relaunch and stores.
struct SyncSettingsTest : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<SyncStatus> status = std::make_shared<SyncStatus>(
        SyncDiagnosticsStore(std::make_shared<QSettings>(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat)),
        SyncDiagnosticLog{});
    SyncMode mode = SyncMode::unset();
    LaunchSyncDecision decision = LaunchSyncDecision::localOnly();
    QStringList calls;
    bool relaunchStarts = true;
    bool countsFail = false;
    // What the database holds; shared with the counts, which may outlive the test.
    std::shared_ptr<std::atomic<qint64>> patientCount = std::make_shared<std::atomic<qint64>>(1234);
    std::shared_ptr<std::atomic<qint64>> visitCount = std::make_shared<std::atomic<qint64>>(56789);
    std::optional<QByteArray> storedCode;
    std::optional<QByteArray> usedCode;  // handed to the running engine
    bool engineRuns = true;
    QStringList deviceWords;             // this device's code; empty: none yet (made on request)
    std::optional<std::pair<SyncServerSettings, QString>> savedServer;
    std::function<void(bool)> turnOff; // answers whether the server holds the turn-off
    // The rows behind sync document ids; shared with the reads, which may outlive the test.
    using Labels = QHash<QString, SyncRecordLabel>;
    std::shared_ptr<Labels> labels = std::make_shared<Labels>();
    std::shared_ptr<std::atomic<int>> labelReads = std::make_shared<std::atomic<int>>(0);

    std::unique_ptr<SyncSettingsViewModel> make()
    {
        SyncSettingsViewModel::Services services;
        services.status = status;
        services.readSyncMode = [this] { return mode; };
        services.launchDecision = [this] { return decision; };
        services.enableSync = [this] { calls << QStringLiteral("enable"); };
        services.disableSync = [this](std::function<void(bool)> done) {
            calls << QStringLiteral("disable");
            turnOff = std::move(done);
        };
        services.stopSyncEngine = [this] { calls << QStringLiteral("stop"); };
        services.relaunch = [this] {
            calls << QStringLiteral("relaunch");
            return relaunchStarts;
        };
        // The counts run in the background and may outlive the test: they hold nothing of it but
        // the shared counts.
        services.countPatients = [fail = countsFail, count = patientCount]() -> qint64 {
            if (fail)
                throw std::runtime_error("database");
            return count->load();
        };
        services.countVisits = [count = visitCount] { return count->load(); };
        services.events = &EventBus::shared();
        services.loadServer = [] { return SyncServerSettings{}; };
        services.saveServer = [this](const SyncServerSettings &server, const QString &password) {
            savedServer = {server, password};
            return true;
        };
        services.storePracticeCode = [this](const QByteArray &entropy) { storedCode = entropy; };
        services.usePracticeCode = [this](const QByteArray &entropy) {
            if (engineRuns)
                usedCode = entropy;
            return engineRuns;
        };
        services.practiceWords = [this] {
            if (deviceWords.isEmpty())
                deviceWords = RecoveryPhrase::words(QByteArray(16, '\x11'));
            return deviceWords;
        };
        services.formatTime = [](const QDateTime &) { return QStringLiteral("T"); };
        services.readRecordLabels = [labels = labels, reads = labelReads](const QStringList &ids) {
            std::vector<std::optional<SyncRecordLabel>> read;
            for (const QString &id : ids)
                read.push_back(labels->contains(id) ? std::optional(labels->value(id)) : std::nullopt);
            ++*reads;
            return read;
        };
        auto model = std::make_unique<SyncSettingsViewModel>(services);
        model->load();
        return model;
    }
    void launched(Launch state, LaunchSyncDecision launch)
    {
        status->setLaunchState(state);
        decision = launch;
    }
};

TEST_F(SyncSettingsTest, TurningSyncOnAndOffGoesThroughTheConfirmationsAndARelaunch)
{
    auto model = make();
    EXPECT_FALSE(model->isSyncOn());
    QSignalSpy enable(model.get(), &SyncSettingsViewModel::enableConfirmationRequested);
    model->rowAction();
    EXPECT_EQ(enable.count(), 1);
    EXPECT_TRUE(calls.isEmpty()) << "nothing happens before the doctor confirms";
    // The first device has its 12 words before sync is on, and the confirmation shows them.
    ASSERT_EQ(deviceWords.size(), 12);
    EXPECT_TRUE(model->enableConfirmationWords().contains(deviceWords.join(u' ')));
    model->confirmEnableSync();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("enable"), QStringLiteral("relaunch")}));

    calls.clear();
    mode = SyncMode::enabled();
    launched(Launch::started(), LaunchSyncDecision::synced(false));
    model = make();
    EXPECT_TRUE(model->isSyncOn());
    EXPECT_TRUE(model->rowDestructive());
    QSignalSpy disable(model.get(), &SyncSettingsViewModel::disableConfirmationRequested);
    model->rowAction();
    EXPECT_EQ(disable.count(), 1);
    // The turn-off goes to the server while the engine runs; only once it is held there does the
    // engine stop, so the other devices learn of it.
    model->confirmDisableSync();
    EXPECT_EQ(calls, QStringList{QStringLiteral("disable")});
    EXPECT_TRUE(model->isTurningOff());
    model->confirmDisableSync();
    model->rowAction();
    EXPECT_EQ(calls, QStringList{QStringLiteral("disable")}) << "one turn-off at a time";
    ASSERT_TRUE(turnOff);
    turnOff(true);
    EXPECT_FALSE(model->isTurningOff());
    EXPECT_EQ(calls, (QStringList{QStringLiteral("disable"), QStringLiteral("stop"), QStringLiteral("relaunch")}));
}

// A turn-off the server did not take leaves sync on, the engine running, and says why.
TEST_F(SyncSettingsTest, ATurnOffTheServerDidNotTakeLeavesSyncOn)
{
    mode = SyncMode::enabled();
    launched(Launch::started(), LaunchSyncDecision::synced(false));
    auto model = make();
    model->confirmDisableSync();
    ASSERT_TRUE(turnOff);
    std::exchange(turnOff, {})(false);
    EXPECT_EQ(calls, QStringList{QStringLiteral("disable")});
    EXPECT_FALSE(model->isTurningOff());
    EXPECT_TRUE(model->isSyncOn());
    EXPECT_EQ(model->rowButtonTitle(), QStringLiteral("Turn off"));
    EXPECT_TRUE(model->notice().contains(QStringLiteral("server could not be reached"))) << model->notice().toStdString();
    // The doctor may try again.
    model->confirmDisableSync();
    EXPECT_EQ(calls.count(QStringLiteral("disable")), 2);
    EXPECT_TRUE(model->notice().isEmpty());
}

// Turning off on a synced launch after another device turned sync off would make this device the
// one that keeps the practice and lock out the device holding its working copy: refused.
TEST_F(SyncSettingsTest, TurningOffIsRefusedWhenAnotherDeviceAlreadyTurnedSyncOff)
{
    mode = SyncMode::disabled(QStringLiteral("OTHER"));
    launched(Launch::started(), LaunchSyncDecision::synced(false));
    auto model = make();
    EXPECT_TRUE(model->isSyncOn());
    QSignalSpy disable(model.get(), &SyncSettingsViewModel::disableConfirmationRequested);
    model->rowAction();
    EXPECT_EQ(disable.count(), 0);
    EXPECT_FALSE(model->notice().isEmpty());
    EXPECT_TRUE(calls.isEmpty());

    // The turn-off arrives while the confirmation is open: the confirmation changes nothing.
    mode = SyncMode::enabled();
    model = make();
    mode = SyncMode::disabled(QStringLiteral("OTHER"));
    model->confirmDisableSync();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(model->notice().isEmpty());
}

// Sync on for the practice while this launch runs without it: no "Turn off", a restart instead.
TEST_F(SyncSettingsTest, SyncOnElsewhereButNotHereOffersARestart)
{
    mode = SyncMode::enabled();
    for (const Launch state : {Launch::off(), Launch::notStarted(SyncStatus::NotStartedReason::deviceIdentityUnavailable)}) {
        calls.clear();
        launched(state, LaunchSyncDecision::localOnly());
        auto model = make();
        EXPECT_TRUE(model->isSyncOn());
        EXPECT_FALSE(model->rowDestructive());
        model->rowAction();
        EXPECT_EQ(calls, QStringList{QStringLiteral("relaunch")});
    }
    relaunchStarts = false;
    auto model = make();
    model->rowAction();
    EXPECT_FALSE(model->notice().isEmpty()) << "a failed restart says so";
}

TEST_F(SyncSettingsTest, SyncNowIsOfferedOnlyWhileNoAttemptRuns)
{
    launched(Launch::started(), LaunchSyncDecision::synced(false));
    status->updateAccount({SyncAccountState::available, QStringLiteral("K")});
    auto model = make();
    EXPECT_TRUE(model->showsSyncNow()) << "waiting for the first sync";
    model->syncNow();
    EXPECT_EQ(status->attemptRequestCount(), 1);

    std::function<void(std::exception_ptr)> transfer;
    status->runAttempt(SyncStatus::AttemptTrigger::manual, {}, [&](auto done) { transfer = done; }, {}, {});
    EXPECT_FALSE(model->showsSyncNow());
    EXPECT_EQ(model->headline(), QStringLiteral("Syncing with the sync server…"));
    transfer(std::make_exception_ptr(SyncError(SyncError::Code::unreachable)));
    EXPECT_TRUE(model->showsSyncNow());
    EXPECT_EQ(model->tone(), QStringLiteral("failure"));
    EXPECT_EQ(model->lastAttemptText(), QStringLiteral("Failed · T"));
}

// The records the server refused as too large are named as the doctor knows them, read again
// for each attempt (a patient renamed meanwhile is named as now); one whose row is gone by its
// kind. The status says it failed, never that it synced.
TEST_F(SyncSettingsTest, RecordsRefusedAsTooLargeAreNamedAsTheDoctorKnowsThem)
{
    const QString patient = QStringLiteral("patientRecord:00000000-0000-0000-0000-0000000000a1");
    const QString invoice = QStringLiteral("insurance_invoices:00000000-0000-0000-0000-0000000000c1");
    labels->insert(patient, SyncRecordLabel{0, QStringLiteral("Ana Pérez"), {}, {}});
    launched(Launch::started(), LaunchSyncDecision::synced(false));
    status->updateAccount({SyncAccountState::available, QStringLiteral("K")});
    auto model = make();
    const auto attemptRefusing = [&] {
        std::function<void(std::exception_ptr)> transfer;
        const int reads = labelReads->load();
        status->runAttempt(SyncStatus::AttemptTrigger::manual, {}, [&](auto done) { transfer = done; }, {}, {});
        transfer(std::make_exception_ptr(SyncError(SyncError::Code::partialFailure, 0, std::nullopt,
                                                   {{patient, QStringLiteral("tooLarge")}, {invoice, QStringLiteral("tooLarge")}})));
        ASSERT_TRUE(waitUntil([&] { return labelReads->load() > reads; }));
    };
    const auto refusal = [](const QString &what) {
        return QStringLiteral("The sync server refused %1 as larger than it accepts. What it refused stays on this device, and "
                              "everything else keeps syncing; a smaller file, or a higher limit on the server, lets it go.").arg(what);
    };

    attemptRefusing();
    ASSERT_TRUE(waitUntil([&] { return model->explanation() == refusal(QStringLiteral("the record of patient Ana Pérez, an insurance invoice's file")); }))
        << model->explanation().toStdString();
    EXPECT_EQ(model->headline(), QStringLiteral("Last sync attempt failed"));
    EXPECT_EQ(model->tone(), QStringLiteral("failure"));

    labels->insert(patient, SyncRecordLabel{0, QStringLiteral("Ana María Pérez"), {}, {}});
    attemptRefusing();
    ASSERT_TRUE(waitUntil([&] { return model->explanation() == refusal(QStringLiteral("the record of patient Ana María Pérez, an insurance invoice's file")); }))
        << model->explanation().toStdString();
}

TEST_F(SyncSettingsTest, CountsUseTheLocaleAndShowADashWhenACountFails)
{
    auto model = make();
    EXPECT_TRUE(waitUntil([&] { return model->countsText().contains(QStringLiteral("56,789")); }));
    EXPECT_EQ(model->countsText(), QStringLiteral("1,234 patients · 56,789 visits on this device"));
    countsFail = true;
    model = make();
    EXPECT_TRUE(waitUntil([&] { return model->countsText().startsWith(QStringLiteral("— patients")); }))
        << model->countsText().toStdString();
}

// An archive import adds rows while the section shows: its counts follow.
TEST_F(SyncSettingsTest, CountsFollowAnImport)
{
    auto model = make();
    EXPECT_TRUE(waitUntil([&] { return model->countsText() == QStringLiteral("1,234 patients · 56,789 visits on this device"); }))
        << model->countsText().toStdString();
    *patientCount = 1240;
    *visitCount = 56800;
    EventBus::shared().send(AppEvent::dataReloadRequested());
    EXPECT_TRUE(waitUntil([&] { return model->countsText() == QStringLiteral("1,240 patients · 56,800 visits on this device"); }))
        << model->countsText().toStdString();
}

// One patient or visit reads in the singular in both languages.
TEST_F(SyncSettingsTest, CountsOfOneReadInTheSingular)
{
    *patientCount = 1;
    *visitCount = 1;
    ASSERT_TRUE(TranslationCatalogue::install(QLocale(QLocale::English, QLocale::UnitedStates)));
    auto model = make();
    EXPECT_TRUE(waitUntil([&] { return model->countsText() == QStringLiteral("1 patient · 1 visit on this device"); }))
        << model->countsText().toStdString();
    ASSERT_TRUE(TranslationCatalogue::install(QLocale(QLocale::Spanish, QLocale::DominicanRepublic)));
    model = make();
    EXPECT_TRUE(waitUntil([&] { return model->countsText() == QStringLiteral("1 paciente · 1 consulta en este dispositivo"); }))
        << model->countsText().toStdString();
    TranslationCatalogue::uninstall();
}

TEST_F(SyncSettingsTest, ServerSettingsAreCheckedBeforeTheyAreStored)
{
    auto model = make();
    for (const char *bad : {"sync.example.org", "http://sync.example.org", "https://ana:secret@sync.example.org"}) {
        EXPECT_FALSE(model->saveServer(QString::fromLatin1(bad), QStringLiteral("ana"), QStringLiteral("pw"))) << bad;
        EXPECT_TRUE(model->serverMessageIsError());
    }
    // Something that is no web address is answered with an address of the form the field takes.
    model->saveServer(QStringLiteral("sync.example.org"), QStringLiteral("ana"), QStringLiteral("pw"));
    EXPECT_TRUE(model->serverMessage().contains(SyncSettingsViewModel::addressExample())) << model->serverMessage().toStdString();
    EXPECT_FALSE(model->saveServer(QStringLiteral("https://sync.example.org"), QStringLiteral(" "), {}));
    EXPECT_FALSE(savedServer);
    EXPECT_TRUE(model->saveServer(QStringLiteral(" http://127.0.0.1:5984 "), QStringLiteral(" ana "), QStringLiteral("pw")));
    EXPECT_EQ(savedServer->first.address, QUrl(QStringLiteral("http://127.0.0.1:5984")));
    EXPECT_EQ(savedServer->first.user, QStringLiteral("ana"));
    EXPECT_EQ(savedServer->second, QStringLiteral("pw"));
    EXPECT_FALSE(model->serverMessageIsError());
}

TEST_F(SyncSettingsTest, ThePracticesWordsAreCheckedAndKept)
{
    launched(Launch::started(), LaunchSyncDecision::synced(true));
    status->updateAccount({SyncAccountState::identityUnknown, std::nullopt});
    auto model = make();
    EXPECT_TRUE(model->asksForPracticeWords());
    const QByteArray entropy(16, '\x2a');
    const QString words = RecoveryPhrase::words(entropy).join(u' ');
    EXPECT_FALSE(model->savePracticeWords(words.section(u' ', 0, 10)));
    EXPECT_FALSE(storedCode);
    EXPECT_TRUE(model->savePracticeWords(QStringLiteral("  ") + words.toUpper() + QStringLiteral("\n")));
    EXPECT_EQ(storedCode, entropy);
    // The running engine takes the words at once: Sync Now works without a restart.
    EXPECT_EQ(usedCode, entropy);
    EXPECT_FALSE(model->serverMessage().contains(QStringLiteral("Restart"))) << model->serverMessage().toStdString();

    // Without an engine to take them (this run does not sync) they apply from the next start.
    engineRuns = false;
    EXPECT_TRUE(model->savePracticeWords(words));
    EXPECT_TRUE(model->serverMessage().contains(QStringLiteral("Restart Mivra"))) << model->serverMessage().toStdString();
}

// Every text of the status table: each row's headline and explanation, every failure explanation.
QStringList statusTexts()
{
    QStringList texts;
    SyncStatusPresentation::Inputs in;
    const auto add = [&texts](const SyncStatusPresentation &p) { texts << p.headline << p.explanation.value_or(QString()); };
    for (const Launch state : {Launch::off(), Launch::notStarted(SyncStatus::NotStartedReason::relaunchRequired),
                               Launch::notStarted(SyncStatus::NotStartedReason::deviceIdentityUnavailable)}) {
        in.launchState = state;
        add(SyncStatusPresentation::make(in));
    }
    in.launchState = Launch::started();
    for (const SyncAccountState account :
         {SyncAccountState::checking, SyncAccountState::noAccount, SyncAccountState::restricted,
          SyncAccountState::temporarilyUnavailable, SyncAccountState::couldNotDetermine, SyncAccountState::identityUnknown}) {
        in.account = account;
        add(SyncStatusPresentation::make(in));
    }
    in.account = SyncAccountState::available;
    in.attemptPhase = SyncStatus::AttemptPhase::preparingFiles;
    add(SyncStatusPresentation::make(in));
    in.attemptPhase = SyncStatus::AttemptPhase::transferring;
    for (const auto &[sending, fetching] : {std::pair{true, false}, {false, true}, {true, true}}) {
        in.isSendingChanges = sending;
        in.isFetchingChanges = fetching;
        add(SyncStatusPresentation::make(in));
    }
    in.attemptPhase.reset();
    in.isSendingChanges = in.isFetchingChanges = false;
    add(SyncStatusPresentation::make(in));
    in.diagnostics.lastAttempt = SyncAttempt{QDateTime::currentDateTimeUtc(), SyncAttemptOutcome::succeeded()};
    for (const SyncAttemptOutcome &outcome : {SyncAttemptOutcome::succeeded(), SyncAttemptOutcome::incomplete({3, 1, 2}),
                                              SyncAttemptOutcome::failed(SyncFailure::otherCode(15))}) {
        in.diagnostics.lastAttempt->outcome = outcome;
        add(SyncStatusPresentation::make(in));
    }
    for (int kind = 0; kind <= int(SyncFailure::Kind::other); ++kind)
        texts << SyncStatusPresentation::failureExplanation({SyncFailure::Kind(kind), 15, {}});
    // A refused record of each kind, named by its row, and by its kind alone.
    const auto day = [](const QDateTime &) { return QStringLiteral("1/3/26"); };
    for (int table = 0; table < 12; ++table) {
        texts << SyncStatusPresentation::recordName({table, QStringLiteral("Ana"), QDateTime::currentDateTimeUtc(), QStringLiteral("a.pdf")}, day)
              << SyncStatusPresentation::recordName({table, {}, {}, {}}, day);
        if (table == 3 || table == 4)
            texts << SyncStatusPresentation::recordName({table, {}, {}, QStringLiteral("a.pdf")}, day);
    }
    SyncStatusPresentation history;
    texts << history.lastSuccessText({}) << history.remainingWorkText();
    history.isHistoryAvailable = true;
    history.remainingWork = SyncRemainingWork{0, 0, 0};
    texts << history.lastSuccessText({}) << history.remainingWorkText();
    history.lastAttempt = SyncAttempt{QDateTime::currentDateTimeUtc(), SyncAttemptOutcome::succeeded()};
    const auto time = [](const QDateTime &) { return QString(); };
    for (const SyncAttemptOutcome &outcome : {SyncAttemptOutcome::succeeded(), SyncAttemptOutcome::incomplete({}),
                                              SyncAttemptOutcome::failed(SyncFailure::otherCode(1))}) {
        history.lastAttempt->outcome = outcome;
        texts << *history.lastAttemptText(time);
    }
    texts.removeAll(QString());
    return texts;
}

// Every row of the status table and its history texts, in English and in Spanish.
TEST(SyncStatusTextsTest, EveryRowReadsInEnglishAndInSpanish)
{
    ASSERT_TRUE(TranslationCatalogue::install(QLocale(QLocale::English, QLocale::UnitedStates)));
    const QStringList english = statusTexts();
    SyncStatusPresentation p;
    p.remainingWork = SyncRemainingWork{1, 5, std::nullopt};
    // What could not be counted is named, with why.
    EXPECT_EQ(p.remainingWorkText(), QStringLiteral("1 change awaiting the server · 5 records to download · received "
                                                    "files not checked: their list is unreadable"));
    EXPECT_EQ(SyncStatusPresentation::remainingWorkExplanation({3, std::nullopt, 0}),
              QStringLiteral("3 changes not yet confirmed by the sync server. They're kept on this device; if this "
                             "doesn't clear after Sync Now, check the server's storage and this device's internet "
                             "connection. Mivra couldn't read this device's sync records, so it couldn't count the "
                             "changes still to send or the records still to download. The next sync counts them again."));
    EXPECT_EQ(SyncStatusPresentation().remainingWorkText(), QStringLiteral("Not counted yet: counted at the end of each sync"));

    ASSERT_TRUE(TranslationCatalogue::install(QLocale(QLocale::Spanish, QLocale::DominicanRepublic)));
    const QStringList spanish = statusTexts();
    ASSERT_EQ(spanish.size(), english.size());
    for (qsizetype i = 0; i < english.size(); ++i)
        EXPECT_NE(spanish.at(i), english.at(i)) << "untranslated: " << english.at(i).toStdString();
    EXPECT_EQ(p.remainingWorkText(),
              QStringLiteral("1 cambio pendiente en el servidor · 5 registros por descargar · archivos recibidos sin "
                             "revisar: no se pudo leer su lista"));
    EXPECT_EQ(SyncStatusPresentation::failureExplanation(SyncFailure::otherCode(15)),
              QStringLiteral("El servidor de sincronización devolvió un error inesperado (código 15). Inténtelo de "
                             "nuevo más tarde."));
    TranslationCatalogue::uninstall();
}

} // namespace
} // namespace mivra::test
