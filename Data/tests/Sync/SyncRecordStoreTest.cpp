#include "PracticeRows.h"
#include "SyncDatabaseTest.h"
#include "TestSupport/MigrationTestSupport.h"
#include "TestSupport/SqliteMemory.h"
#include "TestSupport/SynchronizedRowFixtures.h"

#include "Database/AppDatabaseProvider.h"
#include "Database/DatabaseMigrator.h"
#include "Database/LocalizedCollation.h"
#include "Database/DatabasePool.h"
#include "Database/Sql.h"
#include "Migrations/MigrationList.h"
#include "Migrations/MigrationProgress.h"
#include "Repositories/RecordingAudioPayloadRepositorySQLite.h"
#include "Sync/SyncConflictRule.h"
#include "Sync/SyncRecordCodec.h"
#include "Sync/SyncRecordStoreSQLite.h"
#include "Tables/SynchronizedTables.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <map>

#include <gtest/gtest.h>

using namespace mivra;
using namespace mivra::test;
using namespace mivra::SynchronizedTables;
using Outcome = SyncRecordStore::ApplyResult::Outcome;

namespace {

using SyncRecordStoreTest = SyncDatabaseTest;

class CaptureOfEveryTable : public SyncRecordStoreTest, public ::testing::WithParamInterface<int>
{
};

} // namespace

TEST_P(CaptureOfEveryTable, InsertRawRepairAndDeleteAreCapturedAndConfirmed)
{
    const SynchronizedTable &table = *synchronizedTables()[size_t(GetParam())];
    const QString id = fixtureId(table);
    pool().write([](SQLite::Database &db) { insertFixtureRows(db); });

    auto inserted = pendingOf(table, id);
    ASSERT_TRUE(inserted.has_value());
    EXPECT_FALSE(inserted->deleted);
    EXPECT_EQ(inserted->columns, SyncRecordCodec::toJson(*row(table, id)));
    EXPECT_EQ(inserted->localModifiedAt, clock.now());
    EXPECT_FALSE(inserted->serverRevision.has_value());
    EXPECT_EQ(store->unconfirmedChangeCount(), 12);
    const bool carriesFile = table.columnIndex(QStringLiteral("icloudFilePayload")).has_value();
    ASSERT_EQ(inserted->payloads.size(), carriesFile ? 1u : 0u);
    if (carriesFile) {
        const QByteArray bytes = std::get<QByteArray>(fixtureRow(table).values.back());
        EXPECT_EQ(inserted->payloads.front().sha256, SyncRecordCodec::sha256Hex(bytes));
        EXPECT_EQ(store->readPayload(table.tableName(), id, QStringLiteral("icloudFilePayload")), bytes);
    }

    confirmAll();
    EXPECT_EQ(store->unconfirmedChangeCount(), 0);
    EXPECT_TRUE(pending().empty());

    // A repair in raw SQL, as migrations and maintenance write.
    clock.advance(std::chrono::minutes(5));
    const QString lastColumn = quotedIdentifier(table.columns().back().name);
    exec(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE id = ?").arg(quotedIdentifier(table.tableName()), lastColumn), {id});
    const auto repaired = pendingOf(table, id);
    ASSERT_TRUE(repaired.has_value());
    EXPECT_EQ(repaired->serverRevision, QStringLiteral("1-aaa"));
    EXPECT_EQ(repaired->localModifiedAt, clock.now());
    EXPECT_EQ(pending().size(), 1u);

    exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(quotedIdentifier(table.tableName())), {id});
    const auto deleted = pendingOf(table, id);
    ASSERT_TRUE(deleted.has_value());
    EXPECT_TRUE(deleted->deleted);
    EXPECT_TRUE(deleted->columns.isEmpty());

    confirmAll(QStringLiteral("2-bbb"));
    EXPECT_EQ(metadataRows(QStringLiteral("recordName = '%1:%2'").arg(table.tableName(), id)), 0);
    EXPECT_EQ(store->unconfirmedChangeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tables, CaptureOfEveryTable, ::testing::Range(0, 12),
                         [](const auto &info) { return synchronizedTables()[size_t(info.param)]->tableName().toStdString(); });

TEST_F(SyncRecordStoreTest, MigrationsAndTheAudioPurgeAreCapturedToo)
{
    pool().write([](SQLite::Database &db) { insertFixtureRows(db); });
    confirmAll();
    provider.reset();
    store.reset();

    // A repair that ships as a migration runs on the next launch, before anything else writes.
    auto migrations = migrationList();
    migrations.push_back({QStringLiteral("test-repair-notes"),
                          [](SQLite::Database &db) { db.exec("UPDATE visitRecord SET notes = 'repaired'"); }});
    open(std::make_shared<AppDatabaseProvider>(path(), true, migrations, AppDatabaseProvider::VersionStamp::current(),
                                               clock.clock()));
    // The audio retention's purge, through its repository.
    RecordingAudioPayloadRepositorySQLite(std::shared_ptr<DatabasePool>(provider, &provider->dbPool())).deleteAll();

    const auto changes = pending();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].table, QStringLiteral("visitRecord"));
    EXPECT_EQ(changes[0].columns.value(QStringLiteral("notes")).toString(), QStringLiteral("repaired"));
    EXPECT_EQ(changes[1].table, QStringLiteral("recording_audio_payloads"));
    EXPECT_TRUE(changes[1].deleted);
}

// A synced device updating from an old release: every migration runs with the capture in place.
TEST_F(SyncRecordStoreTest, AnOldDatabaseMigratesWithTheCaptureInPlace)
{
    provider.reset();
    store.reset();
    QFile::remove(path());
    QFile::remove(AppDatabaseProvider::syncMetadataDatabasePath(path()));
    {
        SQLite::Database old(path().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        migrateThrough(old, QStringLiteral("2025-01-27-InitialSchema"));
        old.exec("INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) VALUES"
                 " ('00000000-0000-4000-8000-0000000000a1', 'Ana', '2025-01-01 09:00:00.000', '2025-01-01 09:00:00.000', 0)");
        old.exec("INSERT INTO visitRecord (id, patientId, date, notes, createdAt, updatedAt) VALUES"
                 " ('00000000-0000-4000-8000-0000000000b1', '00000000-0000-4000-8000-0000000000a1',"
                 " '2025-01-02 09:00:00.000', 'notes', '2025-01-02 09:00:00.000', '2025-01-02 09:00:00.000')");
    }
    open(std::make_shared<AppDatabaseProvider>(path(), true, migrationList(), AppDatabaseProvider::VersionStamp::current(),
                                               clock.clock()));
    const auto visit = pendingOf(VisitSynchronized(), QStringLiteral("00000000-0000-4000-8000-0000000000b1"));
    ASSERT_TRUE(visit.has_value());
    EXPECT_EQ(visit->columns.value(QStringLiteral("notes")).toString(), QStringLiteral("notes"));
    confirmAll();
    pool().write([](SQLite::Database &db) { insertRow(db, fixtureRow(CustomTimelineTemplateSynchronized())); });
    EXPECT_EQ(pending().size(), 1u);
}

TEST_F(SyncRecordStoreTest, RowsThatPredateSyncAreEnqueuedOnce)
{
    provider.reset();
    store.reset();
    QFile::remove(path());
    QFile::remove(AppDatabaseProvider::syncMetadataDatabasePath(path()));
    {
        const auto local = openMigratedDatabaseFile(path(), clock.clock(), false);
        local->dbPool().write([](SQLite::Database &db) { insertFixtureRows(db); });
    }
    // Turning sync on enqueues what is there, parents first.
    open(std::make_shared<AppDatabaseProvider>(path(), true, migrationList(), AppDatabaseProvider::VersionStamp::current(),
                                               clock.clock()));
    const auto changes = pending();
    ASSERT_EQ(changes.size(), 12u);
    for (size_t i = 0; i < changes.size(); ++i)
        EXPECT_EQ(changes[i].table, synchronizedTables()[i]->tableName());

    // Once only: a later launch finds the records known; a full re-upload marks them again.
    confirmAll();
    provider.reset();
    store.reset();
    open(std::make_shared<AppDatabaseProvider>(path(), true, migrationList(), AppDatabaseProvider::VersionStamp::current(),
                                               clock.clock()));
    EXPECT_TRUE(pending().empty());
    EXPECT_EQ(store->enqueueAllRows(), 12);
    EXPECT_EQ(pending().size(), 12u);
}

// A row found when sync is turned on (or its metadata was lost) is dated by its own last change,
// never by the moment it is found: otherwise an old copy would beat newer edits made elsewhere.
TEST_F(SyncRecordStoreTest, RowsThatPredateSyncAreDatedByTheirOwnLastChange)
{
    provider.reset();
    store.reset();
    QFile::remove(path());
    QFile::remove(AppDatabaseProvider::syncMetadataDatabasePath(path()));
    {
        const auto local = openMigratedDatabaseFile(path(), clock.clock(), false);
        local->dbPool().write([](SQLite::Database &db) {
            insertFixtureRows(db);
            Sql::execute(db, QStringLiteral("UPDATE visitRecord SET updatedAt = '2026-07-01 08:00:00.250'"));
            Sql::execute(db, QStringLiteral("UPDATE patientRecord SET updatedAt = '2031-01-01 00:00:00.000'"));
            Sql::execute(db, QStringLiteral("UPDATE claim_reports SET updatedAt = 1780000000"));
            Sql::execute(db, QStringLiteral("UPDATE action_items SET updatedAt = 'not a date'"));
        });
    }
    open(std::make_shared<AppDatabaseProvider>(path(), true, migrationList(), AppDatabaseProvider::VersionStamp::current(),
                                               clock.clock()));

    const QDateTime fixtureDate = QDateTime::fromMSecsSinceEpoch(1'780'000'000'124, Qt::UTC);
    const QDateTime oldest = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    const std::map<QString, QDateTime> expected{
        {QStringLiteral("visitRecord"), QDateTime(QDate(2026, 7, 1), QTime(8, 0, 0, 250), Qt::UTC)},
        {QStringLiteral("patientRecord"), clock.now()}, // a date in the future claims no more than now
        {QStringLiteral("claim_reports"), QDateTime::fromMSecsSinceEpoch(1'780'000'000'000, Qt::UTC)}, // seconds
        {QStringLiteral("action_items"), oldest},               // unreadable
        {QStringLiteral("visit_revisions"), fixtureDate},       // createdAt: written once
        {QStringLiteral("visit_attachments"), fixtureDate},     // createdAt: no change is older
        {QStringLiteral("recording_audio_payloads"), oldest},   // no date at all
        {QStringLiteral("insurance_invoices"), fixtureDate},
    };
    // Read from the records themselves: rows with dates the tables cannot decode are not sent.
    const auto times = pool().read([](SQLite::Database &db) {
        std::map<QString, QDateTime> found;
        SQLite::Statement query(db, "SELECT recordType, userModificationTime FROM sync_metadata.sync_metadata_metadata"
                                    " WHERE changeTag > confirmedTag");
        while (query.executeStep())
            found[Sql::text(query.getColumn(0))] = QDateTime::fromMSecsSinceEpoch(query.getColumn(1).getInt64(), Qt::UTC);
        return found;
    });
    ASSERT_EQ(times.size(), 12u);
    for (const auto &[table, time] : times) {
        const auto it = expected.find(table);
        EXPECT_EQ(time.toMSecsSinceEpoch(), (it == expected.end() ? fixtureDate : it->second).toMSecsSinceEpoch())
            << table.toStdString();
    }

    // Captured changes are dated by the write itself.
    clock.advance(std::chrono::minutes(5));
    exec(QStringLiteral("UPDATE visitRecord SET notes = 'repaired'"));
    EXPECT_EQ(pendingOf(VisitSynchronized(), fixtureId(VisitSynchronized()))->localModifiedAt, clock.now());
}

// A crash can commit a write's rows in the main file and lose its records in the metadata file
// (WAL commits are atomic per file only): the next start finds those changes and queues them.
TEST_F(SyncRecordStoreTest, ChangesWhoseRecordsACrashLostAreQueuedAgainAtTheNextStart)
{
    const QString metadata = AppDatabaseProvider::syncMetadataDatabasePath(path());
    const auto close = [&] {
        store.reset();
        provider.reset(); // folds the write-ahead logs into the files
        ASSERT_FALSE(QFile::exists(metadata + QStringLiteral("-wal")));
    };
    const auto reopen = [&] {
        open(std::make_shared<AppDatabaseProvider>(path(), true, migrationList(), AppDatabaseProvider::VersionStamp::current(),
                                                   clock.clock()));
    };
    pool().write([](SQLite::Database &db) { insertFixtureRows(db); });
    confirmAll();
    close();
    const QString before = folder.filePath(QStringLiteral("metadata-before"));
    ASSERT_TRUE(QFile::copy(metadata, before));

    reopen();
    clock.advance(std::chrono::minutes(5));
    const QString added = QStringLiteral("11111111-1111-4111-8111-111111111111");
    const QString bornAndGone = QStringLiteral("22222222-2222-4222-8222-222222222222");
    pool().write([&](SQLite::Database &db) {
        Sql::execute(db, QStringLiteral("UPDATE visitRecord SET notes = 'after the crash'"));
        insertPatient(db, added, QStringLiteral("Nueva"));
        insertPatient(db, bornAndGone, QStringLiteral("Efímera"));
        Sql::execute(db, QStringLiteral("DELETE FROM patientRecord WHERE id = ?"), {bornAndGone});
        Sql::execute(db, QStringLiteral("DELETE FROM custom_timeline_templates"));
    });
    close();
    // The metadata file as the crash left it: without the records of that write.
    ASSERT_TRUE(QFile::remove(metadata));
    ASSERT_TRUE(QFile::rename(before, metadata));

    reopen();
    const auto visit = pendingOf(VisitSynchronized(), fixtureId(VisitSynchronized()));
    ASSERT_TRUE(visit.has_value());
    EXPECT_FALSE(visit->deleted);
    EXPECT_EQ(visit->columns.value(QStringLiteral("notes")).toString(), QStringLiteral("after the crash"));
    EXPECT_EQ(visit->localModifiedAt, clock.now());
    const auto patient = pendingOf(PatientSynchronized(), added);
    ASSERT_TRUE(patient.has_value());
    EXPECT_FALSE(patient->deleted);
    const auto removed = pendingOf(CustomTimelineTemplateSynchronized(), fixtureId(CustomTimelineTemplateSynchronized()));
    ASSERT_TRUE(removed.has_value());
    EXPECT_TRUE(removed->deleted);
    EXPECT_EQ(pending().size(), 3u); // a row made and deleted again never reached the server: nothing to send

    // Once the server confirmed them, a later start finds nothing to queue.
    confirmAll();
    close();
    reopen();
    EXPECT_TRUE(pending().empty());
}

TEST_F(SyncRecordStoreTest, BatchesFollowTheCursorAndAChangeDuringASendStaysPending)
{
    pool().write([](SQLite::Database &db) { insertFixtureRows(db); });
    const auto first = store->pendingChanges(5);
    ASSERT_EQ(first.changes.size(), 5u);
    const auto second = store->pendingChanges(5, first.next);
    ASSERT_EQ(second.changes.size(), 5u);
    EXPECT_EQ(second.changes.front().table, QStringLiteral("provider_profile"));
    EXPECT_EQ(store->pendingChanges(5, second.next).changes.size(), 2u);

    // The visit is edited after it was read for sending: the server's answer confirms the old state only.
    const auto visit = first.changes[1];
    clock.advance(std::chrono::seconds(1));
    exec(QStringLiteral("UPDATE visitRecord SET notes = 'later' WHERE id = ?"), {visit.recordId});
    store->markSent({{visit.table, visit.recordId, visit.changeTag, QStringLiteral("1-abc"), "copy", visit.columns, false}});
    const auto still = pendingOf(VisitSynchronized(), visit.recordId);
    ASSERT_TRUE(still.has_value());
    EXPECT_EQ(still->serverRevision, QStringLiteral("1-abc"));
    EXPECT_EQ(still->columns.value(QStringLiteral("notes")).toString(), QStringLiteral("later"));
}

// Recording what the server took and applying what it sent each write a batch with a larger page
// cache and log; the writer has its own sizes back for whatever it writes next.
TEST_F(SyncRecordStoreTest, ABatchGivesBackItsPageCacheAndLogSize)
{
    const auto sizes = [&] {
        return pool().write([](SQLite::Database &db) {
            return QStringLiteral("%1 %2 %3")
                .arg(Sql::fetchInteger(db, "PRAGMA main.cache_size"))
                .arg(Sql::fetchInteger(db, "PRAGMA sync_metadata.cache_size"))
                .arg(Sql::fetchInteger(db, "PRAGMA wal_autocheckpoint"));
        });
    };
    const QString before = sizes();
    pool().write([](SQLite::Database &db) { insertFixtureRows(db); });
    confirmAll();
    EXPECT_EQ(sizes(), before);
    store->applyRemote({remote(fixtureRow(PatientSynchronized(), QStringLiteral("b")), QStringLiteral("1-bbb"), clock.now())});
    EXPECT_EQ(sizes(), before);
}

TEST_F(SyncRecordStoreTest, RemoteRowsApplyWithoutBeingCapturedAndDeletesCascadeQuietly)
{
    std::vector<SyncRecordStore::RemoteRecord> records;
    for (const SynchronizedTable *table : synchronizedTables())
        records.push_back(remote(fixtureRow(*table), QStringLiteral("1-aaa"), clock.now()));
    for (const auto &result : store->applyRemote(records))
        EXPECT_EQ(result.outcome, Outcome::applied) << result.reason.toStdString();
    for (const SynchronizedTable *table : synchronizedTables()) {
        const auto stored = row(*table, fixtureId(*table));
        ASSERT_TRUE(stored.has_value()) << table->tableName().toStdString();
        // The patient's summary columns are kept by the local triggers, as on the sending device.
        if (table != &PatientSynchronized()) {
            EXPECT_TRUE(*stored == fixtureRow(*table)) << table->tableName().toStdString();
        }
    }
    EXPECT_EQ(store->unconfirmedChangeCount(), 0);
    EXPECT_EQ(metadataRows(QStringLiteral("serverRevision = '1-aaa' AND hasLastKnownServerRecord = 1")), 12);

    // An edit updates in place: the visit's children survive (no replace that would cascade).
    const SynchronizedRow edited = fixtureRow(VisitSynchronized(), QStringLiteral("edited"));
    const auto results = store->applyRemote({remote(edited, QStringLiteral("2-bbb"), clock.now().addSecs(60))});
    EXPECT_EQ(results.front().outcome, Outcome::applied);
    EXPECT_TRUE(*row(VisitSynchronized(), fixtureId(VisitSynchronized())) == edited);
    EXPECT_TRUE(row(VisitRevisionSynchronized(), fixtureId(VisitRevisionSynchronized())).has_value());

    // Deleting the patient removes its visits and their children here as it did there.
    store->applyRemote({remoteDelete(PatientSynchronized(), fixtureId(PatientSynchronized()), QStringLiteral("2-ccc"),
                                     clock.now().addSecs(120))});
    EXPECT_FALSE(row(PatientSynchronized(), fixtureId(PatientSynchronized())).has_value());
    EXPECT_FALSE(row(VisitSynchronized(), fixtureId(VisitSynchronized())).has_value());
    EXPECT_EQ(store->unconfirmedChangeCount(), 0);
    EXPECT_EQ(metadataRows(QStringLiteral("recordType IN ('patientRecord', 'visitRecord', 'visit_revisions')")), 0);
    // A delete of a row that is not here is no error.
    EXPECT_EQ(store->applyRemote({remoteDelete(PatientSynchronized(), fixtureId(PatientSynchronized()),
                                               QStringLiteral("3-ddd"), clock.now())})
                  .front()
                  .outcome,
              Outcome::applied);
}

// The server's copy is recorded with the row whether or not writing the row left a sync record
// behind: here the patient table's capture is gone from the writer.
TEST_F(SyncRecordStoreTest, ARemoteRowWithoutACapturedRecordIsStillRecordedAsTheServers)
{
    pool().write([](SQLite::Database &db) {
        QStringList triggers;
        SQLite::Statement query(db, "SELECT name FROM sqlite_temp_master WHERE type = 'trigger' AND tbl_name = 'patientRecord'");
        while (query.executeStep())
            triggers << Sql::text(query.getColumn(0));
        ASSERT_FALSE(triggers.isEmpty());
        for (const QString &trigger : triggers)
            db.exec(("DROP TRIGGER temp." + quotedIdentifier(trigger)).toStdString());
    });
    const SynchronizedRow patient = fixtureRow(PatientSynchronized());
    EXPECT_EQ(store->applyRemote({remote(patient, QStringLiteral("1-aaa"), clock.now())}).front().outcome, Outcome::applied);
    EXPECT_TRUE(row(PatientSynchronized(), fixtureId(PatientSynchronized())).has_value());
    EXPECT_EQ(metadataRows(QStringLiteral("recordType = 'patientRecord' AND serverRevision = '1-aaa'"
                                          " AND hasLastKnownServerRecord = 1 AND changeTag = confirmedTag")),
              1);
    EXPECT_EQ(store->unconfirmedChangeCount(), 0);
    // Seen again, the same revision is no news.
    EXPECT_EQ(store->applyRemote({remote(patient, QStringLiteral("1-aaa"), clock.now())}).front().outcome, Outcome::applied);
    EXPECT_EQ(metadataRows(QStringLiteral("recordType = 'patientRecord'")), 1);
}

// Applying a visit changes its patient's summary on the way: a local edit of that patient not yet
// sent stays pending (and journaled), and once the apply is over every write is captured again,
// the applied row's own included.
TEST_F(SyncRecordStoreTest, ApplyingARowKeepsOtherLocalChangesPendingAndEndsWithTheApply)
{
    const QString patientId = fixtureId(PatientSynchronized());
    const QString visitId = fixtureId(VisitSynchronized());
    ASSERT_EQ(store->applyRemote({remote(fixtureRow(PatientSynchronized()), QStringLiteral("1-aaa"), clock.now())})
                  .front()
                  .outcome,
              Outcome::applied);
    clock.advance(std::chrono::seconds(1));
    exec(QStringLiteral("UPDATE patientRecord SET name = 'edited here' WHERE id = ?"), {patientId});
    const QDateTime editedAt = clock.now();
    ASSERT_TRUE(pendingOf(PatientSynchronized(), patientId).has_value());

    clock.advance(std::chrono::seconds(30));
    const auto applied = store->applyRemote({remote(fixtureRow(VisitSynchronized()), QStringLiteral("1-bbb"), clock.now())});
    ASSERT_EQ(applied.front().outcome, Outcome::applied) << applied.front().reason.toStdString();
    EXPECT_EQ(std::get<qint64>(row(PatientSynchronized(), patientId)->values[4]), 1); // visitCount
    const auto patient = pendingOf(PatientSynchronized(), patientId);
    ASSERT_TRUE(patient.has_value());
    EXPECT_EQ(patient->columns.value(QStringLiteral("name")).toString(), QStringLiteral("edited here"));
    EXPECT_EQ(patient->serverRevision, QStringLiteral("1-aaa"));
    EXPECT_EQ(patient->localModifiedAt, editedAt);
    EXPECT_EQ(store->unconfirmedChangeCount(), 1);
    EXPECT_EQ(pool().read([](SQLite::Database &db) {
                  return Sql::fetchInteger(db, "SELECT count(*) FROM main.sync_capture_journal WHERE recordType = 'patientRecord'");
              }),
              1);

    exec(QStringLiteral("UPDATE visitRecord SET notes = 'repaired' WHERE id = ?"), {visitId});
    const auto visit = pendingOf(VisitSynchronized(), visitId);
    ASSERT_TRUE(visit.has_value());
    EXPECT_EQ(visit->serverRevision, QStringLiteral("1-bbb"));
    EXPECT_EQ(store->unconfirmedChangeCount(), 2);
}

namespace {

// One patient's visits arriving from the server, and the summary its row keeps of them.
class RemotePatientSummary : public SyncRecordStoreTest
{
protected:
    const SynchronizedTable &visits = VisitSynchronized();
    const QString patientId = fixtureId(PatientSynchronized());
    const QString newest = QStringLiteral("00000000-0000-4000-8000-0000000000a1");
    const QString oldest = QStringLiteral("00000000-0000-4000-8000-0000000000a2");

    SyncRecordStore::RemoteRecord patient() { return remote(fixtureRow(PatientSynchronized()), QStringLiteral("1-aaa"), clock.now()); }

    SyncRecordStore::RemoteRecord visit(const QString &id, const char *date, const char *type)
    {
        SynchronizedRow row = fixtureRow(visits);
        row.values[size_t(*visits.columnIndex(QStringLiteral("id")))] = id;
        row.values[size_t(*visits.columnIndex(QStringLiteral("date")))] =
            QDateTime::fromString(QString::fromLatin1(date), Qt::ISODate);
        row.values[size_t(*visits.columnIndex(QStringLiteral("visitType")))] = QString::fromLatin1(type);
        return remote(row, QStringLiteral("1-aaa"), clock.now());
    }

    // "count|newest date|newest type"
    QString summary()
    {
        return pool().read([&](SQLite::Database &db) {
            SQLite::Statement query(db, "SELECT visitCount || '|' || lastVisitDate || '|' || mostRecentVisitType"
                                        " FROM patientRecord WHERE id = ?");
            query.bind(1, patientId.toStdString());
            return query.executeStep() ? Sql::text(query.getColumn(0)) : QString();
        });
    }

    // Patients noted for a summary still to write, and whether summaries are being deferred.
    qint64 noted()
    {
        return pool().read([](SQLite::Database &db) {
            return Sql::fetchInteger(db, "SELECT (SELECT count(*) FROM patientSummaryDeferral)"
                                         " + (SELECT count(*) FROM patientSummaryPending)");
        });
    }
};

} // namespace

// A batch notes the patients its rows touch and writes each one's summary once, at its end: right
// for every reader after the batch, whatever the order of the rows and a refused one among them,
// and with local writes keeping it up to date again afterwards.
TEST_F(RemotePatientSummary, ABatchWritesItsPatientsSummariesAtItsEnd)
{
    SynchronizedRow orphan = fixtureRow(visits, QStringLiteral("b"));
    orphan.values[size_t(*visits.columnIndex(QStringLiteral("id")))] = QStringLiteral("00000000-0000-4000-8000-0000000000a3");
    orphan.values[size_t(*visits.columnIndex(QStringLiteral("patientId")))] = QStringLiteral("00000000-0000-4000-8000-0000000000ff");

    const auto results = store->applyRemote({
        patient(),
        visit(newest, "2026-03-01T10:00:00Z", "emergency"),
        visit(oldest, "2026-01-01T10:00:00Z", "consultation"),
        remote(orphan, QStringLiteral("1-aaa"), clock.now()),
    });
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[3].outcome, Outcome::deferred); // its patient has not arrived
    EXPECT_EQ(summary().left(2), QStringLiteral("2|"));
    EXPECT_TRUE(summary().contains(QStringLiteral("2026-03-01"))) << summary().toStdString();
    EXPECT_TRUE(summary().endsWith(QStringLiteral("|emergency"))) << summary().toStdString();
    EXPECT_EQ(noted(), 0);
    EXPECT_EQ(store->unconfirmedChangeCount(), 0);

    // A later batch that deletes the newest visit, then a local write: each leaves it right.
    store->applyRemote({remoteDelete(visits, newest, QStringLiteral("2-bbb"), clock.now())});
    EXPECT_EQ(summary().left(2), QStringLiteral("1|"));
    EXPECT_TRUE(summary().endsWith(QStringLiteral("|consultation"))) << summary().toStdString();
    exec(QStringLiteral("UPDATE visitRecord SET visitType = 'outpatientProcedure' WHERE id = ?"), {oldest});
    EXPECT_TRUE(summary().endsWith(QStringLiteral("|outpatientProcedure"))) << summary().toStdString();
    EXPECT_EQ(noted(), 0);
}

// Batches of one round keep their patients noted between them, and the round's end writes each
// summary once, as the server's doing (no local change to send back). A round cut short (the
// process ended) leaves its patients noted, and the next round's end writes them too.
TEST_F(RemotePatientSummary, ARoundWritesItsPatientsSummariesAtItsEndAndAfterOneCutShort)
{
    store->beginRemoteRound();
    store->applyRemote({patient(), visit(newest, "2026-03-01T10:00:00Z", "emergency")});
    store->applyRemote({visit(oldest, "2026-01-01T10:00:00Z", "consultation")});
    EXPECT_EQ(noted(), 1); // the patient, with no batch deferring any more
    store->finishRemoteRound();
    EXPECT_EQ(summary().left(2), QStringLiteral("2|"));
    EXPECT_TRUE(summary().endsWith(QStringLiteral("|emergency"))) << summary().toStdString();
    EXPECT_EQ(noted(), 0);
    EXPECT_EQ(store->unconfirmedChangeCount(), 0);

    store->beginRemoteRound();
    store->applyRemote({remoteDelete(visits, newest, QStringLiteral("2-bbb"), clock.now())});
    open(std::make_shared<AppDatabaseProvider>(path(), true, migrationList(), AppDatabaseProvider::VersionStamp::current(),
                                               clock.clock()));
    store->beginRemoteRound();
    store->finishRemoteRound();
    EXPECT_EQ(summary().left(2), QStringLiteral("1|"));
    EXPECT_TRUE(summary().endsWith(QStringLiteral("|consultation"))) << summary().toStdString();
    EXPECT_EQ(noted(), 0);
    EXPECT_EQ(store->unconfirmedChangeCount(), 0);
}

// A batch's rows may be written in another order than they came; each outcome still answers its
// own record, and a row that comes twice ends on its later state.
TEST_F(SyncRecordStoreTest, ABatchAnswersEachRecordInItsOwnPlace)
{
    const SynchronizedTable &visits = VisitSynchronized();
    const auto visit = [&](const char *id, const char *notes = "first") {
        SynchronizedRow row = fixtureRow(visits);
        row.values[size_t(*visits.columnIndex(QStringLiteral("id")))] = QString::fromLatin1(id);
        row.values[size_t(*visits.columnIndex(QStringLiteral("notes")))] = QString::fromLatin1(notes);
        return remote(row, QStringLiteral("1-aaa"), clock.now());
    };
    // Updating a row whose patient the batch has noted already.
    auto later = visit("00000000-0000-4000-8000-0000000000c1", "second");
    later.revision = QStringLiteral("2-bbb");
    later.localModifiedAt = clock.now().addSecs(60);
    auto malformed = visit("00000000-0000-4000-8000-0000000000c2");
    malformed.columns.insert(QStringLiteral("date"), 42);
    auto orphan = visit("00000000-0000-4000-8000-0000000000c0");
    orphan.columns.insert(QStringLiteral("patientId"), QStringLiteral("00000000-0000-4000-8000-0000000000ff"));

    const auto results = store->applyRemote({
        remote(fixtureRow(PatientSynchronized()), QStringLiteral("1-aaa"), clock.now()),
        visit("00000000-0000-4000-8000-0000000000c3"),
        visit("00000000-0000-4000-8000-0000000000c1"),
        malformed,
        later,
        orphan,
    });
    const std::vector<Outcome> expected{Outcome::applied, Outcome::applied, Outcome::applied, Outcome::refused,
                                        Outcome::applied, Outcome::deferred};
    ASSERT_EQ(results.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(results[i].outcome, expected[i]) << "record " << i << " " << results[i].reason.toStdString();
    EXPECT_EQ(metadataRows(QStringLiteral("recordType = 'visitRecord'")), 2);
    EXPECT_EQ(pool().read([](SQLite::Database &db) {
        return Sql::fetchOptionalText(db, "SELECT notes FROM visitRecord WHERE id = '00000000-0000-4000-8000-0000000000c1'");
    }),
              QStringLiteral("second"));
}

struct ConflictCase {
    const char *name;
    bool localDeletes;   // the unconfirmed local change is a delete (else an edit)
    qint64 remoteOffsetMs; // remote modification time minus the local one
    const char *remoteRevision; // the local change is based on "2-bbb"
    bool remoteDeletes;
    Outcome outcome;
    bool rowRemains;
};

class ConflictRule : public SyncRecordStoreTest, public ::testing::WithParamInterface<ConflictCase>
{
};

TEST_P(ConflictRule, NewerChangeWinsAndTiesGoToTheGreaterRevision)
{
    const ConflictCase &c = GetParam();
    const SynchronizedTable &table = CustomTimelineTemplateSynchronized();
    const QString id = fixtureId(table);
    pool().write([&](SQLite::Database &db) { insertRow(db, fixtureRow(table)); });
    confirmAll(QStringLiteral("2-bbb"));
    clock.advance(std::chrono::minutes(1));
    if (c.localDeletes)
        exec(QStringLiteral("DELETE FROM custom_timeline_templates WHERE id = ?"), {id});
    else
        exec(QStringLiteral("UPDATE custom_timeline_templates SET name = 'local' WHERE id = ?"), {id});

    const QDateTime remoteTime = clock.now().addMSecs(c.remoteOffsetMs);
    SynchronizedRow remoteRow = fixtureRow(table);
    remoteRow.values[1] = QStringLiteral("remote");
    const auto record = c.remoteDeletes ? remoteDelete(table, id, QString::fromLatin1(c.remoteRevision), remoteTime)
                                        : remote(remoteRow, QString::fromLatin1(c.remoteRevision), remoteTime);
    EXPECT_EQ(store->applyRemote({record}).front().outcome, c.outcome);

    const auto stored = row(table, id);
    ASSERT_EQ(stored.has_value(), c.rowRemains);
    const auto local = pendingOf(table, id);
    if (c.outcome == Outcome::keptLocal) {
        ASSERT_TRUE(local.has_value());
        EXPECT_EQ(local->serverRevision, QString::fromLatin1(c.remoteRevision)); // sent on top of the server's
        if (stored) {
            EXPECT_EQ(std::get<QString>(stored->values[1]), QStringLiteral("local"));
        }
    } else {
        EXPECT_FALSE(local.has_value());
        if (stored) {
            EXPECT_EQ(std::get<QString>(stored->values[1]), QStringLiteral("remote"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConflictRule,
    ::testing::Values(ConflictCase{"remoteNewer", false, 1, "3-ccc", false, Outcome::applied, true},
                      ConflictCase{"localNewer", false, -1, "3-ccc", false, Outcome::keptLocal, true},
                      ConflictCase{"tieGreaterRemoteRevision", false, 0, "3-ccc", false, Outcome::applied, true},
                      ConflictCase{"tieSmallerRemoteRevision", false, 0, "1-zzz", false, Outcome::keptLocal, true},
                      ConflictCase{"tieSameGenerationGreaterHash", false, 0, "2-ccc", false, Outcome::applied, true},
                      ConflictCase{"theLocalChangesOwnBaseIsNoNews", false, 1, "2-bbb", false, Outcome::keptLocal, true},
                      ConflictCase{"newerRemoteDeleteWins", false, 1, "3-ccc", true, Outcome::applied, false},
                      ConflictCase{"olderRemoteDeleteLoses", false, -1, "3-ccc", true, Outcome::keptLocal, true},
                      ConflictCase{"newerRemoteEditRevivesLocalDelete", true, 1, "3-ccc", false, Outcome::applied, true},
                      ConflictCase{"olderRemoteEditLosesToLocalDelete", true, -1, "3-ccc", false, Outcome::keptLocal, false}),
    [](const auto &info) { return std::string(info.param.name); });

// One visit's notes edited on two computers while apart. Whichever state loses the conflict rule,
// text it holds that the winner lacks is kept in a revision of its own before the winner is
// written, a local change sent like any other; an edit that built on it, or a change that left the
// notes as they were, keeps nothing.
struct NotesConflictCase {
    const char *name;
    const char *localNotes;   // the notes here; the server's copy they were typed on is "Dolor."
    bool localConfirmed;      // the local notes reached the server (at "3-aaa") before the remote came
    const char *remoteNotes;
    qint64 remoteOffsetMs;    // remote modification time minus the local one
    const char *remoteRevision;
    const char *remoteBase;   // the revision the remote's sealed body says it replaces
    Outcome outcome;
    const char *kept;         // the text kept in a revision; nullptr: none
};

class NotesConflict : public SyncRecordStoreTest, public ::testing::WithParamInterface<NotesConflictCase>
{
};

TEST_P(NotesConflict, TextTheWinnerLacksIsKeptInARevisionSentLikeAnyChange)
{
    const NotesConflictCase &c = GetParam();
    const SynchronizedTable &table = VisitSynchronized();
    const QString id = fixtureId(table);
    pool().write([](SQLite::Database &db) { insertFixtureRows(db); });
    exec(QStringLiteral("UPDATE visitRecord SET notes = 'Dolor.' WHERE id = ?"), {id});
    confirmAll(QStringLiteral("2-bbb"));
    clock.advance(std::chrono::minutes(1));
    exec(QStringLiteral("UPDATE visitRecord SET notes = ? WHERE id = ?"), {QString::fromUtf8(c.localNotes), id});
    if (c.localConfirmed)
        confirmAll(QStringLiteral("3-aaa"));

    SynchronizedRow remoteRow = *row(table, id);
    remoteRow.values[size_t(*table.columnIndex(QStringLiteral("notes")))] = QString::fromUtf8(c.remoteNotes);
    auto record = remote(remoteRow, QString::fromLatin1(c.remoteRevision), clock.now().addMSecs(c.remoteOffsetMs));
    record.revisionSealed = true;
    record.base = QString::fromLatin1(c.remoteBase);
    ASSERT_EQ(store->applyRemote({record}).front().outcome, c.outcome);

    const auto kept = pool().read([&](SQLite::Database &db) {
        std::vector<std::pair<QString, QString>> rows; // id, text
        SQLite::Statement query(db, "SELECT id, richNotes FROM visit_revisions WHERE changeType = 'notesReplaced' AND visitId = ?");
        query.bind(1, id.toStdString());
        while (query.executeStep())
            rows.emplace_back(Sql::text(query.getColumn(0)), Sql::text(query.getColumn(1)));
        return rows;
    });
    ASSERT_EQ(kept.size(), c.kept ? 1u : 0u);
    if (c.kept) {
        EXPECT_EQ(kept.front().second, QString::fromUtf8(c.kept));
        EXPECT_TRUE(pendingOf(VisitRevisionSynchronized(), kept.front().first).has_value())
            << "the kept text is not sent to the other computers";
    }
    const QString winner = c.outcome == Outcome::keptLocal ? QString::fromUtf8(c.localNotes) : QString::fromUtf8(c.remoteNotes);
    EXPECT_EQ(std::get<QString>(row(table, id)->values[size_t(*table.columnIndex(QStringLiteral("notes")))]), winner);

    // The same record again (a feed read twice) keeps nothing more.
    store->applyRemote({record});
    EXPECT_EQ(metadataRows(QStringLiteral("recordType = 'visit_revisions' AND changeTag > confirmedTag")), c.kept ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotesConflict,
    ::testing::Values(
        NotesConflictCase{"aLaterEditElsewhereReplacesTextTypedHere", "Dolor. Control en 2 semanas (A)", false, "Dolor. SEQ-B",
                          1, "3-ccc", "2-bbb", Outcome::applied, "Dolor. Control en 2 semanas (A)"},
        NotesConflictCase{"textTypedHereWinsOverAnEarlierEditElsewhere", "Dolor. Control en 2 semanas (A)", false, "Dolor. SEQ-B",
                          -1, "3-ccc", "2-bbb", Outcome::keptLocal, "Dolor. SEQ-B"},
        NotesConflictCase{"anEditElsewhereThatKeepsTheTextTypedHere", "Dolor. (A)", false, "Dolor. (A) (B)", 1, "3-ccc", "2-bbb",
                          Outcome::applied, nullptr},
        NotesConflictCase{"aChangeHereThatLeftTheNotesAsTheyWere", "Dolor.", false, "Dolor ausente", 1, "3-ccc", "2-bbb",
                          Outcome::applied, nullptr},
        NotesConflictCase{"aSentStateReplacedByABranchBesideIt", "Dolor. Control en 2 semanas (A)", true, "Dolor. SEQ-B", 1,
                          "3-ccc", "2-bbb", Outcome::applied, "Dolor. Control en 2 semanas (A)"},
        // Written on top of the state sent from here: the doctor changed it knowingly there.
        NotesConflictCase{"aSentStateAnEditElsewhereBuiltOn", "Dolor. Control en 2 semanas (A)", true, "Dolor.", -5000,
                          "4-ddd", "3-aaa", Outcome::applied, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

// A row confirmed at "3-ccc": what the server serves next applies only when it comes after it.
struct ConfirmedCase {
    const char *name;
    qint64 remoteOffsetMs;      // remote modification time minus the confirmed one
    const char *remoteRevision;
    bool sealedRevision;        // the revision is bound to its sealed body
    bool sameColumns;           // the remote record holds the confirmed columns
    Outcome outcome;
    bool rowTakesRemote;
};

class ConfirmedRow : public SyncRecordStoreTest, public ::testing::WithParamInterface<ConfirmedCase>
{
};

TEST_P(ConfirmedRow, TakesOnlyALaterStateAndNeverGoesBack)
{
    const ConfirmedCase &c = GetParam();
    const SynchronizedTable &table = CustomTimelineTemplateSynchronized();
    const QString id = fixtureId(table);
    const QDateTime confirmedAt = clock.now();
    auto confirmed = remote(fixtureRow(table), QStringLiteral("3-ccc"), confirmedAt);
    confirmed.revisionSealed = true;
    ASSERT_EQ(store->applyRemote({confirmed}).front().outcome, Outcome::applied);

    SynchronizedRow remoteRow = fixtureRow(table);
    if (!c.sameColumns)
        remoteRow.values[1] = QStringLiteral("remote");
    auto record = remote(remoteRow, QString::fromLatin1(c.remoteRevision), confirmedAt.addMSecs(c.remoteOffsetMs));
    record.revisionSealed = c.sealedRevision;
    EXPECT_EQ(store->applyRemote({record}).front().outcome, c.outcome);
    EXPECT_EQ(std::get<QString>(row(table, id)->values[1]) == QStringLiteral("remote"), c.rowTakesRemote);
    EXPECT_EQ(store->unconfirmedChangeCount(), 0);
    const QString expectedRevision = c.outcome == Outcome::applied ? QString::fromLatin1(c.remoteRevision) : QStringLiteral("3-ccc");
    EXPECT_EQ(metadataRows(QStringLiteral("serverRevision = '%1'").arg(expectedRevision)), 1);

    if (c.outcome == Outcome::older) {
        // Sent again on top of the server's older revision, as the row stands here.
        store->resend({{table.tableName(), id, QString::fromLatin1(c.remoteRevision)}});
        const auto pending = pendingOf(table, id);
        ASSERT_TRUE(pending.has_value());
        EXPECT_EQ(pending->serverRevision, QString::fromLatin1(c.remoteRevision));
        EXPECT_EQ(pending->localModifiedAt, confirmedAt);
        EXPECT_EQ(pending->columns.value(QStringLiteral("name")), SyncRecordCodec::toJson(fixtureRow(table)).value(QStringLiteral("name")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmedRow,
    ::testing::Values(ConfirmedCase{"laterGenerationAndTime", 1, "4-ddd", true, false, Outcome::applied, true},
                      // Another device's clock behind ours: its edit still descends from ours.
                      ConfirmedCase{"laterGenerationEarlierClock", -5000, "4-ddd", true, false, Outcome::applied, true},
                      ConfirmedCase{"newerBranchBeside", 1, "3-ddd", true, false, Outcome::applied, true},
                      ConfirmedCase{"replayedEarlierRevision", -5000, "2-bbb", true, false, Outcome::older, false},
                      ConfirmedCase{"earlierStateUnderAnInflatedUnsealedRevision", -5000, "9-fff", false, false, Outcome::older, false},
                      ConfirmedCase{"tieToASmallerRevision", 0, "3-bbb", true, false, Outcome::older, false},
                      // Our own state sent again by another device to a server that lost it.
                      ConfirmedCase{"sameStateUnderAnotherRevision", 0, "3-bbb", true, true, Outcome::applied, false}),
    [](const auto &info) { return std::string(info.param.name); });

// A deletion the server confirmed, made here or on another device: what is left of the row is its
// tombstone, so an earlier state the server serves again (restored from an older copy) is refused
// and the deletion goes again; a later revision still brings the row back.
class ConfirmedDeletion : public SyncRecordStoreTest, public ::testing::WithParamInterface<bool>
{
protected:
    std::optional<SyncRecordStore::ConfirmedRevision> confirmedRevision(const QString &id)
    {
        for (const auto &confirmed : store->confirmedRevisions(100, {})) {
            if (confirmed.recordId == id)
                return confirmed;
        }
        return std::nullopt;
    }
};

TEST_P(ConfirmedDeletion, KeepsATombstoneThatNoEarlierStateGetsPast)
{
    const bool deletedHere = GetParam();
    const SynchronizedTable &table = CustomTimelineTemplateSynchronized();
    const QString id = fixtureId(table);
    const QDateTime createdAt = clock.now();
    auto created = remote(fixtureRow(table), QStringLiteral("1-aaa"), createdAt);
    created.revisionSealed = true;
    ASSERT_EQ(store->applyRemote({created}).front().outcome, Outcome::applied);
    clock.advance(std::chrono::minutes(1));
    const QDateTime deletedAt = clock.now();
    if (deletedHere) {
        exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(quotedIdentifier(table.tableName())), {id});
        confirmAll(QStringLiteral("2-bbb"));
    } else {
        auto deletion = remoteDelete(table, id, QStringLiteral("2-bbb"), deletedAt);
        deletion.revisionSealed = true;
        ASSERT_EQ(store->applyRemote({deletion}).front().outcome, Outcome::applied);
    }
    EXPECT_EQ(metadataRows(), 0);
    EXPECT_EQ(store->unconfirmedChangeCount(), 0);
    ASSERT_TRUE(confirmedRevision(id).has_value());
    EXPECT_EQ(confirmedRevision(id)->table, table.tableName());
    EXPECT_EQ(confirmedRevision(id)->revision, QStringLiteral("2-bbb"));

    // The row as it stood before the deletion, served again: refused, the row stays deleted.
    EXPECT_EQ(store->applyRemote({created}).front().outcome, Outcome::older);
    EXPECT_FALSE(row(table, id).has_value());
    // Another deletion holds the same state: nothing moves.
    auto staleDeletion = remoteDelete(table, id, QStringLiteral("2-aaa"), createdAt);
    staleDeletion.revisionSealed = true;
    EXPECT_EQ(store->applyRemote({staleDeletion}).front().outcome, Outcome::applied);
    EXPECT_EQ(confirmedRevision(id)->revision, QStringLiteral("2-bbb"));

    // The deletion goes again, as it was made, on top of the server's revision.
    store->resend({{table.tableName(), id, QStringLiteral("1-aaa")}});
    const auto again = pendingOf(table, id);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->deleted);
    EXPECT_EQ(again->serverRevision, QStringLiteral("1-aaa"));
    EXPECT_EQ(again->localModifiedAt, deletedAt);
    EXPECT_EQ(store->unconfirmedChangeCount(), 1);
    confirmAll(QStringLiteral("2-bbb"));
    EXPECT_EQ(store->unconfirmedChangeCount(), 0);
    EXPECT_EQ(store->applyRemote({created}).front().outcome, Outcome::older);

    // A later revision (the row made again on another device) brings it back.
    SynchronizedRow madeAgain = fixtureRow(table);
    madeAgain.values[1] = QStringLiteral("made again");
    auto later = remote(madeAgain, QStringLiteral("3-ccc"), deletedAt.addSecs(60));
    later.revisionSealed = true;
    EXPECT_EQ(store->applyRemote({later}).front().outcome, Outcome::applied);
    EXPECT_TRUE(row(table, id).has_value());
    EXPECT_EQ(confirmedRevision(id)->revision, QStringLiteral("3-ccc"));
    EXPECT_EQ(store->confirmedRevisions(100, {}).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Where, ConfirmedDeletion, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "deletedHere" : "deletedElsewhere"; });

// A row made here again after its confirmed deletion (an archive restored, say) descends from it.
TEST_F(SyncRecordStoreTest, ARowMadeAgainAfterItsDeletionIsSentOnTopOfIt)
{
    const SynchronizedTable &table = CustomTimelineTemplateSynchronized();
    const QString id = fixtureId(table);
    pool().write([&](SQLite::Database &db) { insertRow(db, fixtureRow(table)); });
    confirmAll(QStringLiteral("1-aaa"));
    exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(quotedIdentifier(table.tableName())), {id});
    confirmAll(QStringLiteral("2-bbb"));

    pool().write([&](SQLite::Database &db) { insertRow(db, fixtureRow(table)); });
    const auto madeAgain = pendingOf(table, id);
    ASSERT_TRUE(madeAgain.has_value());
    EXPECT_FALSE(madeAgain->deleted);
    EXPECT_EQ(madeAgain->serverRevision, QStringLiteral("2-bbb"));
    confirmAll(QStringLiteral("3-ccc"));
    const auto confirmed = store->confirmedRevisions(100, {});
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed.front().revision, QStringLiteral("3-ccc"));
}

// A device whose clock runs ahead stamps its states late. Once the row has moved past one of them
// (applied a revision that names it as its base, sent a change on top of it, deleted the row after
// it), that state never returns, whatever time it carries: descent wins over clocks.
TEST_F(SyncRecordStoreTest, AStateTheRowMovedPastNeverReturnsWhateverItsTime)
{
    const SynchronizedTable &table = CustomTimelineTemplateSynchronized();
    const QString id = fixtureId(table);
    const QDateTime start = clock.now();
    const auto named = [&](const QString &name, const QString &revision, const QDateTime &at) {
        SynchronizedRow changed = fixtureRow(table);
        changed.values[1] = name;
        auto record = remote(changed, revision, at);
        record.revisionSealed = true;
        return record;
    };
    const auto nameHere = [&] { return std::get<QString>(row(table, id)->values[1]); };
    const QDateTime aheadByAnHour = start.addSecs(3600);
    const auto earlier = named(QStringLiteral("earlier"), QStringLiteral("2-bbb"), aheadByAnHour);

    // Applied from another device: its base is behind the row.
    auto applied = named(QStringLiteral("applied"), QStringLiteral("3-ccc"), start);
    applied.base = QStringLiteral("2-bbb");
    ASSERT_EQ(store->applyRemote({applied}).front().outcome, Outcome::applied);
    EXPECT_EQ(store->applyRemote({earlier}).front().outcome, Outcome::older);
    EXPECT_EQ(nameHere(), QStringLiteral("applied"));

    // Sent from here on top of it: so is the revision it replaced.
    clock.advance(std::chrono::minutes(1));
    exec(QStringLiteral("UPDATE custom_timeline_templates SET name = 'sent' WHERE id = ?"), {id});
    const auto change = pendingOf(table, id);
    ASSERT_TRUE(change.has_value());
    store->markSent({{table.tableName(), id, change->changeTag, QStringLiteral("4-ddd"), "copy", change->columns, false,
                      change->serverRevision}});
    EXPECT_EQ(store->applyRemote({named(QStringLiteral("applied"), QStringLiteral("3-ccc"), aheadByAnHour)}).front().outcome,
              Outcome::older);
    EXPECT_EQ(store->applyRemote({earlier}).front().outcome, Outcome::older);
    EXPECT_EQ(nameHere(), QStringLiteral("sent"));

    // A local change made since stays on its own base.
    clock.advance(std::chrono::minutes(1));
    exec(QStringLiteral("UPDATE custom_timeline_templates SET name = 'local' WHERE id = ?"), {id});
    EXPECT_EQ(store->applyRemote({earlier}).front().outcome, Outcome::keptLocal);
    EXPECT_EQ(nameHere(), QStringLiteral("local"));
    EXPECT_EQ(pendingOf(table, id)->serverRevision, QStringLiteral("4-ddd"));

    // Deleted after them all.
    exec(QStringLiteral("DELETE FROM custom_timeline_templates WHERE id = ?"), {id});
    const auto deletion = pendingOf(table, id);
    store->markSent({{table.tableName(), id, deletion->changeTag, QStringLiteral("5-eee"), "copy", {}, true, deletion->serverRevision}});
    for (const auto &state : {earlier, named(QStringLiteral("sent"), QStringLiteral("4-ddd"), aheadByAnHour)})
        EXPECT_EQ(store->applyRemote({state}).front().outcome, Outcome::older) << state.revision.toStdString();
    EXPECT_FALSE(row(table, id).has_value());

    // Sent again after a server went back: on the server's revision only when the row is past it.
    store->resend({{table.tableName(), id, QStringLiteral("3-zzz"), true}});
    EXPECT_EQ(pendingOf(table, id)->serverRevision, QStringLiteral("5-eee"));
    confirmAll(QStringLiteral("5-eee"));
    store->resend({{table.tableName(), id, QStringLiteral("3-ccc"), true}});
    EXPECT_EQ(pendingOf(table, id)->serverRevision, QStringLiteral("3-ccc"));
    EXPECT_TRUE(pendingOf(table, id)->deleted);
}

TEST(SyncConflictRule, RevisionsCompareByGenerationThenHash)
{
    EXPECT_LT(SyncConflictRule::compareRevisions(QStringLiteral("9-fff"), QStringLiteral("10-aaa")), 0);
    EXPECT_GT(SyncConflictRule::compareRevisions(QStringLiteral("2-b"), QStringLiteral("2-a")), 0);
    EXPECT_EQ(SyncConflictRule::compareRevisions(QStringLiteral("2-a"), QStringLiteral("2-a")), 0);
    EXPECT_LT(SyncConflictRule::compareRevisions(QStringLiteral("garbage"), QStringLiteral("1-a")), 0);
    EXPECT_LT(SyncConflictRule::compareRevisions(QString(), QStringLiteral("1-a")), 0);
}

TEST_F(SyncRecordStoreTest, HostileRecordsRefuseOnlyThemselves)
{
    pool().write([](SQLite::Database &db) {
        insertRow(db, fixtureRow(PatientSynchronized()));
        insertRow(db, fixtureRow(VisitSynchronized()));
    });
    confirmAll();
    const QDateTime later = clock.now().addSecs(60);
    const auto attachment = fixtureRow(VisitAttachmentSynchronized());
    const auto withPath = [&](const QString &path) {
        auto changed = attachment;
        changed.values[7] = path;
        return remote(changed, QStringLiteral("1-aaa"), later);
    };

    std::vector<SyncRecordStore::RemoteRecord> batch;
    std::vector<const char *> names;
    const auto add = [&](const char *name, SyncRecordStore::RemoteRecord record) {
        names.push_back(name);
        batch.push_back(std::move(record));
    };
    add("good", remote(fixtureRow(ClaimReportSynchronized()), QStringLiteral("1-aaa"), later));
    {
        // A body moved under another record's id.
        auto moved = remote(fixtureRow(CustomTimelineTemplateSynchronized()), QStringLiteral("1-aaa"), later);
        moved.recordId = QStringLiteral("00000000-0000-4000-8000-999999999999");
        add("movedBody", moved);
    }
    {
        // A body moved to another table: its columns do not fit there.
        auto moved = remote(fixtureRow(CustomTimelineTemplateSynchronized()), QStringLiteral("1-aaa"), later);
        moved.table = QStringLiteral("claim_reports");
        add("movedTable", moved);
    }
    {
        auto tampered = remote(attachment, QStringLiteral("1-aaa"), later);
        tampered.payloads.front().bytes[0] = '!';
        add("payloadHash", tampered);
    }
    {
        auto missing = remote(attachment, QStringLiteral("1-aaa"), later);
        missing.payloads.clear();
        add("payloadMissing", missing);
    }
    add("parentPath", withPath(QStringLiteral("../../outside.bin")));
    add("absolutePath", withPath(QStringLiteral("/etc/passwd")));
    add("emptyPath", withPath(QString()));
    {
        auto wrongKind = remote(fixtureRow(ActionItemSynchronized()), QStringLiteral("1-aaa"), later);
        wrongKind.columns.insert(QStringLiteral("dueAt"), 42);
        add("wrongKind", wrongKind);
    }
    {
        auto extra = remote(fixtureRow(ActionItemSynchronized()), QStringLiteral("1-aaa"), later);
        extra.columns.insert(QStringLiteral("evil\"; DROP TABLE patientRecord; --"), QStringLiteral("x"));
        add("unknownColumn", extra);
    }
    {
        auto missingRequired = remote(fixtureRow(ActionItemSynchronized()), QStringLiteral("1-aaa"), later);
        missingRequired.columns.insert(QStringLiteral("status"), QJsonValue::Null);
        add("requiredNull", missingRequired);
    }
    {
        auto unknownType = remote(fixtureRow(ActionItemSynchronized()), QStringLiteral("1-aaa"), later);
        unknownType.table = QStringLiteral("sqlite_master");
        add("unknownType", unknownType);
    }
    {
        auto badId = remote(fixtureRow(ActionItemSynchronized()), QStringLiteral("1-aaa"), later);
        badId.recordId = QStringLiteral("../x");
        add("malformedId", badId);
    }
    {
        // Its parent visit is not here: the foreign key refuses it.
        auto orphan = fixtureRow(VisitRevisionSynchronized());
        orphan.values[1] = QStringLiteral("00000000-0000-4000-8000-777777777777");
        add("orphan", remote(orphan, QStringLiteral("1-aaa"), later));
    }
    add("goodToo", remote(attachment, QStringLiteral("1-aaa"), later));

    const auto results = store->applyRemote(batch);
    ASSERT_EQ(results.size(), batch.size());
    for (size_t i = 0; i < results.size(); ++i) {
        const bool good = QByteArray(names[i]).startsWith("good");
        // A row whose parent is missing may apply once the parent comes: deferred, not refused.
        const Outcome refusal = QByteArray(names[i]) == "orphan" ? Outcome::deferred : Outcome::refused;
        EXPECT_EQ(results[i].outcome, good ? Outcome::applied : refusal) << names[i];
        if (!good) {
            EXPECT_FALSE(results[i].reason.isEmpty()) << names[i];
        }
    }
    EXPECT_TRUE(row(ClaimReportSynchronized(), fixtureId(ClaimReportSynchronized())).has_value());
    EXPECT_TRUE(*row(VisitAttachmentSynchronized(), fixtureId(VisitAttachmentSynchronized())) == attachment);
    EXPECT_FALSE(row(ActionItemSynchronized(), fixtureId(ActionItemSynchronized())).has_value());
    EXPECT_FALSE(row(CustomTimelineTemplateSynchronized(), fixtureId(CustomTimelineTemplateSynchronized())).has_value());
    EXPECT_FALSE(row(VisitRevisionSynchronized(), fixtureId(VisitRevisionSynchronized())).has_value());
    EXPECT_EQ(store->unconfirmedChangeCount(), 0);
    EXPECT_EQ(metadataRows(), 4); // the patient, the visit and the two good records
    // No name reaches SQL but the payload columns of the twelve tables.
    EXPECT_FALSE(store->readPayload(QStringLiteral("visit_attachments"), fixtureId(VisitAttachmentSynchronized()),
                                    QStringLiteral("filename")).has_value());
    EXPECT_FALSE(store->readPayload(QStringLiteral("sqlite_master"), QString(), QStringLiteral("icloudFilePayload")).has_value());
}

// A payload the engine spooled to a file goes into its row a piece at a time, checked by the digest
// taken as it was spooled: one that does not match refuses its record and writes nothing.
TEST_F(SyncRecordStoreTest, ASpooledPayloadIsCopiedIntoItsRowAndChecked)
{
    pool().write([](SQLite::Database &db) {
        insertRow(db, fixtureRow(PatientSynchronized()));
        insertRow(db, fixtureRow(VisitSynchronized()));
    });
    confirmAll();
    const SynchronizedTable &table = VisitAttachmentSynchronized();
    const auto attachment = fixtureRow(table);
    const QByteArray bytes = std::get<QByteArray>(attachment.values[size_t(*table.columnIndex(QStringLiteral("icloudFilePayload")))]);
    QTemporaryDir folder;
    const auto spooled = [&](const QString &name, const QByteArray &content) {
        auto record = remote(attachment, QStringLiteral("1-aaa"), clock.now().addSecs(60));
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        record.payloads.front().bytes.clear();
        record.payloads.front().file =
            std::make_shared<const SpooledFile>(file.fileName(), content.size(), SyncRecordCodec::sha256Hex(content));
        return record;
    };
    QByteArray other = bytes;
    other[other.size() - 1] = char(other[other.size() - 1] ^ 0x01);

    const auto refused = store->applyRemote({spooled(QStringLiteral("other"), other)});
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused.front().outcome, Outcome::refused);
    EXPECT_FALSE(row(table, fixtureId(table)).has_value());

    const auto applied = store->applyRemote({spooled(QStringLiteral("genuine"), bytes)});
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied.front().outcome, Outcome::applied);
    EXPECT_TRUE(*row(table, fixtureId(table)) == attachment);
    EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "each file goes with the last record that held it";
}

// A record whose file the row already holds (a join cut short after the file came) applies
// without the file: in every table that carries files, including one with no column but its id
// beside the file, the row keeps its bytes.
TEST_F(SyncRecordStoreTest, ARecordWhoseFileTheRowHoldsAppliesAndKeepsTheFile)
{
    pool().write([](SQLite::Database &db) { insertFixtureRows(db); });
    confirmAll();
    for (const SynchronizedTable *table :
         {&VisitAttachmentSynchronized(), &InsuranceInvoiceSynchronized(), &RecordingAudioPayloadSynchronized()}) {
        SCOPED_TRACE(table->tableName().toStdString());
        const SynchronizedRow local = fixtureRow(*table);
        auto record = remote(local, QStringLiteral("2-bbb"), clock.now().addSecs(60));
        ASSERT_EQ(record.payloads.size(), 1u);
        ASSERT_TRUE(store->holdsPayload(table->tableName(), record.recordId, record.payloads.front().column,
                                        SyncRecordCodec::sha256Hex(record.payloads.front().bytes),
                                        record.payloads.front().bytes.size()));
        record.payloads.front().bytes.clear();
        record.payloads.front().held = true;

        const auto results = store->applyRemote({record});
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results.front().outcome, Outcome::applied) << results.front().reason.toStdString();
        EXPECT_TRUE(*row(*table, fixtureId(*table)) == local);
    }
    EXPECT_EQ(store->unconfirmedChangeCount(), 0);
}

// A record whose file the row already holds writes only the columns that changed: one that brings
// the row's own state again under a new revision leaves the row unwritten, so SQLite never reads its
// large file whole; one that renames the attachment writes the name and keeps the file, which
// SQLite never holds whole either (an update rebuilds its row, file included).
TEST_F(SyncRecordStoreTest, ARecordWhoseFileTheRowHoldsWritesOnlyWhatChanged)
{
    pool().write([](SQLite::Database &db) {
        insertRow(db, fixtureRow(PatientSynchronized()));
        insertRow(db, fixtureRow(VisitSynchronized()));
    });
    const SynchronizedTable &table = VisitAttachmentSynchronized();
    constexpr qint64 size = 24 * 1024 * 1024;
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7919) >> 8);
    SynchronizedRow large = fixtureRow(table);
    large.values[size_t(*table.columnIndex(QStringLiteral("icloudFilePayload")))] = bytes;
    pool().write([&](SQLite::Database &db) { insertRow(db, large); });
    confirmAll();
    const auto heldRecord = [&](const SynchronizedRow &state, const QString &revision, int seconds) {
        auto record = remote(state, revision, clock.now().addSecs(seconds));
        record.payloads.front().bytes.clear();
        record.payloads.front().held = true;
        return record;
    };

    std::vector<SyncRecordStore::ApplyResult> results;
    const qint64 growth = sqlitePeakGrowth([&] { results = store->applyRemote({heldRecord(large, QStringLiteral("2-bbb"), 60)}); });
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.front().outcome, Outcome::applied) << results.front().reason.toStdString();
    EXPECT_LT(growth, size / 2) << "SQLite held " << growth << " bytes at once";
    EXPECT_TRUE(*row(table, fixtureId(table)) == large);

    SynchronizedRow renamed = large;
    renamed.values[size_t(*table.columnIndex(QStringLiteral("filename")))] = QStringLiteral("renamed.pdf");
    const qint64 renaming = sqlitePeakGrowth([&] { results = store->applyRemote({heldRecord(renamed, QStringLiteral("3-ccc"), 120)}); });
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.front().outcome, Outcome::applied) << results.front().reason.toStdString();
    EXPECT_LT(renaming, size / 2) << "SQLite held " << renaming << " bytes at once";
    EXPECT_TRUE(*row(table, fixtureId(table)) == renamed);
    EXPECT_EQ(store->unconfirmedChangeCount(), 0);
}

// A large file received goes into its row without SQLite ever holding it whole, in both tables
// whose rows carry files, and arrives byte-equal.
TEST_F(SyncRecordStoreTest, ALargeSpooledPayloadGoesIntoItsRowWithoutBeingHeldWhole)
{
    pool().write([](SQLite::Database &db) {
        insertRow(db, fixtureRow(PatientSynchronized()));
        insertRow(db, fixtureRow(VisitSynchronized()));
    });
    confirmAll();
    constexpr qint64 size = 24 * 1024 * 1024;
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7919) >> 8);
    QTemporaryDir folder;
    for (const SynchronizedTable *table : {&VisitAttachmentSynchronized(), &InsuranceInvoiceSynchronized()}) {
        SCOPED_TRACE(table->tableName().toStdString());
        SynchronizedRow large = fixtureRow(*table);
        large.values[size_t(*table->columnIndex(QStringLiteral("icloudFilePayload")))] = bytes;
        auto record = remote(large, QStringLiteral("1-aaa"), clock.now().addSecs(60));
        QFile file(folder.filePath(table->tableName()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == size);
        file.close();
        record.payloads.front().bytes.clear();
        record.payloads.front().file = std::make_shared<const SpooledFile>(file.fileName(), size, SyncRecordCodec::sha256Hex(bytes));

        std::vector<SyncRecordStore::ApplyResult> results;
        const qint64 growth = sqlitePeakGrowth([&] { results = store->applyRemote({std::move(record)}); });
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results.front().outcome, Outcome::applied);
        EXPECT_LT(growth, size / 2) << "SQLite held " << growth << " bytes at once";
        EXPECT_TRUE(*row(*table, fixtureId(*table)) == large);
    }
}

// The files of records that wait to apply are kept beside their documents, a spooled file and
// bytes alike, and come back as spooled files in the store's download folder, byte-equal and with
// their digests, without SQLite ever holding a large one whole.
TEST_F(SyncRecordStoreTest, AWaitingRecordsFilesAreKeptApartAndComeBackSpooled)
{
    constexpr qint64 size = 24 * 1024 * 1024;
    QByteArray large(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        large[i] = char((i * 7919) >> 8);
    const QByteArray small("a small file");
    QTemporaryDir spoolFolder;
    QFile spool(spoolFolder.filePath(QStringLiteral("large")));
    ASSERT_TRUE(spool.open(QIODevice::WriteOnly) && spool.write(large) == size);
    spool.close();
    const QString column = QStringLiteral("icloudFilePayload");
    std::vector<SyncRecordStore::WaitingDocument> waiting{
        {QStringLiteral("visit_attachments:one"), "{\"one\":1}", QStringLiteral("waits for its visit"),
         {{column, {}, std::make_shared<const SpooledFile>(spool.fileName(), size, SyncRecordCodec::sha256Hex(large))}}},
        {QStringLiteral("insurance_invoices:two"), "{\"two\":2}", QStringLiteral("waits for its patient"), {{column, small}}}};

    const qint64 keeping = sqlitePeakGrowth([&] { store->replaceWaitingDocuments(waiting); });
    EXPECT_LT(keeping, size / 2) << "SQLite held " << keeping << " bytes at once";
    waiting.clear(); // the spooled file goes with its last holder
    std::vector<SyncRecordStore::WaitingDocument> back;
    const qint64 reading = sqlitePeakGrowth([&] { back = store->waitingDocuments(); });
    EXPECT_LT(reading, size / 2) << "SQLite held " << reading << " bytes at once";

    ASSERT_EQ(back.size(), 2u);
    const std::vector<std::pair<QByteArray, QByteArray>> expected{{"{\"one\":1}", large}, {"{\"two\":2}", small}};
    for (size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(back[i].documentId.toStdString());
        EXPECT_EQ(back[i].document, expected[i].first);
        ASSERT_EQ(back[i].files.size(), 1u);
        const auto &file = back[i].files.front();
        EXPECT_EQ(file.column, column);
        ASSERT_TRUE(file.file);
        EXPECT_EQ(QFileInfo(file.file->path()).absolutePath(), QFileInfo(store->downloadFolder()).absoluteFilePath());
        EXPECT_EQ(file.file->size(), expected[i].second.size());
        EXPECT_EQ(file.file->sha256(), SyncRecordCodec::sha256Hex(expected[i].second));
        QFile spooled(file.file->path());
        ASSERT_TRUE(spooled.open(QIODevice::ReadOnly));
        EXPECT_TRUE(spooled.readAll() == expected[i].second);
    }

    store->replaceWaitingDocuments({});
    EXPECT_TRUE(store->waitingDocuments().empty());
    back.clear();
    EXPECT_TRUE(QDir(store->downloadFolder()).isEmpty()) << "each spooled file goes with the last record that held it";
}

// A synced device updating to the release that keeps each file at the end of its row: the files
// (a large one, an empty one, a row without one) stay as they were and nothing is sent again.
TEST_F(SyncRecordStoreTest, MovingTheFileColumnKeepsEveryFileAndChangesNoRecord)
{
    provider.reset();
    store.reset();
    QFile::remove(path());
    QFile::remove(AppDatabaseProvider::syncMetadataDatabasePath(path()));
    const QString moveIdentifier = QStringLiteral("2026-12-16-FilePayloadsLast");
    auto before = migrationList();
    std::erase_if(before, [&](const Migration &migration) { return migration.identifier == moveIdentifier; });
    ASSERT_EQ(before.size() + 1, migrationList().size());
    open(std::make_shared<AppDatabaseProvider>(path(), true, before, AppDatabaseProvider::VersionStamp::current(), clock.clock()));

    const SynchronizedTable &attachments = VisitAttachmentSynchronized();
    const auto payload = [](const SynchronizedTable &table) { return size_t(*table.columnIndex(QStringLiteral("icloudFilePayload"))); };
    SynchronizedRow large = fixtureRow(attachments, QStringLiteral("large"));
    large.values.front() = QStringLiteral("00000000-0000-4000-8000-00000000f001");
    QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 31 + (i >> 12));
    large.values[payload(attachments)] = bytes;
    SynchronizedRow empty = fixtureRow(attachments, QStringLiteral("empty"));
    empty.values.front() = QStringLiteral("00000000-0000-4000-8000-00000000f002");
    empty.values[payload(attachments)] = QByteArray("");
    SynchronizedRow none = fixtureRow(attachments, QStringLiteral("none"));
    none.values.front() = QStringLiteral("00000000-0000-4000-8000-00000000f003");
    none.values[payload(attachments)] = std::monostate();
    pool().write([&](SQLite::Database &db) {
        insertFixtureRows(db);
        for (const SynchronizedRow *row : {&large, &empty, &none})
            insertRow(db, *row);
    });
    confirmAll();
    const auto rowsNow = [&] {
        std::vector<std::optional<SynchronizedRow>> rows;
        for (const SynchronizedTable *table : {&attachments, &InsuranceInvoiceSynchronized()})
            rows.push_back(row(*table, fixtureId(*table)));
        for (const SynchronizedRow *kept : {&large, &empty, &none})
            rows.push_back(row(attachments, std::get<QString>(kept->values.front())));
        return rows;
    };
    const auto rowsBefore = rowsNow();
    const auto lastColumn = [&](const QString &table) {
        return pool().read([&](SQLite::Database &db) {
            return Sql::fetchOptionalText(db, "SELECT name FROM pragma_table_info(?) ORDER BY cid DESC LIMIT 1", {table});
        });
    };
    EXPECT_NE(lastColumn(QStringLiteral("visit_attachments")), QStringLiteral("icloudFilePayload"));
    provider.reset();
    store.reset();

    open(std::make_shared<AppDatabaseProvider>(path(), true, migrationList(), AppDatabaseProvider::VersionStamp::current(),
                                               clock.clock()));
    EXPECT_EQ(lastColumn(QStringLiteral("visit_attachments")), QStringLiteral("icloudFilePayload"));
    EXPECT_EQ(lastColumn(QStringLiteral("insurance_invoices")), QStringLiteral("icloudFilePayload"));
    const auto rowsAfter = rowsNow();
    ASSERT_EQ(rowsAfter.size(), rowsBefore.size());
    for (size_t i = 0; i < rowsBefore.size(); ++i) {
        ASSERT_TRUE(rowsBefore[i] && rowsAfter[i]);
        EXPECT_TRUE(*rowsAfter[i] == *rowsBefore[i]) << "row " << i;
    }
    EXPECT_TRUE(*rowsAfter[2] == large);
    EXPECT_TRUE(pending().empty()) << "the move is no change of any record";
    // Changes after the move are captured as before.
    exec(QStringLiteral("UPDATE visit_attachments SET filename = 'renamed.pdf' WHERE id = ?"),
         {std::get<QString>(large.values.front())});
    EXPECT_EQ(pending().size(), 1u);
}

// The column moves a file at a time, each in a transaction of its own, so the log never holds
// much more than one file, however many the practice has; a move cut short (here, its third
// commit refused) loses nothing and goes on where it stopped when the application starts again.
TEST_F(SyncRecordStoreTest, MovingTheFileColumnTakesAFileAtATimeAndGoesOnAfterAnInterruption)
{
    provider.reset();
    store.reset();
    QFile::remove(path());
    QFile::remove(AppDatabaseProvider::syncMetadataDatabasePath(path()));
    const QString moveIdentifier = QStringLiteral("2026-12-16-FilePayloadsLast");
    auto before = migrationList();
    std::erase_if(before, [&](const Migration &migration) { return migration.identifier == moveIdentifier; });
    open(std::make_shared<AppDatabaseProvider>(path(), true, before, AppDatabaseProvider::VersionStamp::current(), clock.clock()));
    const SynchronizedTable &attachments = VisitAttachmentSynchronized();
    const size_t payloadAt = size_t(*attachments.columnIndex(QStringLiteral("icloudFilePayload")));
    constexpr qint64 size = 2 * 1024 * 1024;
    std::vector<SynchronizedRow> files;
    for (int i = 0; i < 4; ++i) {
        SynchronizedRow file = fixtureRow(attachments, QStringLiteral("file %1").arg(i));
        file.values.front() = QStringLiteral("00000000-0000-4000-8000-00000000f10%1").arg(i);
        QByteArray bytes(size + i, Qt::Uninitialized);
        for (qsizetype k = 0; k < bytes.size(); ++k)
            bytes[k] = char(k * 31 + i + (k >> 11));
        file.values[payloadAt] = bytes;
        files.push_back(file);
    }
    pool().write([&](SQLite::Database &db) {
        insertFixtureRows(db);
        for (const SynchronizedRow &file : files)
            insertRow(db, file);
    });
    provider.reset();
    store.reset();

    struct Watch {
        int commits = 0;
        int refuseCommit = 0;
        int mostLogPages = 0;
        qint64 pageSize = 0;
        std::vector<MigrationProgress::Snapshot> progress; // as each commit saw it
    } watch;
    const auto migrate = [&](int refuseCommit) {
        SQLite::Database db(path().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA journal_mode = WAL");
        LocalizedCollation::registerOn(db);
        watch.pageSize = Sql::fetchInteger(db, "PRAGMA page_size");
        watch.commits = 0;
        watch.refuseCommit = refuseCommit;
        sqlite3_commit_hook(
            db.getHandle(),
            [](void *context) {
                auto *w = static_cast<Watch *>(context);
                w->progress.push_back(MigrationProgress::shared().snapshot());
                return ++w->commits == w->refuseCommit ? 1 : 0;
            },
            &watch);
        sqlite3_wal_hook(
            db.getHandle(),
            [](void *context, sqlite3 *, const char *, int pages) {
                auto *w = static_cast<Watch *>(context);
                w->mostLogPages = std::max(w->mostLogPages, pages);
                return SQLITE_OK;
            },
            &watch);
        DatabaseMigrator(migrationList()).migrate(db);
    };
    // The first commit records the bookkeeping table, the second the table the files wait in, the
    // third the first file moved: the fourth is refused.
    EXPECT_ANY_THROW(migrate(4)) << "the move commits file by file";
    EXPECT_FALSE(MigrationProgress::shared().snapshot().running);
    watch.progress.clear();
    migrate(0);
    // Start-up shows how far the move has come: what the resumed run has left (one file set aside,
    // the others still in their rows, moving out and back), file by file, up to all of it.
    const MigrationProgress::Snapshot moved = MigrationProgress::shared().snapshot();
    EXPECT_FALSE(moved.running);
    EXPECT_GE(moved.filesTotal, 4);
    EXPECT_GE(moved.workTotal, 7 * size);
    EXPECT_EQ(moved.filesDone, moved.filesTotal);
    EXPECT_EQ(moved.workDone, moved.workTotal);
    ASSERT_GT(watch.progress.size(), size_t(moved.filesTotal));
    const auto during = std::find_if(watch.progress.begin(), watch.progress.end(), [](const auto &seen) { return seen.running; });
    ASSERT_NE(during, watch.progress.end());
    EXPECT_EQ(during->filesDone, 0);
    EXPECT_EQ(during->workDone, 0);
    for (auto seen = during + 1; seen != watch.progress.end() && seen->running; ++seen) {
        EXPECT_GE(seen->workDone, (seen - 1)->workDone);
        EXPECT_GE(seen->filesDone, (seen - 1)->filesDone);
        EXPECT_EQ(seen->filesTotal, moved.filesTotal);
    }
    // A file, its room and the pages around them; never the four files.
    EXPECT_LT(qint64(watch.mostLogPages) * watch.pageSize, 3 * size) << "the log held " << watch.mostLogPages << " pages at once";

    open(std::make_shared<AppDatabaseProvider>(path(), true, migrationList(), AppDatabaseProvider::VersionStamp::current(),
                                               clock.clock()));
    for (const SynchronizedRow &file : files)
        EXPECT_TRUE(*row(attachments, std::get<QString>(file.values.front())) == file);
    EXPECT_EQ(pool().read([](SQLite::Database &db) {
        return Sql::fetchOptionalText(db, "SELECT name FROM pragma_table_info('visit_attachments') ORDER BY cid DESC LIMIT 1");
    }),
              QStringLiteral("icloudFilePayload"));
    EXPECT_EQ(pool().read([](SQLite::Database &db) {
        return Sql::fetchInteger(db, "SELECT count(*) FROM sqlite_master WHERE name LIKE 'mivra_files_aside%'");
    }),
              0);
}

// Rows another computer deleted take their stored files off this one: an attachment's own
// deletion its file, a patient's deletion (its visits and their attachments going by their
// foreign keys) every file of its visits, in either spelling of a visit's folder and with the
// folders, a large one without SQLite ever holding it whole. Another patient's files stay.
TEST_F(SyncRecordStoreTest, ARemoteDeletionRemovesTheStoredFilesOfTheRowsItTakes)
{
    const auto id = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
    const QString patient = id(), kept = id();
    const QStringList visits{id(), id(), id()}; // the last one the kept patient's
    const QString root = folder.filePath(QStringLiteral("attachments"));
    // Beyond twice the page cache a batch keeps (8 MiB): a file SQLite held whole would show.
    constexpr qint64 largeSize = 20 * 1024 * 1024 + 1;
    QByteArray large(largeSize, Qt::Uninitialized);
    for (qint64 i = 0; i < largeSize; ++i)
        large[i] = char((i * 7919) >> 9);
    struct File {
        QString id;
        QString visit;
        QString storagePath;
    };
    const std::vector<File> files{
        {id(), visits[0], visits[0].toUpper() + QStringLiteral("/large.pdf")},
        {id(), visits[0], visits[0].toUpper() + QStringLiteral("/alone.pdf")},
        {id(), visits[1], visits[1] + QStringLiteral("/synced-before.jpg")}, // a lower-case folder
        {id(), visits[2], visits[2].toUpper() + QStringLiteral("/other.pdf")},
    };
    pool().write([&](SQLite::Database &db) {
        insertPatient(db, patient, QStringLiteral("Ana"));
        insertPatient(db, kept, QStringLiteral("Berta"));
        insertVisit(db, visits[0], patient, QStringLiteral("2026-03-01 10:00:00.000"));
        insertVisit(db, visits[1], patient, QStringLiteral("2026-03-02 10:00:00.000"));
        insertVisit(db, visits[2], kept, QStringLiteral("2026-03-03 10:00:00.000"));
        for (const File &file : files) {
            const QByteArray bytes = &file == &files.front() ? large : QByteArray("small file");
            Sql::execute(db, "INSERT INTO visit_attachments (id, visitId, patientId, filename, fileSize, contentType, createdAt,"
                             " storagePath, isInternal, kind, icloudFilePayload)"
                             " VALUES (?, ?, ?, 'f', ?, 'com.adobe.pdf', '2026-03-01 10:00:00.000', ?, 0, 'general', ?)",
                         {file.id, file.visit, file.visit == visits[2] ? kept : patient, qint64(bytes.size()), file.storagePath, bytes});
        }
    });
    confirmAll();
    for (const File &file : files) {
        const QString path = root + QLatin1Char('/') + file.storagePath;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("stored");
    }
    const auto exists = [&](const File &file) { return QFile::exists(root + QLatin1Char('/') + file.storagePath); };

    store->applyRemote({remoteDelete(VisitAttachmentSynchronized(), files[1].id, QStringLiteral("2-bbb"), clock.now().addSecs(60))});
    EXPECT_FALSE(exists(files[1]));
    EXPECT_TRUE(exists(files[0]));

    const qint64 growth = sqlitePeakGrowth([&] {
        store->applyRemote({remoteDelete(PatientSynchronized(), patient, QStringLiteral("2-ccc"), clock.now().addSecs(120))});
    });

    EXPECT_LT(growth, largeSize / 2) << "SQLite held " << growth << " bytes at once";
    EXPECT_EQ(pool().read([&](SQLite::Database &db) {
                  return Sql::fetchInteger(db, "SELECT count(*) FROM visit_attachments") * 10
                         + Sql::fetchInteger(db, "SELECT count(*) FROM visitRecord");
              }),
              11);
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{visits[2].toUpper()});
    EXPECT_TRUE(exists(files[3]));
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*-aside-*")}, QDir::Files), QStringList());
}

// --- A database file restored alone, without its metadata file ---------------------------------

namespace {

class RestoredAlone : public SyncRecordStoreTest
{
public:
    QString metadata() const { return AppDatabaseProvider::syncMetadataDatabasePath(path()); }

    void close()
    {
        store.reset();
        provider.reset(); // folds the write-ahead logs into the files
        ASSERT_FALSE(QFile::exists(path() + QStringLiteral("-wal")));
        ASSERT_FALSE(QFile::exists(metadata() + QStringLiteral("-wal")));
    }

    void reopen()
    {
        open(std::make_shared<AppDatabaseProvider>(path(), true, migrationList(), AppDatabaseProvider::VersionStamp::current(),
                                                   clock.clock()));
    }

    // `file` as it stands now, put back later by restore().
    QString keepCopy(const QString &file, const QString &name)
    {
        const QString copy = folder.filePath(name);
        EXPECT_TRUE(QFile::copy(file, copy));
        return copy;
    }

    static void restore(const QString &copy, const QString &file)
    {
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::copy(copy, file));
    }

    static void execOn(const QString &file, const char *sql)
    {
        SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE);
        db.exec(sql);
    }

    bool forgotten() { return store->recordsForgotten(); }
};

struct PairingCase {
    const char *name;
    bool forgets;
    // Between the two closes: `main` and `metadata` are the files, `write` makes a change of rows.
    std::function<void(RestoredAlone &, const QString &main, const QString &metadata, const std::function<void()> &write)> act;
};

class FilesPairing : public RestoredAlone, public ::testing::WithParamInterface<PairingCase>
{
};

} // namespace

// Only a main file older than its metadata makes the records go: a metadata file a crash left
// behind its main file, or files from before the stamps, keep every record.
TEST_P(FilesPairing, OnlyAnOlderMainFileForgetsTheRecords)
{
    pool().write([](SQLite::Database &db) { insertFixtureRows(db); });
    confirmAll();
    const qint64 records = metadataRows();
    close();
    const std::function<void()> write = [&] {
        reopen();
        exec(QStringLiteral("UPDATE visitRecord SET notes = 'later'"));
        confirmAll(QStringLiteral("2-bbb"));
        close();
    };
    GetParam().act(*this, path(), metadata(), write);

    reopen();
    EXPECT_EQ(forgotten(), GetParam().forgets);
    EXPECT_EQ(metadataRows(), GetParam().forgets ? 0 : records);
    // Once paired the files stay so: the next start forgets nothing more.
    exec(QStringLiteral("UPDATE patientRecord SET name = 'Otra'"));
    const qint64 now = metadataRows();
    close();
    reopen();
    EXPECT_EQ(metadataRows(), now);
}

INSTANTIATE_TEST_SUITE_P(
    RestoredAlone, FilesPairing,
    ::testing::Values(
        PairingCase{"mainCopyRestored", true,
                    [](RestoredAlone &test, const QString &main, const QString &, const std::function<void()> &write) {
                        const QString copy = test.keepCopy(main, QStringLiteral("main-copy"));
                        write();
                        RestoredAlone::restore(copy, main);
                    }},
        PairingCase{"mainFromBeforeTheStamps", true,
                    [](RestoredAlone &, const QString &main, const QString &, const std::function<void()> &) {
                        RestoredAlone::execOn(main, "DROP TABLE sync_capture_pairing");
                    }},
        PairingCase{"metadataACrashLeftBehind", false,
                    [](RestoredAlone &test, const QString &, const QString &metadata, const std::function<void()> &write) {
                        const QString copy = test.keepCopy(metadata, QStringLiteral("metadata-copy"));
                        write();
                        RestoredAlone::restore(copy, metadata);
                    }},
        PairingCase{"bothFromBeforeTheStamps", false,
                    [](RestoredAlone &, const QString &main, const QString &metadata, const std::function<void()> &) {
                        RestoredAlone::execOn(main, "DROP TABLE sync_capture_pairing");
                        RestoredAlone::execOn(metadata, "DELETE FROM sync_metadata_engine WHERE key = 'pairedStamp'");
                    }},
        PairingCase{"nothingChangedSinceTheCopy", false,
                    [](RestoredAlone &test, const QString &main, const QString &, const std::function<void()> &) {
                        RestoredAlone::restore(test.keepCopy(main, QStringLiteral("main-copy")), main);
                    }}),
    [](const ::testing::TestParamInfo<PairingCase> &info) { return std::string(info.param.name); });

// What forgetting keeps: a row the server confirmed deleted after the copy goes again (its
// tombstone stays), a change the copy held that the server never confirmed is queued again, one
// it confirmed since is not. Rows the server gives in the full read then apply over the copy's,
// and only what it did not give is queued, once.
TEST_F(RestoredAlone, AnOlderMainFileKeepsTheDeletionsAndTheUnsentChangesAndQueuesOnlyWhatTheServerLacks)
{
    const QString deleted = QStringLiteral("11111111-1111-4111-8111-111111111111");
    const QString sentLater = QStringLiteral("22222222-2222-4222-8222-222222222222");
    const QString neverSent = QStringLiteral("33333333-3333-4333-8333-333333333333");
    pool().write([&](SQLite::Database &db) {
        insertFixtureRows(db);
        insertPatient(db, deleted, QStringLiteral("Borrada"));
    });
    confirmAll();
    pool().write([&](SQLite::Database &db) {
        insertPatient(db, sentLater, QStringLiteral("Enviada"));
        insertPatient(db, neverSent, QStringLiteral("Pendiente"));
    });
    close();
    const QString copy = keepCopy(path(), QStringLiteral("main-copy"));

    reopen();
    exec(QStringLiteral("DELETE FROM patientRecord WHERE id = ?"), {deleted});
    std::vector<SyncRecordStore::Sent> sent;
    for (const auto &change : pending()) {
        if (change.recordId != neverSent)
            sent.push_back({change.table, change.recordId, change.changeTag, QStringLiteral("2-bbb"), "sealed copy", change.columns,
                            change.deleted});
    }
    store->markSent(sent);
    close();
    restore(copy, path());

    reopen();
    EXPECT_TRUE(forgotten());
    EXPECT_FALSE(row(PatientSynchronized(), deleted).has_value());
    ASSERT_EQ(pending().size(), 1u);
    EXPECT_EQ(pending().front().recordId, neverSent);

    // The full read brings the visit as the server holds it now; it applies over the copy's.
    SynchronizedRow visit = *row(VisitSynchronized(), fixtureId(VisitSynchronized()));
    visit.values[size_t(*VisitSynchronized().columnIndex(QStringLiteral("notes")))] = QStringLiteral("on the server");
    ASSERT_EQ(store->applyRemote({remote(visit, QStringLiteral("3-ccc"), clock.now())}).front().outcome, Outcome::applied);
    const auto untracked = [&] {
        return pool().read([](SQLite::Database &db) {
            qint64 total = 0;
            for (const SynchronizedTable *table : synchronizedTables())
                total += Sql::fetchInteger(db, QStringLiteral("SELECT count(*) FROM %1 AS r WHERE NOT EXISTS (SELECT 1 FROM"
                                                              " sync_metadata.sync_metadata_metadata AS m WHERE m.recordName = '%2:' || r.id)")
                                                   .arg(quotedIdentifier(table->tableName()), table->tableName())
                                                   .toStdString());
            return total;
        });
    };
    const qint64 lacked = untracked();
    EXPECT_GE(lacked, qint64(synchronizedTables().size()) - 1); // every fixture row but the visit, and the one sent later
    EXPECT_EQ(store->queueRowsTheServerLacks(), lacked);
    EXPECT_EQ(untracked(), 0);
    EXPECT_FALSE(forgotten());
    EXPECT_FALSE(pendingOf(VisitSynchronized(), fixtureId(VisitSynchronized())).has_value());
    EXPECT_TRUE(pendingOf(PatientSynchronized(), sentLater).has_value());
    EXPECT_EQ(store->queueRowsTheServerLacks(), 0);
}

// A restored row that cannot be removed (here a trigger of the file refuses) never stops the
// database from opening: its tombstone goes instead, so the server's deletion, read again, applies.
TEST_F(RestoredAlone, ARestoredRowThatCannotBeRemovedLeavesItsDeletionToTheServer)
{
    const QString deleted = QStringLiteral("11111111-1111-4111-8111-111111111111");
    pool().write([&](SQLite::Database &db) { insertPatient(db, deleted, QStringLiteral("Borrada")); });
    confirmAll();
    close();
    const QString copy = keepCopy(path(), QStringLiteral("main-copy"));
    reopen();
    exec(QStringLiteral("DELETE FROM patientRecord WHERE id = ?"), {deleted});
    confirmAll(QStringLiteral("2-bbb"));
    close();
    restore(copy, path());
    execOn(path(), "CREATE TRIGGER refuse_deletes BEFORE DELETE ON patientRecord BEGIN SELECT RAISE(ABORT, 'refused'); END");

    reopen();
    EXPECT_TRUE(forgotten());
    ASSERT_TRUE(row(PatientSynchronized(), deleted).has_value());
    exec(QStringLiteral("DROP TRIGGER refuse_deletes"));
    ASSERT_EQ(store->applyRemote({remoteDelete(PatientSynchronized(), deleted, QStringLiteral("2-bbb"), clock.now())}).front().outcome,
              Outcome::applied);
    EXPECT_FALSE(row(PatientSynchronized(), deleted).has_value());
}
