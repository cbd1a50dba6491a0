#include "Sync/SyncChangeCapture.h"

#include "Database/DatabaseDate.h"
#include "Database/DatabaseLog.h"
#include "Database/SyncMetadataAttachment.h"
#include "Tables/SynchronizedTables.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mivra::SyncChangeCapture {

// What a connection is applying from the server, if anything. Kept in C++ rather than in a table
// so the triggers test it without a query per row.
struct ApplyState {
    bool applying = false;
    int tableIndex = -1;
    std::string recordId;
};

namespace {

void currentTime(sqlite3_context *context, int, sqlite3_value **)
{
    const auto *clock = static_cast<const Clock *>(sqlite3_user_data(context));
    sqlite3_result_int64(context, nowFrom(*clock).toMSecsSinceEpoch());
}

// A stored date (text or seconds since 1970) in ms since 1970; NULL for anything unreadable.
void storedTime(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (const auto moment = DatabaseDate::fromValue(arguments[0]))
        sqlite3_result_int64(context, moment->toMSecsSinceEpoch());
    else
        sqlite3_result_null(context);
}

void deleteClock(void *clock)
{
    delete static_cast<Clock *>(clock);
}

// Every connection's state, found by its handle; each lives as long as its SQL functions.
std::mutex statesMutex;
std::unordered_map<sqlite3 *, ApplyState *> &states()
{
    // Never destroyed: a synced run's database provider is held by a static made before this one,
    // so it ends after this one would, and its query threads may still open a connection meanwhile.
    static auto *all = new std::unordered_map<sqlite3 *, ApplyState *>;
    return *all;
}

struct RegisteredState {
    sqlite3 *handle = nullptr;
    ApplyState state;
};

void deleteState(void *registered)
{
    auto *entry = static_cast<RegisteredState *>(registered);
    {
        const std::lock_guard lock(statesMutex);
        const auto found = states().find(entry->handle);
        if (found != states().end() && found->second == &entry->state)
            states().erase(found);
    }
    delete entry;
}

ApplyState *stateOf(SQLite::Database &db)
{
    const std::lock_guard lock(statesMutex);
    const auto found = states().find(db.getHandle());
    return found == states().end() ? nullptr : found->second;
}

const ApplyState &stateOf(sqlite3_context *context)
{
    return static_cast<const RegisteredState *>(sqlite3_user_data(context))->state;
}

// mivra_sync_applying(): 1 while remote records are applied on this connection.
void applying(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_int(context, stateOf(context).applying ? 1 : 0);
}

// mivra_sync_applied_row(tableIndex, id): 1 for the very row the store is writing from the server,
// whose record the store writes itself.
void appliedRow(sqlite3_context *context, int, sqlite3_value **arguments)
{
    const ApplyState &state = stateOf(context);
    bool same = state.applying && sqlite3_value_int(arguments[0]) == state.tableIndex
        && sqlite3_value_type(arguments[1]) == SQLITE_TEXT;
    if (same) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(arguments[1]));
        same = std::string_view(text, size_t(sqlite3_value_bytes(arguments[1]))) == state.recordId;
    }
    sqlite3_result_int(context, same ? 1 : 0);
}

bool tableExists(SQLite::Database &db, const QString &table)
{
    SQLite::Statement query(db, "SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ?");
    query.bind(1, table.toStdString());
    return query.executeStep();
}

QString literal(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The upsert that records one change of `row` ("NEW" or "OLD") as pending, or as confirmed when
// applying a remote record changed it in passing (a parent's summary, say).
QString recordChange(const QString &table, int index, const QString &row, bool deleted, const QString &condition)
{
    return QStringLiteral(
               "INSERT INTO sync_metadata_metadata (recordName, recordPrimaryKey, recordType, tableIndex, _isDeleted,"
               " userModificationTime, changeTag, confirmedTag)"
               " SELECT %1 || ':' || %2.id, %2.id, %1, %3, %4, mivra_sync_now(), next.tag,"
               " CASE WHEN mivra_sync_applying() THEN next.tag ELSE 0 END"
               // A bare MAX() subquery reads the last entry of the changeTag index; wrapped in an
               // expression it would scan the whole table on every write.
               " FROM (SELECT IFNULL((SELECT MAX(changeTag) FROM sync_metadata_metadata), 0) + 1 AS tag) AS next"
               " WHERE %2.id IS NOT NULL AND %5"
               " ON CONFLICT (recordName) DO UPDATE SET _isDeleted = excluded._isDeleted,"
               // A local change still unsent stays pending, dated by the user's own write, when
               // applying another record touches its row: the row's current state is what is sent.
               " userModificationTime = CASE WHEN excluded.confirmedTag > 0 AND confirmedTag < changeTag"
               " THEN userModificationTime ELSE excluded.userModificationTime END,"
               " changeTag = excluded.changeTag,"
               " confirmedTag = CASE WHEN excluded.confirmedTag > 0 AND confirmedTag >= changeTag THEN excluded.changeTag"
               " ELSE confirmedTag END;")
        .arg(literal(table), row, QString::number(index), deleted ? QStringLiteral("1") : QStringLiteral("0"), condition);
}

// Copies the pending record just written to the journal in the main database file, where it
// commits together with the row (see recoverLostChanges()). Confirmed records skip it.
QString journalChange(const QString &table, const QString &row)
{
    return QStringLiteral("INSERT INTO sync_capture_journal (recordName, recordPrimaryKey, recordType, tableIndex,"
                          " userModificationTime, changeTag)"
                          " SELECT recordName, recordPrimaryKey, recordType, tableIndex, userModificationTime, changeTag"
                          " FROM sync_metadata_metadata WHERE recordName = %1 || ':' || %2.id AND changeTag > confirmedTag"
                          " ON CONFLICT (recordName) DO UPDATE SET userModificationTime = excluded.userModificationTime,"
                          " changeTag = excluded.changeTag;")
        .arg(literal(table), row);
}

QString forgetWhileApplying(const QString &table, const QString &row)
{
    return QStringLiteral("DELETE FROM sync_metadata_metadata WHERE recordName = %1 || ':' || %2.id"
                          " AND mivra_sync_applying();")
        .arg(literal(table), row);
}

void createTriggers(SQLite::Database &db, const QString &table, int index)
{
    const QString target = QStringLiteral("main.") + quotedIdentifier(table);
    const auto name = [&table](const char *event) { return quotedIdentifier(QStringLiteral("sync_capture_%1_%2").arg(table, QLatin1String(event))); };
    const QString notApplying = QStringLiteral("NOT mivra_sync_applying()");
    // The row the store writes from the server gets its record from the store, in the same step
    // that keeps the server's copy: recording it here first would only be rewritten.
    const auto notApplied = [index](const char *row) {
        return QStringLiteral("NOT mivra_sync_applied_row(%1, %2.id)").arg(index).arg(QLatin1String(row));
    };
    // Touched in passing while applying (a patient whose summary a new visit refreshes): a record
    // already confirmed would only be confirmed again, and its server copy rewritten, once per visit.
    const QString notConfirmedInPassing = notApplied("NEW")
        + QStringLiteral(" AND NOT (mivra_sync_applying() AND EXISTS (SELECT 1 FROM sync_metadata_metadata"
                         " WHERE recordName = %1 || ':' || NEW.id AND changeTag <= confirmedTag))")
              .arg(literal(table));
    const QString statements[] = {
        QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 WHEN %3 BEGIN %4 %5 END")
            .arg(name("insert"), target, notConfirmedInPassing,
                 recordChange(table, index, QStringLiteral("NEW"), false, QStringLiteral("1")),
                 journalChange(table, QStringLiteral("NEW"))),
        QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER UPDATE ON %2 WHEN %3 BEGIN %4 %5 END")
            .arg(name("update"), target, notConfirmedInPassing,
                 recordChange(table, index, QStringLiteral("NEW"), false, QStringLiteral("1")),
                 journalChange(table, QStringLiteral("NEW"))),
        // A row whose id changes leaves its old record behind as deleted.
        QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF id ON %2 WHEN OLD.id IS NOT NEW.id BEGIN %3 %4 %5 END")
            .arg(name("rekey"), target, forgetWhileApplying(table, QStringLiteral("OLD")),
                 recordChange(table, index, QStringLiteral("OLD"), true, notApplying), journalChange(table, QStringLiteral("OLD"))),
        QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2 WHEN %3 BEGIN %4 %5 %6 END")
            .arg(name("delete"), target, notApplied("OLD"), forgetWhileApplying(table, QStringLiteral("OLD")),
                 recordChange(table, index, QStringLiteral("OLD"), true, notApplying), journalChange(table, QStringLiteral("OLD"))),
    };
    for (const QString &statement : statements)
        db.exec(statement.toStdString());
}

// The local modification time of a row that has no record yet: the row's own, never later than now.
// A row without a readable one takes the oldest time, so another device's copy of it wins: only a
// change made while capture was on may claim to be newer than what other devices hold.
QString rowModificationTime(const SynchronizedTable &table)
{
    const auto column = table.modificationTimeColumn();
    if (!column)
        return QStringLiteral("0");
    return QStringLiteral("MIN(IFNULL(mivra_sync_stored_time(%1), 0), mivra_sync_now())").arg(quotedIdentifier(*column));
}

qint64 enqueueRows(SQLite::Database &db, const SynchronizedTable &table, int index)
{
    // An existing record keeps its time: it dates a change that was captured.
    SQLite::Statement statement(
        db, QStringLiteral("INSERT INTO sync_metadata.sync_metadata_metadata (recordName, recordPrimaryKey, recordType,"
                           " tableIndex, _isDeleted, userModificationTime, changeTag, confirmedTag)"
                           " SELECT ?1 || ':' || id, id, ?1, ?2, 0, %2,"
                           " IFNULL((SELECT MAX(changeTag) FROM sync_metadata.sync_metadata_metadata), 0)"
                           " + row_number() OVER (ORDER BY rowid), 0"
                           " FROM %1 WHERE id IS NOT NULL"
                           " ON CONFLICT (recordName) DO UPDATE SET changeTag = excluded.changeTag, _isDeleted = 0")
                .arg(quotedIdentifier(table.tableName()), rowModificationTime(table))
                .toStdString());
    statement.bind(1, table.tableName().toStdString());
    statement.bind(2, index);
    return statement.exec();
}

// The metadata's own record of a full resend asked for (see requestFullResend()).
constexpr char fullResendKey[] = "fullResendRequested";

qint64 enqueueMissingAsDeleted(SQLite::Database &db, const SynchronizedTable &table, int index)
{
    // Dated now: the deletion was made while sync was off, at a time nobody recorded.
    SQLite::Statement statement(
        db, QStringLiteral("INSERT INTO sync_metadata.sync_metadata_metadata (recordName, recordPrimaryKey, recordType,"
                           " tableIndex, _isDeleted, userModificationTime, changeTag, confirmedTag)"
                           " SELECT m.recordName, m.recordPrimaryKey, m.recordType, m.tableIndex, 1, mivra_sync_now(),"
                           " IFNULL((SELECT MAX(changeTag) FROM sync_metadata.sync_metadata_metadata), 0)"
                           " + row_number() OVER (ORDER BY m.changeTag), 0"
                           " FROM sync_metadata.sync_metadata_metadata AS m"
                           " WHERE m.tableIndex = ?2 AND m.recordType = ?1 AND m._isDeleted = 0"
                           " AND NOT EXISTS (SELECT 1 FROM main.%1 AS r WHERE r.id = m.recordPrimaryKey)"
                           " ON CONFLICT (recordName) DO UPDATE SET _isDeleted = 1,"
                           " userModificationTime = excluded.userModificationTime, changeTag = excluded.changeTag")
                .arg(quotedIdentifier(table.tableName()))
                .toStdString());
    statement.bind(1, table.tableName().toStdString());
    statement.bind(2, index);
    return statement.exec();
}

// Carries out a full resend asked for while the application was closed, once: the first
// connection that takes the request does it, in the same transaction that removes the request.
void resendAllIfRequested(SQLite::Database &db)
{
    // Read first: every connection passes here as it opens, and only one may write.
    SQLite::Statement requested(db, "SELECT 1 FROM sync_metadata.sync_metadata_engine WHERE key = ?");
    requested.bind(1, fullResendKey);
    if (!requested.executeStep())
        return;
    requested.reset();
    db.exec("SAVEPOINT sync_full_resend");
    try {
        // Writing first takes the write lock at once: two connections never both take the request.
        SQLite::Statement take(db, "DELETE FROM sync_metadata.sync_metadata_engine WHERE key = ?");
        take.bind(1, fullResendKey);
        if (take.exec() > 0) {
            const qint64 deleted = enqueueMissingRowsAsDeleted(db);
            const qint64 rows = enqueueAllRows(db);
            qCInfo(lcDatabase, "Sync on again: %lld rows to send, %lld deleted while sync was off",
                   static_cast<long long>(rows), static_cast<long long>(deleted));
        }
        db.exec("RELEASE sync_full_resend");
    } catch (...) {
        db.exec("ROLLBACK TO sync_full_resend");
        db.exec("RELEASE sync_full_resend");
        throw;
    }
}

// The main file and the metadata file each hold a stamp that every write of a sync record moves on
// in both, in the same transaction: the main file's commits first, so a crash between the two
// files leaves the main file's ahead, never behind. A main file whose stamp is behind the
// metadata's (or that has none beside a metadata file that has one) is an older copy restored
// alone: the records describe rows it does not hold.
constexpr char pairedStampKey[] = "pairedStamp";
// Set when the records were forgotten for that: the server's changes are read from the start, and
// the rows the server lacks queued, by the first round that reads them all.
constexpr char recordsForgottenKey[] = "recordsForgotten";

std::optional<qint64> stampInMain(SQLite::Database &db)
{
    SQLite::Statement query(db, "SELECT stamp FROM main.sync_capture_pairing WHERE id = 1");
    return query.executeStep() ? std::optional(qint64(query.getColumn(0).getInt64())) : std::nullopt;
}

std::optional<qint64> stampInMetadata(SQLite::Database &db)
{
    SQLite::Statement query(db, "SELECT CAST(value AS INTEGER) FROM sync_metadata.sync_metadata_engine WHERE key = ?");
    query.bind(1, pairedStampKey);
    return query.executeStep() ? std::optional(qint64(query.getColumn(0).getInt64())) : std::nullopt;
}

// The records of a later state of the practice than the main file holds are forgotten; what stays
// true of the practice stays: the tombstones and the revisions each record moved past. The rows
// whose deletion the server confirmed after the copy was made go again, uncaptured (the server
// holds those deletions). The journal's changes the server confirmed since go too; the others,
// never confirmed, are queued again by recoverLostChanges(). Runs before the capture triggers
// exist on this connection, so nothing here is captured.
void forgetRecordsOfALaterState(SQLite::Database &db)
{
    qCWarning(lcDatabase, "The database file is older than its sync records (restored alone from a copy): "
                          "forgetting them and reading the practice from the server again");
    db.exec("DELETE FROM main.sync_capture_journal WHERE EXISTS (SELECT 1 FROM sync_metadata.sync_metadata_metadata AS m"
            " WHERE m.recordName = sync_capture_journal.recordName AND m.confirmedTag >= sync_capture_journal.changeTag)"
            " OR EXISTS (SELECT 1 FROM sync_metadata.sync_metadata_tombstones AS t WHERE t.recordName = sync_capture_journal.recordName)");
    const auto &tables = synchronizedTables();
    qint64 deleted = 0;
    // Children first: a parent's cascade then finds them gone.
    for (size_t i = tables.size(); i-- > 0;) {
        const QString &table = tables[i]->tableName();
        if (!tableExists(db, table))
            continue;
        db.exec("SAVEPOINT sync_forget_table");
        try {
            SQLite::Statement remove(db, QStringLiteral("DELETE FROM main.%1 WHERE EXISTS (SELECT 1 FROM"
                                                        " sync_metadata.sync_metadata_tombstones AS t WHERE t.recordName = ? || ':' || main.%1.id)")
                                             .arg(quotedIdentifier(table))
                                             .toStdString());
            remove.bind(1, table.toStdString());
            deleted += remove.exec();
            db.exec("RELEASE sync_forget_table");
        } catch (const SQLite::Exception &error) {
            db.exec("ROLLBACK TO sync_forget_table");
            db.exec("RELEASE sync_forget_table");
            // The rows stay; without their tombstones the server's deletions, read again, remove them.
            qCWarning(lcDatabase, "Could not remove the restored rows of %s deleted since: %s", qPrintable(table), error.what());
            SQLite::Statement forget(db, "DELETE FROM sync_metadata.sync_metadata_tombstones"
                                         " WHERE substr(recordName, 1, length(?1) + 1) = ?1 || ':'");
            forget.bind(1, table.toStdString());
            forget.exec();
        }
    }
    db.exec("DELETE FROM sync_metadata.sync_metadata_metadata");
    SQLite::Statement flag(db, "INSERT OR REPLACE INTO sync_metadata.sync_metadata_engine (key, value) VALUES (?, '1')");
    flag.bind(1, recordsForgottenKey);
    flag.exec();
    if (deleted > 0)
        qCInfo(lcDatabase, "Removed %lld restored rows whose deletion the server holds", static_cast<long long>(deleted));
}

// Compares the two files' stamps once per connection, before anything on it writes a record. Files
// from before the stamps take the main file's (or 0): nothing is forgotten for them. A main file
// ahead is left so: the next record written brings the metadata's level with it.
void pairWithMainFile(SQLite::Database &db)
{
    // The metadata's first: a write moves the main file's stamp on before the metadata's, so read in
    // this order a pair in use never shows its main file behind, whatever another connection commits.
    const std::optional<qint64> inMetadata = stampInMetadata(db);
    const std::optional<qint64> inMain = stampInMain(db);
    if (inMain && inMetadata && *inMain >= *inMetadata)
        return;
    db.exec("SAVEPOINT sync_pairing");
    try {
        if (inMetadata && (!inMain || *inMain < *inMetadata))
            forgetRecordsOfALaterState(db);
        const qint64 level = std::max(inMain.value_or(0), inMetadata.value_or(0));
        SQLite::Statement main(db, "INSERT OR REPLACE INTO main.sync_capture_pairing (id, stamp) VALUES (1, ?)");
        main.bind(1, static_cast<int64_t>(level));
        main.exec();
        SQLite::Statement metadata(db, "INSERT OR REPLACE INTO sync_metadata.sync_metadata_engine (key, value) VALUES (?, ?)");
        metadata.bind(1, pairedStampKey);
        metadata.bind(2, std::to_string(level));
        metadata.exec();
        db.exec("RELEASE sync_pairing");
    } catch (...) {
        db.exec("ROLLBACK TO sync_pairing");
        db.exec("RELEASE sync_pairing");
        throw;
    }
}

// Every write of a record moves both stamps on (see pairedStampKey).
void createPairingTriggers(SQLite::Database &db)
{
    const std::string advance = std::string(" BEGIN UPDATE sync_capture_pairing SET stamp = stamp + 1 WHERE id = 1;"
                                            " UPDATE sync_metadata_engine SET value = CAST((SELECT stamp FROM sync_capture_pairing"
                                            " WHERE id = 1) AS TEXT) WHERE key = '")
        + pairedStampKey + "'; END";
    for (const char *event : {"INSERT", "UPDATE", "DELETE"}) {
        db.exec(std::string("CREATE TEMP TRIGGER IF NOT EXISTS sync_pairing_") + event + " AFTER " + event
                + " ON sync_metadata.sync_metadata_metadata" + advance);
    }
}

// The two functions share one state per connection; installing again replaces it (never while an
// apply is under way: both hold the writer).
void registerApplyState(SQLite::Database &db)
{
    auto *registered = new RegisteredState{db.getHandle(), {}};
    {
        const std::lock_guard lock(statesMutex);
        states()[db.getHandle()] = &registered->state;
    }
    // mivra_sync_applying owns the state and frees it when replaced or when the connection closes.
    int result = sqlite3_create_function_v2(db.getHandle(), "mivra_sync_applying", 0, SQLITE_UTF8, registered,
                                            applying, nullptr, nullptr, deleteState);
    if (result != SQLITE_OK)
        throw SQLite::Exception(db.getHandle(), result);
    result = sqlite3_create_function_v2(db.getHandle(), "mivra_sync_applied_row", 2, SQLITE_UTF8, registered,
                                        appliedRow, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        throw SQLite::Exception(db.getHandle(), result);
}

} // namespace

QString metadataTable()
{
    return QStringLiteral("sync_metadata_metadata");
}

QString qualifiedMetadataTable()
{
    return quotedIdentifier(QString::fromLatin1(SyncMetadataAttachment::schemaName)) + QLatin1Char('.')
        + quotedIdentifier(metadataTable());
}

QString qualifiedWaitingTable()
{
    return quotedIdentifier(QString::fromLatin1(SyncMetadataAttachment::schemaName)) + QStringLiteral(".\"sync_metadata_waiting\"");
}

void install(SQLite::Database &db, Clock clock)
{
    if (!SyncMetadataAttachment::isAttached(db))
        return;
    const std::string schema = SyncMetadataAttachment::schemaName;
    const bool captureInstalled =
        db.execAndGet("SELECT count(*) FROM temp.sqlite_master WHERE type = 'trigger' AND name = 'sync_pairing_INSERT'").getInt() != 0;
    const bool firstUse = !db.execAndGet("SELECT count(*) FROM " + schema
                                         + ".sqlite_master WHERE type = 'table' AND name = 'sync_metadata_metadata'")
                               .getInt();
    db.exec("CREATE TABLE IF NOT EXISTS " + schema + ".sync_metadata_metadata ("
            " recordName TEXT PRIMARY KEY NOT NULL,"
            " recordPrimaryKey TEXT NOT NULL,"
            " recordType TEXT NOT NULL,"
            " tableIndex INTEGER NOT NULL,"
            " _isDeleted INTEGER NOT NULL DEFAULT 0,"
            " hasLastKnownServerRecord INTEGER NOT NULL DEFAULT 0,"
            " userModificationTime INTEGER NOT NULL,"
            " serverRevision TEXT,"
            " lastKnownServerRecord BLOB,"
            " _lastKnownServerRecordAllFields BLOB,"
            " changeTag INTEGER NOT NULL,"
            " confirmedTag INTEGER NOT NULL DEFAULT 0)");
    db.exec("CREATE INDEX IF NOT EXISTS " + schema + ".sync_metadata_change ON sync_metadata_metadata (changeTag)");
    db.exec("CREATE INDEX IF NOT EXISTS " + schema
            + ".sync_metadata_pending ON sync_metadata_metadata (tableIndex, changeTag) WHERE changeTag > confirmedTag");
    // Records received that could not apply yet, and the engine's own few values (see SyncRecordStore).
    db.exec("CREATE TABLE IF NOT EXISTS " + schema + ".sync_metadata_waiting ("
            " documentId TEXT PRIMARY KEY NOT NULL,"
            " document BLOB NOT NULL,"
            " reason TEXT NOT NULL)");
    // The files of those records, apart from their documents, so that they are never held whole.
    db.exec("CREATE TABLE IF NOT EXISTS " + schema + ".sync_metadata_waiting_files ("
            " documentId TEXT NOT NULL,"
            " \"column\" TEXT NOT NULL,"
            " bytes BLOB NOT NULL,"
            " PRIMARY KEY (documentId, \"column\"))");
    // A deletion the server confirmed leaves its record's history here: the revision and the
    // modification time it was deleted at, so an older state a server serves later (one restored
    // from an earlier copy) is refused and the deletion sent again. Kept for good: a row a tombstone,
    // about 100 bytes, and a server can be restored from a copy of any age.
    db.exec("CREATE TABLE IF NOT EXISTS " + schema + ".sync_metadata_tombstones ("
            " recordName TEXT PRIMARY KEY NOT NULL,"
            " revision TEXT NOT NULL,"
            " deletedAt INTEGER NOT NULL) WITHOUT ROWID");
    // The revisions each record's state has moved past (a JSON array, newest first, a bounded
    // number): a server that serves one of them again serves an earlier state, whatever its time.
    db.exec("CREATE TABLE IF NOT EXISTS " + schema + ".sync_metadata_superseded ("
            " recordName TEXT PRIMARY KEY NOT NULL,"
            " revisions TEXT NOT NULL) WITHOUT ROWID");
    db.exec("CREATE TABLE IF NOT EXISTS " + schema + ".sync_metadata_engine ("
            " key TEXT PRIMARY KEY NOT NULL,"
            " value TEXT NOT NULL)");
    db.exec("CREATE TABLE IF NOT EXISTS main.sync_capture_journal ("
            " recordName TEXT PRIMARY KEY NOT NULL,"
            " recordPrimaryKey TEXT NOT NULL,"
            " recordType TEXT NOT NULL,"
            " tableIndex INTEGER NOT NULL,"
            " userModificationTime INTEGER NOT NULL,"
            " changeTag INTEGER NOT NULL) WITHOUT ROWID");
    db.exec("CREATE TABLE IF NOT EXISTS main.sync_capture_pairing ("
            " id INTEGER PRIMARY KEY CHECK (id = 1),"
            " stamp INTEGER NOT NULL)");
    // Once per connection, before its triggers record anything.
    if (!captureInstalled)
        pairWithMainFile(db);
    createPairingTriggers(db);
    // A change the server confirmed, or a record forgotten, needs no journal entry any more. Were
    // the metadata half of that write lost, the record would stay pending and simply be sent again.
    db.exec("CREATE TEMP TRIGGER IF NOT EXISTS sync_capture_journal_confirmed AFTER UPDATE OF confirmedTag ON " + schema
            + ".sync_metadata_metadata WHEN NEW.confirmedTag > OLD.confirmedTag BEGIN"
              " DELETE FROM sync_capture_journal WHERE recordName = NEW.recordName AND changeTag <= NEW.confirmedTag; END");
    db.exec("CREATE TEMP TRIGGER IF NOT EXISTS sync_capture_journal_forgotten AFTER DELETE ON " + schema
            + ".sync_metadata_metadata BEGIN"
              " DELETE FROM sync_capture_journal WHERE recordName = OLD.recordName AND changeTag <= OLD.changeTag; END");

    const int registered = sqlite3_create_function_v2(db.getHandle(), "mivra_sync_now", 0, SQLITE_UTF8,
                                                      new Clock(std::move(clock)), currentTime, nullptr, nullptr,
                                                      deleteClock);
    if (registered != SQLITE_OK)
        throw SQLite::Exception(db.getHandle(), registered);
    const int storedTimeRegistered = sqlite3_create_function_v2(db.getHandle(), "mivra_sync_stored_time", 1,
                                                                SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, storedTime,
                                                                nullptr, nullptr, nullptr);
    if (storedTimeRegistered != SQLITE_OK)
        throw SQLite::Exception(db.getHandle(), storedTimeRegistered);
    registerApplyState(db);

    const auto &tables = synchronizedTables();
    for (size_t i = 0; i < tables.size(); ++i) {
        if (tableExists(db, tables[i]->tableName()))
            createTriggers(db, tables[i]->tableName(), int(i));
    }
    // Sync turned on over a practice that already holds data: every row is a change to send. A
    // journal left from earlier metadata speaks of records this metadata does not know.
    if (firstUse) {
        db.exec("DELETE FROM main.sync_capture_journal");
        enqueueAllRows(db);
        SQLite::Statement done(db, "DELETE FROM sync_metadata.sync_metadata_engine WHERE key = ?");
        done.bind(1, fullResendKey);
        done.exec();
    } else {
        resendAllIfRequested(db);
    }
}

void requestFullResend(SQLite::Database &metadata)
{
    metadata.exec("CREATE TABLE IF NOT EXISTS sync_metadata_engine (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
    SQLite::Statement request(metadata, "INSERT OR REPLACE INTO sync_metadata_engine (key, value) VALUES (?, '1')");
    request.bind(1, fullResendKey);
    request.exec();
}

qint64 enqueueMissingRowsAsDeleted(SQLite::Database &db)
{
    qint64 count = 0;
    const auto &tables = synchronizedTables();
    for (size_t i = 0; i < tables.size(); ++i) {
        if (tableExists(db, tables[i]->tableName()))
            count += enqueueMissingAsDeleted(db, *tables[i], int(i));
    }
    return count;
}

qint64 recoverLostChanges(SQLite::Database &db)
{
    if (!SyncMetadataAttachment::isAttached(db))
        return 0;
    struct Lost {
        std::string name;
        std::string id;
        int tableIndex = -1;
        qint64 modifiedAt = 0;
        bool recorded = false;
    };
    const auto &tables = synchronizedTables();
    qint64 recovered = 0;
    {
        SQLite::Transaction transaction(db);
        std::vector<Lost> lost;
        {
            SQLite::Statement query(db, "SELECT j.recordName, j.recordPrimaryKey, j.recordType, j.tableIndex,"
                                        " j.userModificationTime, m.recordName IS NOT NULL"
                                        " FROM main.sync_capture_journal AS j"
                                        " LEFT JOIN sync_metadata.sync_metadata_metadata AS m ON m.recordName = j.recordName"
                                        " WHERE m.recordName IS NULL OR m.changeTag < j.changeTag");
            while (query.executeStep()) {
                const int index = query.getColumn(3).getInt();
                if (index < 0 || size_t(index) >= tables.size()
                    || tables[size_t(index)]->tableName() != QString::fromStdString(query.getColumn(2).getString()))
                    continue;
                lost.push_back({query.getColumn(0).getString(), query.getColumn(1).getString(), index,
                                query.getColumn(4).getInt64(), query.getColumn(5).getInt() != 0});
            }
        }
        // Above every tag the journal holds, so the entries read as recorded afterwards.
        SQLite::Statement requeue(
            db, "INSERT INTO sync_metadata.sync_metadata_metadata (recordName, recordPrimaryKey, recordType, tableIndex,"
                " _isDeleted, userModificationTime, changeTag, confirmedTag)"
                " SELECT ?1, ?2, ?3, ?4, ?5, ?6, MAX(IFNULL((SELECT MAX(changeTag) FROM sync_metadata.sync_metadata_metadata), 0),"
                " IFNULL((SELECT MAX(changeTag) FROM main.sync_capture_journal), 0)) + 1, 0"
                " WHERE 1"
                " ON CONFLICT (recordName) DO UPDATE SET _isDeleted = excluded._isDeleted,"
                " userModificationTime = excluded.userModificationTime, changeTag = excluded.changeTag");
        for (const Lost &change : lost) {
            const QString &table = tables[size_t(change.tableIndex)]->tableName();
            if (!tableExists(db, table))
                continue;
            SQLite::Statement row(db, QStringLiteral("SELECT 1 FROM main.%1 WHERE id = ?").arg(quotedIdentifier(table)).toStdString());
            row.bind(1, change.id);
            const bool exists = row.executeStep();
            // Made and deleted again while its records were lost: the server never saw it.
            if (!exists && !change.recorded)
                continue;
            // What is sent is the row as it is now, dated by the lost write.
            requeue.bind(1, change.name);
            requeue.bind(2, change.id);
            requeue.bind(3, table.toStdString());
            requeue.bind(4, change.tableIndex);
            requeue.bind(5, exists ? 0 : 1);
            requeue.bind(6, static_cast<int64_t>(change.modifiedAt));
            requeue.exec();
            requeue.reset();
            ++recovered;
        }
        transaction.commit();
    }
    // Only once the records above are committed: dropping an entry first could lose it for good.
    db.exec("DELETE FROM main.sync_capture_journal WHERE NOT EXISTS (SELECT 1 FROM sync_metadata.sync_metadata_metadata AS m"
            " WHERE m.recordName = sync_capture_journal.recordName AND m.changeTag < sync_capture_journal.changeTag)");
    if (recovered > 0)
        qCWarning(lcDatabase, "Queued %lld changes again whose sync records were lost", static_cast<long long>(recovered));
    return recovered;
}

bool recordsForgotten(SQLite::Database &db)
{
    SQLite::Statement query(db, "SELECT 1 FROM sync_metadata.sync_metadata_engine WHERE key = ?");
    query.bind(1, recordsForgottenKey);
    return query.executeStep();
}

bool recordsForgottenInMetadataFile(SQLite::Database &metadata)
{
    if (!metadata.tableExists("sync_metadata_engine"))
        return false;
    SQLite::Statement query(metadata, "SELECT 1 FROM sync_metadata_engine WHERE key = ?");
    query.bind(1, recordsForgottenKey);
    return query.executeStep();
}

qint64 queueRowsTheServerLacks(SQLite::Database &db)
{
    qint64 count = 0;
    db.exec("SAVEPOINT sync_rows_lacked");
    try {
        const auto &tables = synchronizedTables();
        for (size_t i = 0; i < tables.size(); ++i) {
            const SynchronizedTable &table = *tables[i];
            if (!tableExists(db, table.tableName()))
                continue;
            // Dated by the row's own last change, as rows that predate sync are.
            SQLite::Statement statement(
                db, QStringLiteral("INSERT INTO sync_metadata.sync_metadata_metadata (recordName, recordPrimaryKey, recordType,"
                                   " tableIndex, _isDeleted, userModificationTime, changeTag, confirmedTag)"
                                   " SELECT ?1 || ':' || r.id, r.id, ?1, ?2, 0, %2,"
                                   " IFNULL((SELECT MAX(changeTag) FROM sync_metadata.sync_metadata_metadata), 0)"
                                   " + row_number() OVER (ORDER BY r.rowid), 0"
                                   " FROM main.%1 AS r WHERE r.id IS NOT NULL"
                                   " AND NOT EXISTS (SELECT 1 FROM sync_metadata.sync_metadata_metadata AS m"
                                   " WHERE m.recordName = ?1 || ':' || r.id)"
                                   " AND NOT EXISTS (SELECT 1 FROM sync_metadata.sync_metadata_tombstones AS t"
                                   " WHERE t.recordName = ?1 || ':' || r.id)"
                                   " AND NOT EXISTS (SELECT 1 FROM sync_metadata.sync_metadata_waiting AS w"
                                   " WHERE w.documentId = ?1 || ':' || lower(r.id))")
                        .arg(quotedIdentifier(table.tableName()), rowModificationTime(table))
                        .toStdString());
            statement.bind(1, table.tableName().toStdString());
            statement.bind(2, int(i));
            count += statement.exec();
        }
        SQLite::Statement done(db, "DELETE FROM sync_metadata.sync_metadata_engine WHERE key = ?");
        done.bind(1, recordsForgottenKey);
        done.exec();
        db.exec("RELEASE sync_rows_lacked");
    } catch (...) {
        db.exec("ROLLBACK TO sync_rows_lacked");
        db.exec("RELEASE sync_rows_lacked");
        throw;
    }
    return count;
}

qint64 enqueueAllRows(SQLite::Database &db)
{
    qint64 count = 0;
    db.exec("SAVEPOINT sync_enqueue");
    try {
        const auto &tables = synchronizedTables();
        for (size_t i = 0; i < tables.size(); ++i) {
            if (tableExists(db, tables[i]->tableName()))
                count += enqueueRows(db, *tables[i], int(i));
        }
        db.exec("RELEASE sync_enqueue");
    } catch (...) {
        db.exec("ROLLBACK TO sync_enqueue");
        db.exec("RELEASE sync_enqueue");
        throw;
    }
    return count;
}

ApplyingRemote::ApplyingRemote(SQLite::Database &db)
    : m_state(stateOf(db))
{
    if (m_state)
        m_state->applying = true;
}

ApplyingRemote::~ApplyingRemote()
{
    if (m_state)
        *m_state = {};
}

void ApplyingRemote::setRow(int tableIndex, const QString &recordId)
{
    if (!m_state)
        return;
    m_state->tableIndex = tableIndex;
    m_state->recordId = recordId.toStdString();
}

ApplyingRemote::LocalWrite::LocalWrite(ApplyingRemote &applying)
    : m_applying(applying)
{
    if (m_applying.m_state) {
        m_wasApplying = m_applying.m_state->applying;
        m_applying.m_state->applying = false;
    }
}

ApplyingRemote::LocalWrite::~LocalWrite()
{
    if (m_applying.m_state)
        m_applying.m_state->applying = m_wasApplying;
}

void ApplyingRemote::clearRow()
{
    if (m_state) {
        m_state->tableIndex = -1;
        m_state->recordId.clear();
    }
}

} // namespace mivra::SyncChangeCapture
