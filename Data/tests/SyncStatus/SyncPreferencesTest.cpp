/*
 * Exercises the decision a device takes at launch: sync, stay local or be locked out by a turn-off
 * made on another device. Each test writes stored state into a fake device, calls launch() to
 * build a new SyncPreferences over those same stores, then checks the decision and its side
 * effects on files, settings, keychain reads and backups. Two devices share preferences by being
 * given the same shared file, while their folders and settings stay apart. Later tests change
 * shared values during a run and ask whether a relaunch is needed. A decision is remembered by its
 * SyncPreferences object, so seeing what a later launch decides takes another launch().
 */
#include "SyncStatus/SyncPreferences.h"

#include "Database/AppDatabaseProvider.h"
#include "Keychain/InMemoryKeychain.h"
#include "LogCapture.h"
#include "Sync/Engine/ReplicatedPreferences.h"
#include "Waiting.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

#include <latch>
#include <thread>

using namespace mivra;
using Kind = LaunchSyncDecision::Kind;
using ReadResult = SyncPreferences::KeychainReadResult;

namespace {

const QString otherDevice = QStringLiteral("6A0C2B8E-0000-4000-8000-00000000000B");

// One device: its data folder, settings, keychain answer, backup and server confirmation.
struct Device {
    // Settings live inside the device's own folder, while the shared file is passed in. Giving two
    // devices the same path is how one sees the other's turn-off.
    explicit Device(const QString &root, const QString &sharedFile)
        : folder(root)
        , settings(std::make_shared<QSettings>(QDir(root).filePath(QStringLiteral("settings.ini")), QSettings::IniFormat))
        , shared(sharedFile)
    {
        QDir().mkpath(root);
    }

    QString databasePath() const { return QDir(folder).filePath(QStringLiteral("mivra.sqlite")); }
    // Asks the production code for the path, so the tests look at the same file that
    // SyncPreferences would clear.
    QString metadataPath() const { return AppDatabaseProvider::syncMetadataDatabasePath(databasePath()); }

    // Every file a lockout's wipe would remove.
    QStringList practiceFiles() const
    {
        // Five paths, and the tests compare against that number: 5 means untouched, 0 means wiped.
        // Adding a path here means changing those expectations too.
        return {databasePath(), databasePath() + QStringLiteral("-wal"), metadataPath(),
                QDir(folder).filePath(QStringLiteral("attachments/A.jpg")),
                QDir(folder).filePath(QStringLiteral("insurance-invoices/I.pdf"))};
    }
    // Creates the parent folders first, since opening a file for writing does not make them. The
    // single byte is enough for existence checks, but it also means the metadata file is not a
    // readable database, which matters to the tests on entering sync.
    void writePracticeFiles() const
    {
        for (const QString &path : practiceFiles()) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("x");
        }
    }
    int practiceFilesLeft() const
    {
        int left = 0;
        for (const QString &path : practiceFiles())
            left += QFile::exists(path) ? 1 : 0;
        return left;
    }

    // Stands for one start of the app: the stores carry over, but the remembered decision does
    // not. The returned reference dies at the next call, which replaces the object. The counters
    // are not reset, so keychainReads and backups add up over all launches of the device.
    SyncPreferences &launch()
    {
        SyncPreferences::Environment env;
        env.shared = &shared;
        env.settings = settings;
        // Reads keychainAnswer at call time, so a test can change the answer during a run without
        // launching again.
        env.keychainRead = [this] { ++keychainReads; return keychainAnswer; };
        env.persistIdentity = [this](const QString &identity) { persisted << identity; };
        env.databasePath = databasePath();
        env.backupBeforeLockout = [this] {
            // Counts the files at the moment the backup runs. A wipe that came first would show
            // here as fewer than 5, which a check after the launch could not tell apart.
            filesAtBackup = practiceFilesLeft();
            ++backups;
            return backupSucceeds;
        };
        env.unconfirmedChanges = [this] { return unconfirmed; };
        // A fixed time, later than the decision times 1000 and 2000 that the tests pass to
        // disabledElsewhere.
        env.clock = [] { return QDateTime::fromSecsSinceEpoch(5000, Qt::UTC); };
        preferences = std::make_unique<SyncPreferences>(std::move(env));
        return *preferences;
    }

    void setShared(const char *key, const QJsonValue &value) { shared.setValue(QString::fromLatin1(key), value); }
    QVariant setting(const char *key) const { return settings->value(QString::fromLatin1(key)); }

    QString folder;
    std::shared_ptr<QSettings> settings;
    ReplicatedPreferences shared;
    ReadResult keychainAnswer = ReadResult::valueOf(QStringLiteral("THIS-DEVICE"));
    bool backupSucceeds = true;
    // Zero means the server has confirmed everything, a positive number counts changes still
    // unsent, and an empty value means the answer is unknown. The last must not be treated like
    // zero.
    std::optional<qint64> unconfirmed = 0;
    int keychainReads = 0;
    int backups = 0;
    // Stays -1 until a backup is asked for, so it cannot be mistaken for a backup that found no
    // files.
    int filesAtBackup = -1;
    QStringList persisted;
    // Declared last so that it is destroyed first: it holds a raw pointer to shared and callbacks
    // that capture this device.
    std::unique_ptr<SyncPreferences> preferences;
};

// The order of the members matters: the other two are built from dir, and on destruction the
// device goes before its temporary folder is removed.
struct SyncPreferencesTest : ::testing::Test {
    QTemporaryDir dir;
    QString sharedFile = dir.filePath(QStringLiteral("shared.json"));
    Device device{dir.filePath(QStringLiteral("a")), sharedFile};

    // Leaves the state that another device's turn-off would leave: three shared values, plus this
    // device's own note of the last turn-off it obeyed. The two times decide whether there is
    // still something to do: 1000 against 999 is a new turn-off, 1000 against 1000 one already
    // obeyed.
    void disabledElsewhere(double decidedAt, double lastHonored)
    {
        device.setShared(SyncPreferences::modeKey, QStringLiteral("disabled"));
        device.setShared(SyncPreferences::authorizedDeviceIDKey, otherDevice);
        device.setShared(SyncPreferences::decidedAtKey, decidedAt);
        device.settings->setValue(QString::fromLatin1(SyncPreferences::lastHonoredDisableAtKey), lastHonored);
    }
};

} // namespace

TEST_F(SyncPreferencesTest, FirstLaunchStaysLocalWithoutTheKeychainAndTurningSyncOnMakesAnIdentity)
{
    // No mode is stored yet, so the answer is local-only and the keychain need not be asked.
    EXPECT_EQ(device.launch().launchDecision(), LaunchSyncDecision::localOnly());
    EXPECT_EQ(device.keychainReads, 0);
    EXPECT_FALSE(device.setting(SyncPreferences::lastAppliedSyncedKey).toBool());

    // The keychain answers, but holds no item. That is different from a failed read, and it is the
    // case in which a new identity is made.
    device.keychainAnswer = ReadResult::valueOf(std::nullopt);
    device.launch().enableSync();
    EXPECT_EQ(device.launch().launchDecision(), LaunchSyncDecision::synced(true));
    const QString identity = device.setting(SyncPreferences::cachedDeviceIDKey).toString();
    // A UUID without braces: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(identity.size(), 36);
    EXPECT_EQ(identity, identity.toUpper());
    // Exactly one identity is handed over for saving, and it equals the cached one. A second one
    // would make the device look like a stranger to its own decisions.
    EXPECT_EQ(device.persisted, QStringList{identity});
    // Memoised: a second call reads nothing.
    device.preferences->launchDecision();
    // The total over all launches so far: none for the first, one for turning sync on and
    // everything after it.
    EXPECT_EQ(device.keychainReads, 1);
}

TEST_F(SyncPreferencesTest, TheTransitionIntoSyncedClearsTheMetadataOnce)
{
    device.writePracticeFiles();
    device.setShared(SyncPreferences::modeKey, QStringLiteral("enabled"));
    // The flag is true because the last applied state was not synced. The launch after this one
    // gives false, as checked below.
    EXPECT_EQ(device.launch().launchDecision(), LaunchSyncDecision::synced(true));
    EXPECT_FALSE(QFile::exists(device.metadataPath()));
    EXPECT_TRUE(QFile::exists(device.databasePath()));
    EXPECT_TRUE(device.preferences->isCatchUpPending());

    // Puts back the metadata file that the transition removed, so that the next check shows a
    // launch that was already synced leaves it alone.
    device.writePracticeFiles();
    EXPECT_EQ(device.launch().launchDecision(), LaunchSyncDecision::synced(false));
    EXPECT_TRUE(QFile::exists(device.metadataPath()));
}

// The metadata of an earlier synced run is kept through the transition (it knows what the server
// holds); beside no database (a lockout's wipe half done) it knows of rows nobody deleted, and goes.
TEST_F(SyncPreferencesTest, TheTransitionIntoSyncedKeepsOnlyTheMetadataOfTheDatabaseBesideIt)
{
    for (const bool databaseThere : {true, false}) {
        // Both passes start from an empty folder. The shared file lies outside it and survives.
        QDir(device.folder).removeRecursively();
        QDir().mkpath(device.folder);
        {
            // A real database with this table, unlike the one-byte file of the test above, which
            // is removed even beside a database. The inner scope closes the connection before the
            // launch handles the file.
            SQLite::Database metadata(device.metadataPath().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            metadata.exec("CREATE TABLE sync_metadata_metadata (recordName TEXT PRIMARY KEY)");
        }
        if (databaseThere) {
            // An empty file will do, because here only its presence counts.
            QFile database(device.databasePath());
            ASSERT_TRUE(database.open(QIODevice::WriteOnly));
        }
        // The first pass ends with the synced state applied. Without this reset the second would
        // not be a transition, and would give synced(false).
        device.settings->setValue(QString::fromLatin1(SyncPreferences::lastAppliedSyncedKey), false);
        device.setShared(SyncPreferences::modeKey, QStringLiteral("enabled"));
        EXPECT_EQ(device.launch().launchDecision(), LaunchSyncDecision::synced(true)) << databaseThere;
        EXPECT_EQ(QFile::exists(device.metadataPath()), databaseThere) << databaseThere;
    }
}

TEST_F(SyncPreferencesTest, ModeTextsAreReadExactly)
{
    // Differs from the valid text only in its capital letter. It reads as unset, not as enabled.
    device.setShared(SyncPreferences::modeKey, QStringLiteral("Enabled"));
    EXPECT_EQ(device.launch().readSyncMode(), SyncMode::unset());
    device.setShared(SyncPreferences::modeKey, QStringLiteral("disabled"));
    // A JSON null comes back as an empty identity. That cannot equal the keychain's answer, so
    // this device does not take itself for the one that turned sync off.
    device.setShared(SyncPreferences::authorizedDeviceIDKey, QJsonValue());
    EXPECT_EQ(device.preferences->readSyncMode(), SyncMode::disabled(QString()));
    // No authorised identity stored: some other device turned sync off.
    EXPECT_EQ(device.preferences->launchDecision().kind, Kind::lockedOut);
}

TEST_F(SyncPreferencesTest, TheDeviceThatTurnedSyncOffStaysLocalAndTheOtherIsLockedOut)
{
    device.writePracticeFiles();
    // Records this device's identity along with the turn-off. The next launch finds its own
    // identity there and stays local with all files kept.
    device.launch().disableSync();
    EXPECT_EQ(device.launch().launchDecision(), LaunchSyncDecision::localOnly());
    EXPECT_EQ(device.practiceFilesLeft(), 5);

    // Has its own folder and settings but the same shared file, so it finds the turn-off under an
    // identity that is not its own.
    Device second(dir.filePath(QStringLiteral("b")), sharedFile);
    second.keychainAnswer = ReadResult::valueOf(QStringLiteral("SECOND-DEVICE"));
    EXPECT_EQ(second.launch().launchDecision(), LaunchSyncDecision::lockedOut(QStringLiteral("THIS-DEVICE")));
}

// A turn-off from another device not obeyed yet: the practice is backed up first, and the local
// data goes only when this device last ran synced and the server confirmed all of its changes.
struct LockoutCase {
    const char *name;
    bool lastAppliedSynced;
    std::optional<qint64> unconfirmed;
    bool backupSucceeds;
    bool wiped;
    // Moves from 999 to 1000 once the turn-off has been dealt with, even if the files were kept.
    // It stays at 999 when the backup failed, so the turn-off still counts as not obeyed.
    double honoredAfter;
    SyncPreferences::LockoutRecords records; // what the lockout screen tells, at this launch and later
};

class LockoutTest : public SyncPreferencesTest, public ::testing::WithParamInterface<LockoutCase>
{
};

TEST_P(LockoutTest, BacksUpThenWipesOnlyWhatTheServerHolds)
{
    const LockoutCase &c = GetParam();
    device.writePracticeFiles();
    // One second newer than the last one obeyed, so the turn-off is still to be carried out.
    disabledElsewhere(1000, 999);
    device.settings->setValue(QString::fromLatin1(SyncPreferences::lastAppliedSyncedKey), c.lastAppliedSynced);
    device.unconfirmed = c.unconfirmed;
    device.backupSucceeds = c.backupSucceeds;

    EXPECT_EQ(device.launch().launchDecision(), LaunchSyncDecision::lockedOut(otherDevice));
    EXPECT_EQ(device.backups, 1);
    EXPECT_EQ(device.filesAtBackup, 5) << "the backup runs before anything is removed";
    EXPECT_EQ(device.practiceFilesLeft(), c.wiped ? 0 : 5);
    EXPECT_EQ(device.setting(SyncPreferences::lastHonoredDisableAtKey).toDouble(), c.honoredAfter);
    // Cleared in every case, including those that keep the files: a locked-out device no longer
    // counts as having run synced.
    EXPECT_FALSE(device.setting(SyncPreferences::lastAppliedSyncedKey).toBool());
    EXPECT_EQ(device.preferences->lockoutRecords(), c.records);
    // A new object with nothing remembered, so the records checked next must come from what was
    // stored.
    EXPECT_EQ(device.launch().launchDecision().kind, Kind::lockedOut);
    EXPECT_EQ(device.preferences->lockoutRecords(), c.records) << "told again at the next launch";

    // Turning sync on from the lockout screen: a later lockout tells its own.
    device.preferences->enableSync();
    EXPECT_EQ(device.preferences->lockoutRecords(), SyncPreferences::LockoutRecords{});
}

using Records = SyncPreferences::LockoutRecords;
// Only the first case meets every condition for a wipe, and each of the others breaks one. With 3
// unconfirmed changes the files stay and the record carries the 3. A device that never ran synced
// keeps its files even though its count is 0, and a failed backup keeps them although the server
// holds everything.
INSTANTIATE_TEST_SUITE_P(
    Cases, LockoutTest,
    ::testing::Values(LockoutCase{"everythingConfirmed", true, 0, true, true, 1000, {Records::Kind::removed, 0}},
                      LockoutCase{"unconfirmedChanges", true, 3, true, false, 1000, {Records::Kind::keptUnsent, 3}},
                      LockoutCase{"confirmationUnknown", true, std::nullopt, true, false, 1000,
                                  {Records::Kind::keptUnconfirmed, 0}},
                      LockoutCase{"neverRanSynced", false, 0, true, false, 1000, {Records::Kind::keptUnconfirmed, 0}},
                      LockoutCase{"backupFailed", true, 0, false, false, 999, {Records::Kind::keptNoBackup, 0}}),
    [](const ::testing::TestParamInfo<LockoutCase> &info) { return std::string(info.param.name); });

TEST_F(SyncPreferencesTest, AnObeyedTurnOffLocksOutWithoutAnotherBackupOrWipe)
{
    device.writePracticeFiles();
    disabledElsewhere(1000, 1000);
    // Together with the default answers this meets every other condition for a wipe, so only the
    // equal times hold it back.
    device.settings->setValue(QString::fromLatin1(SyncPreferences::lastAppliedSyncedKey), true);
    EXPECT_EQ(device.launch().launchDecision().kind, Kind::lockedOut);
    EXPECT_EQ(device.backups, 0);
    EXPECT_EQ(device.practiceFilesLeft(), 5);
}

TEST_F(SyncPreferencesTest, AnUnreadableIdentityNeverWipesButStillHonoursATurnOffFromElsewhere)
{
    device.writePracticeFiles();
    disabledElsewhere(1000, 999);
    device.settings->setValue(QString::fromLatin1(SyncPreferences::lastAppliedSyncedKey), true);
    // The read fails outright, so this device cannot prove whether it is the one that turned sync
    // off.
    device.keychainAnswer = ReadResult::failure(SyncPreferences::statusInteractionNotAllowed);

    // No identity has been cached here either, so nothing matches the one stored with the
    // turn-off. The lockout applies, but without the backup and wipe, which need a certain
    // identity.
    EXPECT_EQ(device.launch().launchDecision(), LaunchSyncDecision::lockedOut(otherDevice));
    EXPECT_EQ(device.preferences->launchIdentityError(),
              QStringLiteral("The login keychain is unavailable (Security status -25308)."));
    EXPECT_EQ(device.backups, 0);
    EXPECT_EQ(device.practiceFilesLeft(), 5);
    // Had this been cleared, a later launch with a readable keychain would take the device for one
    // that never ran synced.
    EXPECT_TRUE(device.setting(SyncPreferences::lastAppliedSyncedKey).toBool()) << "left for the next launch";

    // The last identity seen here is the one that turned sync off: this device keeps working.
    device.settings->setValue(QString::fromLatin1(SyncPreferences::cachedDeviceIDKey), otherDevice);
    EXPECT_EQ(device.launch().launchDecision(), LaunchSyncDecision::localOnly());
    // With sync on, an unreadable identity starts local-only.
    device.setShared(SyncPreferences::modeKey, QStringLiteral("enabled"));
    EXPECT_EQ(device.launch().launchDecision(), LaunchSyncDecision::localOnly());
}

TEST_F(SyncPreferencesTest, ASilentKeychainIsGivenUpAfterItsBudget)
{
    // A keychain that answers only once the test lets it: the read returns without it.
    class SilentKeychain : public InMemoryKeychain
    {
    public:
        // Held through a shared pointer, as is the keychain itself, because the abandoned read may
        // still be using both after the caller has moved on.
        std::shared_ptr<std::latch> answer = std::make_shared<std::latch>(1);
        KeychainReadResult read(const KeychainQuery &query) override
        {
            answer->wait();
            return InMemoryKeychain::read(query);
        }
    };
    const auto silent = std::make_shared<SilentKeychain>();
    // Uses the default budget. The lambda keeps its own reference to the keychain for as long as
    // the read needs it.
    EXPECT_EQ(SyncPreferences::readKeychainWithTimeout([silent] { return silent; }).kind, ReadResult::Kind::timedOut);
    // Releases the read still blocked on the latch, which would otherwise wait for good.
    silent->answer->count_down();

    // A keychain that answers is waited for (with a budget no busy machine runs out of).
    auto keychain = std::make_shared<InMemoryKeychain>();
    const auto answering = [keychain] { return keychain; };
    EXPECT_EQ(SyncPreferences::readKeychainWithTimeout(answering, test::stateBudget), ReadResult::valueOf(std::nullopt));
    // The bytes FF and FE can never occur in valid UTF-8, so this item exists but holds no usable
    // identity.
    keychain->write({QString::fromLatin1(SyncPreferences::identityService),
                     QString::fromLatin1(SyncPreferences::identityAccount), QByteArray("\xff\xfe", 2), false});
    EXPECT_EQ(SyncPreferences::readKeychainWithTimeout(answering, test::stateBudget), ReadResult::valueOf(std::nullopt))
        << "bytes that are not UTF-8 read as no item";

    device.keychainAnswer = ReadResult::timedOut();
    device.setShared(SyncPreferences::modeKey, QStringLiteral("enabled"));
    EXPECT_EQ(device.launch().launchDecision(), LaunchSyncDecision::localOnly());
    // The key is absent, not merely false: a launch that timed out must not record that this
    // device ran without sync.
    EXPECT_FALSE(device.setting(SyncPreferences::lastAppliedSyncedKey).isValid()) << "nothing written";
    EXPECT_EQ(device.preferences->launchIdentityError(), QStringLiteral("The login keychain did not respond in time."));
}

TEST_F(SyncPreferencesTest, ARelaunchIsRequiredOnlyWhenTheKindOfDecisionChanges)
{
    EXPECT_FALSE(device.launch().isRelaunchRequired()) << "no decision taken yet";
    device.setShared(SyncPreferences::modeKey, QStringLiteral("enabled"));
    EXPECT_EQ(device.preferences->launchDecision(), LaunchSyncDecision::synced(true));
    // Deciding again would give synced(false), since the transition is now recorded. Only the kind
    // is compared, so that difference asks for no restart.
    EXPECT_FALSE(device.preferences->isRelaunchRequired());
    // The time 2000 is newer than the 0 last obeyed, so a launch now would be a lockout, which is
    // another kind.
    disabledElsewhere(2000, 0);
    EXPECT_TRUE(device.preferences->isRelaunchRequired());
}

// Another device's change of a shared preference asks whether to relaunch: a keychain too slow to
// answer then (a busy computer) is no reason to restart a synced run into local-only.
TEST_F(SyncPreferencesTest, AKeychainThatAnswersLateMidRunRequiresNoRelaunch)
{
    device.setShared(SyncPreferences::modeKey, QStringLiteral("enabled"));
    // The launch itself gets a good keychain answer. Only the checks during the run meet the slow
    // or refused one.
    EXPECT_EQ(device.launch().launchDecision(), LaunchSyncDecision::synced(true));
    test::LogCapture log;
    for (const ReadResult &late : {ReadResult::timedOut(), ReadResult::failure(SyncPreferences::statusInteractionNotAllowed)}) {
        device.keychainAnswer = late;
        // Drops the lines of the previous pass, so the count of exactly one below belongs to this
        // answer alone.
        test::LogCapture::clear();
        EXPECT_FALSE(device.preferences->isRelaunchRequired());
        const QStringList lines = test::LogCapture::lines();
        EXPECT_TRUE(lines.filter(QStringLiteral("Starting local-only")).isEmpty()) << "this run goes on synced";
        EXPECT_EQ(lines.filter(QStringLiteral("with this computer's last known identity; this run goes on as it is.")).size(), 1)
            << lines.join(u'\n').toStdString();
        // The identity stored with the turn-off differs from the last one known here, so the
        // change shows without a keychain answer.
        disabledElsewhere(2000, 0);
        EXPECT_TRUE(device.preferences->isRelaunchRequired()) << "a turn-off from elsewhere still counts";
        // Takes the turn-off away again so that the second pass also begins in agreement with the
        // running state.
        device.setShared(SyncPreferences::modeKey, QStringLiteral("enabled"));
    }
}

// A change of a shared preference from another computer that arrives while this computer's
// turn-off is on its way does not relaunch over it: the turn-off is held by the server or taken
// back first, and only then does the other change count.
TEST_F(SyncPreferencesTest, AChangeFromElsewhereWaitsForTheTurnOffOnItsWay)
{
    device.setShared(SyncPreferences::modeKey, QStringLiteral("enabled"));
    EXPECT_EQ(device.launch().launchDecision().kind, LaunchSyncDecision::Kind::synced);
    std::function<void()> ended;
    std::optional<bool> held;
    // The first callback would start the sending. Here it only keeps the function that reports the
    // end, which holds the turn-off in its unfinished state until the test calls it.
    device.preferences->disableSyncThroughServer([&ended](std::function<void()> end) { ended = std::move(end); },
                                                 [&held](bool answer) { held = answer; });
    // Must stop the test if it fails, since calling an empty function further down would throw.
    ASSERT_TRUE(ended) << "the turn-off is on its way";
    EXPECT_FALSE(device.preferences->isRelaunchRequired()) << "a relaunch now would leave the turn-off unsent";
    // Another computer's turn-off, newer, comes in through the engine meanwhile.
    const double later = double(QDateTime::currentMSecsSinceEpoch() + 60000);
    // Each entry carries its value and its time in milliseconds. The decision time is itself a
    // value in seconds, hence the division by 1000 below.
    const auto entry = [later](const QJsonValue &value) { return QJsonObject{{QStringLiteral("v"), value}, {QStringLiteral("t"), later}}; };
    device.shared.mergeRemote({{QString::fromLatin1(SyncPreferences::modeKey), entry(QStringLiteral("disabled"))},
                               {QString::fromLatin1(SyncPreferences::authorizedDeviceIDKey), entry(otherDevice)},
                               {QString::fromLatin1(SyncPreferences::decidedAtKey), entry(later / 1000)}});
    EXPECT_FALSE(device.preferences->isRelaunchRequired());

    ended(); // the server did not take it (it is still unsent): taken back
    // Also proves that the answer arrived, since an empty optional does not equal false.
    ASSERT_EQ(held, false);
    // Taking back this device's own turn-off must not restore the old mode over an entry that
    // arrived in the meantime.
    EXPECT_EQ(device.preferences->readSyncMode(), SyncMode::disabled(otherDevice)) << "the other computer's turn-off stays";
    EXPECT_TRUE(device.preferences->isRelaunchRequired()) << "now it counts";
}
