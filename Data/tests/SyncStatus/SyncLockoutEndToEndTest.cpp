#include "Crypto/CryptoPrimitives.h"
#include "Database/Sql.h"
#include "Sync/Engine/SyncKeys.h"
#include "Sync/PracticeRows.h"
#include "SyncEngine/SyncDevice.h"
#include "SyncEngine/SyncTestServer.h"
#include "SyncStatus/SyncMaintenance.h"
#include "SyncStatus/SyncPreferences.h"
#include "Tables/SynchronizedTables.h"
#include "TestSupport/SynchronizedRowFixtures.h"
#include "Waiting.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace mivra;
using namespace mivra::test;

namespace {

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void expectOk(const std::exception_ptr &error)
{
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        ADD_FAILURE() << "sync failed: " << e.what();
    }
}

bool hasPatient(const QString &databasePath, const QString &id)
{
    SQLite::Database db(databasePath.toStdString(), SQLite::OPEN_READONLY);
    return Sql::fetchInteger(db, "SELECT count(*) FROM patientRecord WHERE id = ?", {id}) == 1;
}

// Every row of every synchronised table, by table, in id order.
std::map<QString, std::vector<SynchronizedRow>> everyRow(const QString &databasePath)
{
    SQLite::Database db(databasePath.toStdString(), SQLite::OPEN_READONLY);
    std::map<QString, std::vector<SynchronizedRow>> rows;
    for (const SynchronizedTable *table : synchronizedTables()) {
        SQLite::Statement query(db, (QStringLiteral("SELECT ") + table->selectList() + QStringLiteral(" FROM ")
                                     + quotedIdentifier(table->tableName()) + QStringLiteral(" ORDER BY id"))
                                        .toStdString());
        std::vector<SynchronizedRow> &tableRows = rows[table->tableName()];
        while (query.executeStep())
            tableRows.push_back(table->decode(query));
    }
    return rows;
}

void expectEveryTableEqual(const QString &left, const QString &right)
{
    const auto onLeft = everyRow(left);
    const auto onRight = everyRow(right);
    for (const auto &[table, rows] : onLeft) {
        const std::vector<SynchronizedRow> &others = onRight.at(table);
        EXPECT_EQ(rows.size(), others.size()) << table.toStdString();
        EXPECT_TRUE(rows == others) << table.toStdString();
    }
}

// One of the doctor's computers across launches: its data folder, its settings and its identity.
// Each launch takes a new decision over the shared preferences as the folder last saw them, and
// opens the database only after it, as start-up does.
struct Computer {
    Computer(const QString &root, QString identity, SyncDevice::Options options)
        : folder(root)
        , identity(std::move(identity))
        , options(std::move(options))
        , settings(std::make_shared<QSettings>(root + QStringLiteral("/settings.ini"), QSettings::IniFormat))
    {
        QDir().mkpath(root);
        this->options.folder = root;
        this->options.deviceId = this->identity;
    }

    QString databasePath() const { return folder + QStringLiteral("/mivra.sqlite"); }

    // What the preferences of a run on this computer read and write, over `shared`.
    SyncPreferences::Environment environment(ReplicatedPreferences *shared) const
    {
        SyncPreferences::Environment env;
        env.shared = shared;
        env.settings = settings;
        env.keychainRead = [identity = identity] { return SyncPreferences::KeychainReadResult::valueOf(identity); };
        env.databasePath = databasePath();
        return env;
    }

    LaunchSyncDecision launch()
    {
        device.reset(); // the previous run quits first
        preferences.reset();
        shared = std::make_unique<ReplicatedPreferences>(folder + QStringLiteral("/sync-preferences.json"));
        SyncPreferences::Environment env = environment(shared.get());
        env.backupBeforeLockout = [this] {
            ++backups;
            return QFile::copy(databasePath(), folder + QStringLiteral("/backup-%1.sqlite").arg(backups));
        };
        env.unconfirmedChanges = [this] {
            return SyncMaintenance::unconfirmedChanges(AppDatabaseProvider::syncMetadataDatabasePath(databasePath()));
        };
        preferences = std::make_unique<SyncPreferences>(std::move(env));
        const LaunchSyncDecision decision = preferences->launchDecision();
        shared.reset(); // the engine's device opens the same file
        if (decision.kind == LaunchSyncDecision::Kind::synced) {
            device = std::make_unique<SyncDevice>(options);
            // A transition into synced sends every row again, as start-up does.
            if (decision.forceFullReupload)
                device->store().enqueueAllRows();
        }
        return decision;
    }

    // A choice made in the settings or on the lockout screen, then the relaunch.
    void choose(void (SyncPreferences::*choice)())
    {
        ReplicatedPreferences *shared = device ? &device->preferences() : nullptr;
        std::unique_ptr<ReplicatedPreferences> own;
        if (!shared) {
            own = std::make_unique<ReplicatedPreferences>(folder + QStringLiteral("/sync-preferences.json"));
            shared = own.get();
        }
        (SyncPreferences(environment(shared)).*choice)();
    }

    // The turn-off as the settings make it while this run syncs: sent through its engine, held by
    // the server or taken back. Whether the server holds it.
    bool turnOffThroughServer()
    {
        SyncPreferences preferences(environment(&device->preferences()));
        if (!device->engine().isRunning())
            device->start();
        std::optional<bool> held;
        preferences.disableSyncThroughServer(
            [this](std::function<void()> ended) {
                device->engine().sendAllChanges([ended = std::move(ended)](std::exception_ptr) { ended(); });
            },
            [&held](bool answer) { held = answer; });
        EXPECT_TRUE(waitUntil([&held] { return held.has_value(); }));
        return held.value_or(false);
    }

    QString folder;
    QString identity;
    SyncDevice::Options options;
    std::shared_ptr<QSettings> settings;
    std::unique_ptr<ReplicatedPreferences> shared;
    std::unique_ptr<SyncPreferences> preferences;
    std::unique_ptr<SyncDevice> device;
    int backups = 0;
};

// Two computers of one practice, A and B, on one test server; neither syncs yet.
class SyncLockoutEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.address().isValid()) << server.error().toStdString(); }

    static SyncDevice::Options practiceOn(const SyncTestServer &server)
    {
        SyncDevice::Options options;
        options.server = server.address();
        options.syncKey = SyncKeys::deriveSyncKey(CryptoPrimitives::randomBytes(16));
        options.dataKey = CryptoPrimitives::randomBytes(32);
        return options;
    }

    SyncTestServer server;
    QTemporaryDir root;
    SyncDevice::Options options = practiceOn(server);
    Computer a{root.filePath(QStringLiteral("a")), QStringLiteral("A-IDENTITY"), options};
    Computer b{root.filePath(QStringLiteral("b")), QStringLiteral("B-IDENTITY"), options};
};

} // namespace

// B turns sync off while A holds a row it never sent: A's next launch locks out after a backup and
// removes nothing; turning sync on again from the lockout sends that row, and both converge.
TEST_F(SyncLockoutEndToEndTest, ATurnOffElsewhereKeepsUnsentRowsUntilSyncIsOnAgain)
{

    // A turns sync on and sends the practice; B joins and receives it.
    a.choose(&SyncPreferences::enableSync);
    ASSERT_EQ(a.launch(), LaunchSyncDecision::synced(true));
    const QString sent = newId(), unsent = newId();
    a.device->pool().write([&](SQLite::Database &db) { insertPatient(db, sent, QStringLiteral("Paciente enviado")); });
    expectOk(a.device->send());
    b.choose(&SyncPreferences::enableSync);
    ASSERT_EQ(b.launch(), LaunchSyncDecision::synced(true));
    expectOk(b.device->fetch());
    ASSERT_TRUE(hasPatient(b.databasePath(), sent));

    // A records a patient that never reaches the server; B turns sync off and its choice travels.
    a.device->pool().write([&](SQLite::Database &db) { insertPatient(db, unsent, QStringLiteral("Paciente sin enviar")); });
    b.choose(&SyncPreferences::disableSync);
    expectOk(b.device->send());
    expectOk(a.device->fetch());
    EXPECT_EQ(b.launch(), LaunchSyncDecision::localOnly());

    // A's next launch: locked out, backed up, nothing removed while a change is unconfirmed.
    EXPECT_EQ(a.launch(), LaunchSyncDecision::lockedOut(QStringLiteral("B-IDENTITY")));
    EXPECT_EQ(a.backups, 1);
    EXPECT_TRUE(hasPatient(a.folder + QStringLiteral("/backup-1.sqlite"), unsent));
    ASSERT_TRUE(QFile::exists(a.databasePath()));
    EXPECT_TRUE(hasPatient(a.databasePath(), unsent));
    EXPECT_EQ(a.launch().kind, LaunchSyncDecision::Kind::lockedOut) << "locked out until sync is on again";
    EXPECT_EQ(a.backups, 1) << "one backup per turn-off";

    // From the lockout screen A turns sync on: it sends what it kept, and B, relaunched by the
    // change, syncs again and receives it.
    a.choose(&SyncPreferences::enableSync);
    ASSERT_EQ(a.launch(), LaunchSyncDecision::synced(true));
    expectOk(a.device->send());
    expectOk(a.device->fetch());
    ASSERT_EQ(b.launch(), LaunchSyncDecision::localOnly()) << "B has not seen the change yet";
    {
        // A local run has no engine to bring the shared preferences in: a fetch stands in for it.
        SyncDevice reader(b.options);
        expectOk(reader.fetch());
    }
    ASSERT_EQ(b.launch(), LaunchSyncDecision::synced(true));
    expectOk(b.device->fetch());
    EXPECT_TRUE(hasPatient(b.databasePath(), unsent));
    EXPECT_TRUE(hasPatient(a.databasePath(), sent));
    EXPECT_EQ(a.device->store().unconfirmedChangeCount(), 0);
}

// A turns sync off while its engine runs: the turn-off reaches the server before A stops, and B,
// fetching, is locked out at its next launch. A turn-off the server cannot take is taken back.
TEST_F(SyncLockoutEndToEndTest, ATurnOffReachesTheOtherDevicesThroughTheServerOrIsTakenBack)
{
    a.choose(&SyncPreferences::enableSync);
    ASSERT_EQ(a.launch().kind, LaunchSyncDecision::Kind::synced);
    expectOk(a.device->send());
    b.choose(&SyncPreferences::enableSync);
    ASSERT_EQ(b.launch().kind, LaunchSyncDecision::Kind::synced);
    expectOk(b.device->fetch());

    // A server nobody answers at: sync stays on, as A held it before.
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        a.options.server.setPort(closed.serverPort());
    }
    ASSERT_EQ(a.launch().kind, LaunchSyncDecision::Kind::synced);
    const QSettings &aSettings = *a.settings;
    const QVariant honored = aSettings.value(QString::fromLatin1(SyncPreferences::lastHonoredDisableAtKey));
    const ReplicatedPreferences::Snapshot before = a.device->preferences().snapshot();
    EXPECT_FALSE(a.turnOffThroughServer());
    EXPECT_EQ(a.device->preferences().snapshot(), before);
    EXPECT_EQ(aSettings.value(QString::fromLatin1(SyncPreferences::lastHonoredDisableAtKey)), honored);
    EXPECT_EQ(a.launch().kind, LaunchSyncDecision::Kind::synced);

    // The server answers again: A's turn-off is held there before A stops syncing.
    a.options.server = server.address();
    ASSERT_EQ(a.launch().kind, LaunchSyncDecision::Kind::synced);
    EXPECT_TRUE(a.turnOffThroughServer());
    EXPECT_FALSE(a.device->preferences().hasUnsentChanges());
    EXPECT_EQ(a.launch(), LaunchSyncDecision::localOnly());
    expectOk(b.device->fetch());
    EXPECT_EQ(b.launch(), LaunchSyncDecision::lockedOut(QStringLiteral("A-IDENTITY")));
}

// A turns sync off: B, locked out, removes its copy. B turns sync on from its lockout screen and
// A follows: B, holding nothing while the server still holds its checkpoint, reads the practice
// from the start, and both end with every table equal, A's edits made while sync was off too.
TEST_F(SyncLockoutEndToEndTest, AComputerThatRemovedItsCopyReadsThePracticeFromTheStartWhenSyncIsOnAgain)
{
    a.choose(&SyncPreferences::enableSync);
    ASSERT_EQ(a.launch().kind, LaunchSyncDecision::Kind::synced);
    a.device->pool().write([](SQLite::Database &db) {
        insertFixtureRows(db);
        return 0;
    });
    expectOk(a.device->send());
    b.choose(&SyncPreferences::enableSync);
    ASSERT_EQ(b.launch().kind, LaunchSyncDecision::Kind::synced);
    expectOk(b.device->fetch());
    expectOk(b.device->send());
    expectEveryTableEqual(a.databasePath(), b.databasePath());

    // A turns sync off; B learns it, locks out and removes its copy.
    ASSERT_TRUE(a.turnOffThroughServer());
    ASSERT_EQ(a.launch(), LaunchSyncDecision::localOnly());
    expectOk(b.device->fetch());
    ASSERT_EQ(b.launch().kind, LaunchSyncDecision::Kind::lockedOut);
    ASSERT_FALSE(QFile::exists(b.databasePath())) << "B removed its copy";

    // B turns sync on from its lockout screen: it reads what the server holds, from the start.
    b.choose(&SyncPreferences::enableSync);
    ASSERT_EQ(b.launch(), LaunchSyncDecision::synced(true));
    expectOk(b.device->send());
    expectOk(b.device->fetch());
    expectEveryTableEqual(a.databasePath(), b.databasePath());

    // A, working alone meanwhile, follows.
    const QString later = newId();
    {
        SQLite::Database db(a.databasePath().toStdString(), SQLite::OPEN_READWRITE);
        insertPatient(db, later, QStringLiteral("Paciente de después"));
    }
    {
        SyncDevice reader(a.options); // A's run is local: a fetch stands in for its engine
        expectOk(reader.fetch());
    }
    ASSERT_EQ(a.launch(), LaunchSyncDecision::synced(true));
    expectOk(a.device->send());
    expectOk(a.device->fetch());
    expectOk(b.device->fetch());
    EXPECT_TRUE(hasPatient(b.databasePath(), later));
    expectEveryTableEqual(a.databasePath(), b.databasePath());
}

namespace {

QString patientName(const QString &databasePath, const QString &id)
{
    SQLite::Database db(databasePath.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT name FROM patientRecord WHERE id = ?");
    query.bind(1, id.toStdString());
    return query.executeStep() ? QString::fromStdString(query.getColumn(0).getString()) : QString();
}

// A computer whose run is local or locked out has no engine to bring the shared preferences in:
// a fetch over its folder stands in for it.
void learnTheSyncMode(const Computer &computer)
{
    SyncDevice reader(computer.options);
    expectOk(reader.fetch());
}

// Sync on again after A worked alone, whichever computer turns it on first (true: A).
class SyncOnAgainTest : public SyncLockoutEndToEndTest, public ::testing::WithParamInterface<bool>
{
};

} // namespace

// A turns sync off, deletes a patient and edits another while working alone, and sync is turned on
// again: the deletion reaches B and the server like the edit, and nothing deleted comes back.
TEST_P(SyncOnAgainTest, DeletionsMadeWhileSyncWasOffSurviveTurningItOnAgain)
{
    const bool aTurnsOnFirst = GetParam();
    const QString deleted = newId(), edited = newId();
    a.choose(&SyncPreferences::enableSync);
    ASSERT_EQ(a.launch().kind, LaunchSyncDecision::Kind::synced);
    a.device->pool().write([&](SQLite::Database &db) {
        insertFixtureRows(db);
        insertPatient(db, deleted, QStringLiteral("Paciente borrada"));
        insertPatient(db, edited, QStringLiteral("Paciente editada"));
        return 0;
    });
    expectOk(a.device->send());
    b.choose(&SyncPreferences::enableSync);
    ASSERT_EQ(b.launch().kind, LaunchSyncDecision::Kind::synced);
    expectOk(b.device->fetch());
    ASSERT_TRUE(hasPatient(b.databasePath(), deleted));

    ASSERT_TRUE(a.turnOffThroughServer());
    ASSERT_EQ(a.launch(), LaunchSyncDecision::localOnly());
    expectOk(b.device->fetch());
    ASSERT_EQ(b.launch().kind, LaunchSyncDecision::Kind::lockedOut);
    {
        // A's local run: nothing is captured.
        SQLite::Database db(a.databasePath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("DELETE FROM patientRecord WHERE id = '" + deleted.toStdString() + "'");
        db.exec("UPDATE patientRecord SET name = 'Paciente editada sin sync', updatedAt = '2026-06-01 10:00:00.000'"
                " WHERE id = '" + edited.toStdString() + "'");
    }

    if (aTurnsOnFirst) {
        a.choose(&SyncPreferences::enableSync);
        ASSERT_EQ(a.launch(), LaunchSyncDecision::synced(true));
        expectOk(a.device->send());
        expectOk(a.device->fetch());
        learnTheSyncMode(b);
        ASSERT_EQ(b.launch(), LaunchSyncDecision::synced(true));
        expectOk(b.device->send());
        expectOk(b.device->fetch());
    } else {
        // B, holding the server's copy again, has the deleted patient until A's deletion arrives.
        b.choose(&SyncPreferences::enableSync);
        ASSERT_EQ(b.launch(), LaunchSyncDecision::synced(true));
        expectOk(b.device->send());
        expectOk(b.device->fetch());
        learnTheSyncMode(a);
        ASSERT_EQ(a.launch(), LaunchSyncDecision::synced(true));
        expectOk(a.device->send());
        expectOk(a.device->fetch());
        expectOk(b.device->fetch());
    }
    expectOk(a.device->fetch());

    // A third computer joining now holds what the server holds.
    Computer c{root.filePath(QStringLiteral("c")), QStringLiteral("C-IDENTITY"), options};
    c.choose(&SyncPreferences::enableSync);
    ASSERT_EQ(c.launch().kind, LaunchSyncDecision::Kind::synced);
    expectOk(c.device->fetch());
    for (const Computer *computer : {&a, &b, &c}) {
        EXPECT_FALSE(hasPatient(computer->databasePath(), deleted)) << computer->identity.toStdString();
        EXPECT_EQ(patientName(computer->databasePath(), edited).toStdString(), "Paciente editada sin sync")
            << computer->identity.toStdString();
        EXPECT_EQ(computer->device->store().unconfirmedChangeCount(), 0) << computer->identity.toStdString();
    }
    expectEveryTableEqual(a.databasePath(), b.databasePath());
    expectEveryTableEqual(a.databasePath(), c.databasePath());
}

INSTANTIATE_TEST_SUITE_P(WhoTurnsSyncOn, SyncOnAgainTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "AFirst" : "BFirst"; });
