#include "Sync/SyncRecordStoreSQLite.h"

#include "Crypto/CryptoPrimitives.h"
#include "Database/BlobHandle.h"
#include "Database/DatabasePool.h"
#include "Database/FileKeepingEdit.h"
#include "Database/Sql.h"
#include "Database/SyncMetadataAttachment.h"
#include "Files/StoredPath.h"
#include "Sync/PatientSummaryUpkeep.h"
#include "Sync/ReplacedNotesKeeper.h"
#include "Sync/SyncChangeCapture.h"
#include "Sync/SyncConflictRule.h"
#include "Sync/SyncLog.h"
#include "Sync/SyncRecordCodec.h"
#include "Tables/SynchronizedTables.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <QThread>

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>

namespace mivra {

namespace {

using ApplyResult = SyncRecordStore::ApplyResult;

QString recordName(const QString &table, const QString &id)
{
    return table + QLatin1Char(':') + id;
}

// What the metadata keeps of the server's copy of a document: its SHA-256, all that the count of
// unconfirmed changes reads of it. The whole document would more than double what each row writes.
QByteArray serverCopyDigest(const QByteArray &document)
{
    return CryptoPrimitives::sha256(document);
}

// Lower-case UUID text with dashes: the only form an id of a synchronised row takes.
bool isRecordId(const QString &id)
{
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return form.match(id).hasMatch();
}

std::string selectRow(const SynchronizedTable &table)
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE \"id\" = ?")
        .arg(table.selectList(), quotedIdentifier(table.tableName()))
        .toStdString();
}

// The row's columns with its file payloads left out (NULL in their place), then its rowid, by which
// the payloads are read apart, a piece at a time.
std::string selectRowWithoutPayloads(const SynchronizedTable &table)
{
    QStringList columns;
    for (const auto &column : table.columns())
        columns << (column.filePayload ? QStringLiteral("NULL")
                                       : quotedIdentifier(table.tableName()) + QLatin1Char('.') + quotedIdentifier(column.name));
    return QStringLiteral("SELECT %1, rowid FROM %2 WHERE \"id\" = ?")
        .arg(columns.join(QStringLiteral(", ")), quotedIdentifier(table.tableName()))
        .toStdString();
}

// The SHA-256 of a file payload (lower-case hex), read a piece at a time.
QByteArray payloadDigest(BlobHandle &blob)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    blob.forEachPiece([&digest](QByteArrayView piece, qint64) {
        digest.addData(piece);
        return true;
    });
    return digest.result().toHex();
}

// The text that reads a local row to send, made once per table: the row's columns, its file
// payloads left out where the table has any.
const std::string &selectRowToSend(int tableIndex)
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> all;
        for (const SynchronizedTable *table : synchronizedTables()) {
            const bool carriesFiles = std::any_of(table->columns().begin(), table->columns().end(),
                                                  [](const auto &column) { return column.filePayload; });
            all.push_back(carriesFiles ? selectRowWithoutPayloads(*table) : selectRow(*table));
        }
        return all;
    }();
    return texts[size_t(tableIndex)];
}

// File payloads read a piece at a time, within the read transaction that opened them.
class BlobPayloads final : public SyncRecordStore::PayloadReader
{
public:
    // False when a column holds no bytes (NULL) or cannot be opened.
    bool open(SQLite::Database &db, const QString &table, const QString &column, qint64 rowid)
    {
        try {
            m_blobs.push_back(std::make_unique<BlobHandle>(db, "main", table, column, rowid, BlobHandle::Access::read));
        } catch (const SQLite::Exception &) {
            return false;
        }
        return true;
    }

    BlobHandle &blob(int index) { return *m_blobs.at(size_t(index)); }

    qint64 size(int index) const override { return m_blobs.at(size_t(index))->size(); }

    QByteArray read(int index, qint64 offset, qint64 count) override
    {
        count = std::min(count, size(index) - offset);
        if (offset < 0 || count < 0)
            throw std::out_of_range("payload read outside its bytes");
        QByteArray bytes(count, Qt::Uninitialized);
        blob(index).read(bytes.data(), count, offset);
        return bytes;
    }

private:
    std::vector<std::unique_ptr<BlobHandle>> m_blobs;
};

// The reference of a file payload column ({"sha256", "size"}) read a piece at a time; nothing for NULL.
std::optional<QJsonObject> payloadReference(SQLite::Database &db, const QString &table, const QString &column, qint64 rowid)
{
    BlobPayloads payload;
    if (!payload.open(db, table, column, rowid))
        return std::nullopt;
    return QJsonObject{{QStringLiteral("sha256"), QString::fromLatin1(payloadDigest(payload.blob(0)))},
                       {QStringLiteral("size"), payload.size(0)}};
}

struct Refusal {
    QString reason;
};

// The record cannot apply as things stand here; it may once it comes again.
struct Deferral {
    QString reason;
};

// Whether the file payload `column` of the row `recordId` holds the bytes of `sha256` (lower-case
// hex) and `size`, read a piece at a time.
bool rowHoldsPayload(SQLite::Database &db, const SynchronizedTable &table, const QString &column, const QString &recordId,
                     const QByteArray &sha256, qint64 size)
{
    SQLite::Statement query(db, QStringLiteral("SELECT rowid FROM %1 WHERE \"id\" = ? AND typeof(%2) = 'blob' AND length(%2) = ?")
                                    .arg(quotedIdentifier(table.tableName()), quotedIdentifier(column))
                                    .toStdString());
    query.bind(1, recordId.toStdString());
    query.bind(2, static_cast<int64_t>(size));
    if (!query.executeStep())
        return false;
    BlobHandle blob(db, "main", table.tableName(), column, query.getColumn(0).getInt64(), BlobHandle::Access::read);
    return payloadDigest(blob) == sha256;
}

// The folder a table's `storagePath` lies under; nothing for tables without one.
std::optional<QString> storageRoot(const SynchronizedTable &table, const SyncRecordStoreSQLite::FileRoots &roots)
{
    using namespace SynchronizedTables;
    if (&table == &VisitAttachmentSynchronized() || &table == &RecordingSynchronized())
        return roots.attachmentsRoot;
    if (&table == &InsuranceInvoiceSynchronized())
        return roots.insuranceInvoicesRoot;
    return std::nullopt;
}

// The size of the write-ahead log, in pages, that a batch of remote records (or of records the
// server took) leaves unchecked (32 MiB at SQLite's 4 KiB pages; it is 1000 pages otherwise).
constexpr int batchCheckpointPages = 8000;

// While a batch of remote records is written, each file's pages stay in a cache of this size
// (KiB) instead of SQLite's 2 MB, so pages the batch changes again are not spilled to the log and
// read back; the cache goes back to its size when the batch ends.
constexpr int batchCacheKiB = 8 * 1024;

class BatchPageCache
{
public:
    explicit BatchPageCache(SQLite::Database &db)
        : m_db(db)
    {
        for (const char *schema : schemas) {
            m_sizes.push_back(Sql::fetchInteger(db, QStringLiteral("PRAGMA %1.cache_size").arg(QLatin1String(schema)).toStdString()));
            resize(schema, -batchCacheKiB);
        }
    }
    ~BatchPageCache()
    {
        try {
            for (size_t i = 0; i < m_sizes.size(); ++i)
                resize(schemas[i], m_sizes[i]);
        } catch (const std::exception &error) {
            qCWarning(lcSyncData) << "Could not give back a batch's page cache:" << error.what();
        }
    }
    BatchPageCache(const BatchPageCache &) = delete;
    BatchPageCache &operator=(const BatchPageCache &) = delete;

private:
    static constexpr const char *schemas[] = {"main", "sync_metadata"};

    void resize(const char *schema, qint64 size)
    {
        m_db.exec(QStringLiteral("PRAGMA %1.cache_size = %2").arg(QLatin1String(schema)).arg(size).toStdString());
    }

    SQLite::Database &m_db;
    std::vector<qint64> m_sizes;
};

// The statements one batch of remote records runs again and again, prepared once for the batch:
// the write holds the writer for the batch's whole length, so nothing else uses them meanwhile.
class BatchStatements
{
public:
    explicit BatchStatements(SQLite::Database &db)
        : m_db(db)
    {
    }

    SQLite::Database &db() { return m_db; }

    // Runs one statement with its arguments; returns the number of changed rows.
    int execute(const std::string &sql, const Sql::Arguments &arguments = {})
    {
        SQLite::Statement &statement = prepared(sql);
        try {
            Sql::bindAll(statement, arguments);
            const int changed = statement.exec();
            statement.reset(); // ends the statement's read at once; prepared() clears the bindings
            return changed;
        } catch (...) {
            statement.reset();
            throw;
        }
    }

    // The statement reset and unbound, ready to bind and step.
    SQLite::Statement &prepared(const std::string &sql)
    {
        auto &entry = m_statements[sql];
        if (!entry)
            entry = std::make_unique<SQLite::Statement>(m_db, sql);
        else {
            entry->reset();
            entry->clearBindings();
        }
        return *entry;
    }

private:
    SQLite::Database &m_db;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> m_statements;
};

// The texts that write a table's rows, made once per table.
struct RowTexts {
    // Inserts the row, or updates every column of the row with its id in place. Never INSERT OR
    // REPLACE: replacing deletes the row first, and the delete cascades to its children.
    std::string upsert;
    std::string remove;
};

const RowTexts &rowTexts(int tableIndex)
{
    static const std::vector<RowTexts> texts = [] {
        std::vector<RowTexts> all;
        for (const SynchronizedTable *table : synchronizedTables()) {
            const QString name = quotedIdentifier(table->tableName());
            QStringList assignments;
            QStringList columns;
            for (const auto &column : table->columns()) {
                const QString quoted = quotedIdentifier(column.name);
                columns << quoted;
                if (column.name != QLatin1String("id"))
                    assignments << quoted + QLatin1String(" = excluded.") + quoted;
            }
            all.push_back({QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (\"id\") DO UPDATE SET %4")
                               .arg(name, columns.join(QLatin1String(", ")),
                                    QString::fromStdString(Sql::placeholders(size_t(table->columnCount()))),
                                    assignments.join(QLatin1String(", ")))
                               .toStdString(),
                           QStringLiteral("DELETE FROM %1 WHERE \"id\" = ?").arg(name).toStdString()});
        }
        return all;
    }();
    return texts[size_t(tableIndex)];
}

struct Metadata {
    bool exists = false;
    bool pending = false;
    bool deleted = false;
    bool tombstone = false; // a confirmed deletion: no metadata row, only its tombstone
    qint64 modifiedAt = 0;
    std::optional<QString> revision;
};

// The record's metadata row or, when it has none, the tombstone of its confirmed deletion.
Metadata readMetadata(BatchStatements &statements, const QString &name)
{
    const std::string key = name.toStdString();
    Metadata metadata;
    SQLite::Statement &query = statements.prepared("SELECT changeTag > confirmedTag, userModificationTime, serverRevision, _isDeleted"
                                                   " FROM sync_metadata.sync_metadata_metadata WHERE recordName = ?");
    query.bind(1, key);
    if (query.executeStep()) {
        metadata.exists = true;
        metadata.pending = query.getColumn(0).getInt() != 0;
        metadata.modifiedAt = query.getColumn(1).getInt64();
        metadata.revision = Sql::optionalText(query.getColumn(2));
        metadata.deleted = query.getColumn(3).getInt() != 0;
        query.reset();
        return metadata;
    }
    query.reset();
    SQLite::Statement &tombstone = statements.prepared("SELECT deletedAt, revision FROM sync_metadata.sync_metadata_tombstones"
                                                       " WHERE recordName = ?");
    tombstone.bind(1, key);
    if (tombstone.executeStep()) {
        metadata.exists = metadata.deleted = metadata.tombstone = true;
        metadata.modifiedAt = tombstone.getColumn(0).getInt64();
        metadata.revision = Sql::text(tombstone.getColumn(1));
    }
    tombstone.reset();
    return metadata;
}

// Keeps what a confirmed deletion leaves of its record: the revision and modification time it was
// deleted at. The record's metadata row goes with it.
void keepTombstone(BatchStatements &statements, const QString &name, const QString &revision, qint64 deletedAt)
{
    statements.execute("INSERT OR REPLACE INTO sync_metadata.sync_metadata_tombstones (recordName, revision, deletedAt)"
                       " VALUES (?, ?, ?)",
                       {name, revision, deletedAt});
    statements.execute("DELETE FROM sync_metadata.sync_metadata_metadata WHERE recordName = ?", {name});
}

// How many revisions a record's state keeps as moved past. A server restored from a copy older
// than that many changes of one row is judged by the conflict rule alone.
constexpr qsizetype supersededLimit = 64;

// The revisions the record's state has moved past, newest first.
QStringList readSuperseded(BatchStatements &statements, const QString &name)
{
    SQLite::Statement &query =
        statements.prepared("SELECT revisions FROM sync_metadata.sync_metadata_superseded WHERE recordName = ?");
    query.bind(1, name.toStdString());
    QStringList revisions;
    if (query.executeStep()) {
        for (const QJsonValue &revision : QJsonDocument::fromJson(QByteArray::fromStdString(query.getColumn(0).getString())).array())
            revisions.append(revision.toString());
    }
    query.reset();
    return revisions;
}

// Adds `revisions` (empty ones skipped) to the ones the record's state has moved past.
void supersede(BatchStatements &statements, const QString &name, const QStringList &revisions)
{
    if (std::all_of(revisions.begin(), revisions.end(), [](const QString &revision) { return revision.isEmpty(); }))
        return;
    QStringList kept = readSuperseded(statements, name);
    const qsizetype before = kept.size();
    for (const QString &revision : revisions) {
        if (!revision.isEmpty() && !kept.contains(revision))
            kept.prepend(revision);
    }
    if (kept.size() == before)
        return;
    kept = kept.mid(0, supersededLimit);
    statements.execute("INSERT OR REPLACE INTO sync_metadata.sync_metadata_superseded (recordName, revisions) VALUES (?, ?)",
                       {name, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(kept)).toJson(QJsonDocument::Compact))});
}

// Whether `record` comes after the confirmed state `local` in the record's history. A sealed
// revision of a later generation descends from it or from a branch beside it, never from before
// it, whatever the clocks said; otherwise the conflict rule decides, as it does between branches.
bool isNewerThanConfirmed(const SyncRecordStore::RemoteRecord &record, const Metadata &local)
{
    const auto remoteGeneration = SyncConflictRule::generation(record.revision);
    const auto localGeneration = SyncConflictRule::generation(*local.revision);
    if (record.revisionSealed && remoteGeneration && localGeneration && *remoteGeneration > *localGeneration)
        return true;
    return SyncConflictRule::remoteWins(QDateTime::fromMSecsSinceEpoch(local.modifiedAt, Qt::UTC), local.revision,
                                        record.localModifiedAt, record.revision);
}

// Whether `record` holds the very state the row was confirmed in (the same change under another
// revision, as devices send it again to a server that lost it). Any deletion holds a deleted row's.
bool holdsConfirmedState(BatchStatements &statements, const QString &name, const SyncRecordStore::RemoteRecord &record,
                         const QByteArray &canonicalColumns, const Metadata &local)
{
    if (local.tombstone)
        return record.deleted;
    if (record.deleted != local.deleted || record.localModifiedAt.toMSecsSinceEpoch() != local.modifiedAt)
        return false;
    SQLite::Statement &query = statements.prepared("SELECT _lastKnownServerRecordAllFields"
                                                   " FROM sync_metadata.sync_metadata_metadata WHERE recordName = ?");
    query.bind(1, name.toStdString());
    const bool same = query.executeStep() && !query.getColumn(0).isNull()
        && QByteArray(static_cast<const char *>(query.getColumn(0).getBlob()), query.getColumn(0).getBytes()) == canonicalColumns;
    query.reset();
    return same;
}

// A remote record checked and converted, before the writer is taken: the table, the row's stored
// values (none for a deletion) and the columns' canonical text; or why it is refused.
struct PreparedRecord {
    int tableIndex = -1;
    std::optional<QString> refusal;
    Sql::Arguments values;
    QByteArray canonicalColumns;
    QByteArray copyDigest; // of the document as the server gave it
    // Payloads that lie in files: the row is written with room for them, then each is copied in.
    struct Spooled {
        int column = -1;
        std::shared_ptr<const SpooledFile> file;
    };
    std::vector<Spooled> spooled;
    // Payloads the row already holds: left as they are, checked again as the row is written.
    struct Held {
        int column = -1;
        QByteArray sha256; // lower-case hex
        qint64 size = 0;
    };
    std::vector<Held> held;
};

// Copies a spooled payload into the row's column (written with room for it) a piece at a time: a
// file is never held whole. Its digest was taken as it was spooled and checked before.
void copySpooled(SQLite::Database &db, const SynchronizedTable &table, qint64 rowId, const PreparedRecord::Spooled &spooled)
{
    const QString column = table.columns()[size_t(spooled.column)].name;
    const Refusal mismatch{QStringLiteral("payload of %1 does not match its digest").arg(column)};
    QFile file(spooled.file->path());
    if (!file.open(QIODevice::ReadOnly) || file.size() != spooled.file->size())
        throw mismatch;
    BlobHandle blob(db, "main", table.tableName(), column, rowId, BlobHandle::Access::write);
    if (blob.size() != spooled.file->size())
        throw mismatch;
    if (!blob.fillFrom(file))
        throw mismatch;
}

// Writes the row of a record whose file the row already holds (checked just before): only the
// columns whose values changed, each spooled file's in place too, and nothing at all when none
// did. SQLite rebuilds a row it updates whole in memory, the file it holds twice over, so a record
// that brings the row's own state again must not update it, and one that changes other columns
// updates them with the file set aside.
void updateChangedColumns(BatchStatements &statements, const SynchronizedTable &table, const PreparedRecord &prepared,
                          const QString &recordId)
{
    const auto spooledAt = [&prepared](int column) {
        const auto found = std::find_if(prepared.spooled.begin(), prepared.spooled.end(),
                                        [column](const PreparedRecord::Spooled &spooled) { return spooled.column == column; });
        return found != prepared.spooled.end() ? &*found : nullptr;
    };
    const auto isHeld = [&prepared](int column) {
        return std::any_of(prepared.held.begin(), prepared.held.end(), [column](const PreparedRecord::Held &held) { return held.column == column; });
    };
    const QString tableName = quotedIdentifier(table.tableName());
    // Compared by SQLite, under each column's own affinity, as a write would store the value.
    std::vector<int> compared;
    QStringList comparisons;
    Sql::Arguments arguments;
    const auto isId = [&table](int column) { return table.columns()[size_t(column)].name == QLatin1String("id"); };
    for (int i = 0; i < table.columnCount(); ++i) {
        if (isId(i) || isHeld(i) || spooledAt(i))
            continue;
        compared.push_back(i);
        comparisons << quotedIdentifier(table.columns()[size_t(i)].name) + QLatin1String(" IS NOT ?");
        arguments.push_back(prepared.values[size_t(i)]);
    }
    arguments.push_back(recordId);
    std::vector<int> changed;
    if (!compared.empty()) {
        SQLite::Statement &query = statements.prepared(QStringLiteral("SELECT %1 FROM %2 WHERE \"id\" = ?")
                                                           .arg(comparisons.join(QLatin1String(", ")), tableName)
                                                           .toStdString());
        Sql::bindAll(query, arguments);
        const bool found = query.executeStep();
        for (size_t k = 0; found && k < compared.size(); ++k) {
            if (query.getColumn(int(k)).getInt() != 0)
                changed.push_back(compared[k]);
        }
        query.reset();
        if (!found)
            throw Deferral{QStringLiteral("its file is no longer held here")};
    }
    QStringList assignments;
    Sql::Arguments values;
    for (int i = 0; i < table.columnCount(); ++i) {
        const PreparedRecord::Spooled *spooled = spooledAt(i);
        if (!spooled && std::find(changed.begin(), changed.end(), i) == changed.end())
            continue;
        assignments << quotedIdentifier(table.columns()[size_t(i)].name) + (spooled ? QLatin1String(" = zeroblob(?)") : QLatin1String(" = ?"));
        values.push_back(spooled ? DatabaseValue(spooled->file->size()) : prepared.values[size_t(i)]);
    }
    if (assignments.isEmpty())
        return;
    values.push_back(recordId);
    const auto update = [&] {
        statements.execute(
            QStringLiteral("UPDATE %1 SET %2 WHERE \"id\" = ?").arg(tableName, assignments.join(QLatin1String(", "))).toStdString(),
            values);
    };
    // The held file stays out of the rebuilt row: set aside, then put back a piece at a time.
    if (prepared.held.empty()) {
        update();
        return;
    }
    FileKeepingEdit::runWhere(statements.db(), table.tableName(), table.columns()[size_t(prepared.held.front().column)].name,
                              "\"id\" = ?", {recordId}, update);
}

void writeRow(BatchStatements &statements, int tableIndex, const PreparedRecord &prepared, const QString &recordId)
{
    if (prepared.spooled.empty() && prepared.held.empty()) {
        statements.execute(rowTexts(tableIndex).upsert, prepared.values);
        return;
    }
    const SynchronizedTable &table = *synchronizedTables()[size_t(tableIndex)];
    for (const PreparedRecord::Held &held : prepared.held) {
        if (!rowHoldsPayload(statements.db(), table, table.columns()[size_t(held.column)].name, recordId, held.sha256, held.size))
            throw Deferral{QStringLiteral("its file is no longer held here")};
    }
    if (!prepared.held.empty()) {
        updateChangedColumns(statements, table, prepared, recordId);
    } else {
        // The row with room for each spooled payload: zeroblob of its size bound in its place.
        QStringList columns;
        QStringList placeholders;
        QStringList assignments;
        Sql::Arguments values;
        for (int i = 0; i < table.columnCount(); ++i) {
            const QString quoted = quotedIdentifier(table.columns()[size_t(i)].name);
            columns << quoted;
            const auto spooled = std::find_if(prepared.spooled.begin(), prepared.spooled.end(),
                                              [i](const PreparedRecord::Spooled &entry) { return entry.column == i; });
            placeholders << (spooled != prepared.spooled.end() ? QStringLiteral("zeroblob(?)") : QStringLiteral("?"));
            values.push_back(spooled != prepared.spooled.end() ? DatabaseValue(spooled->file->size()) : prepared.values[size_t(i)]);
            if (table.columns()[size_t(i)].name != QLatin1String("id"))
                assignments << quoted + QLatin1String(" = excluded.") + quoted;
        }
        statements.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (\"id\") DO UPDATE SET %4")
                               .arg(quotedIdentifier(table.tableName()), columns.join(QLatin1String(", ")),
                                    placeholders.join(QLatin1String(", ")), assignments.join(QLatin1String(", ")))
                               .toStdString(),
                           values);
    }
    if (prepared.spooled.empty())
        return;
    SQLite::Statement &rowIdQuery =
        statements.prepared(QStringLiteral("SELECT rowid FROM %1 WHERE \"id\" = ?").arg(quotedIdentifier(table.tableName())).toStdString());
    rowIdQuery.bind(1, recordId.toStdString());
    if (!rowIdQuery.executeStep()) {
        rowIdQuery.reset();
        throw Refusal{QStringLiteral("row not written")};
    }
    const qint64 rowId = rowIdQuery.getColumn(0).getInt64();
    rowIdQuery.reset();
    for (const PreparedRecord::Spooled &spooled : prepared.spooled)
        copySpooled(statements.db(), table, rowId, spooled);
}

// Keeps the server's copy of a record (its columns, and the document's digest); with
// `confirmLocal` the local row now is that copy, so the record is also confirmed under a new change
// tag (a send of the older local change in flight then confirms nothing). The row's own write left
// no record: the capture skips the applied row.
void rememberServerCopy(BatchStatements &statements, const SynchronizedTable &table, int tableIndex,
                        const SyncRecordStore::RemoteRecord &record, const PreparedRecord &prepared, bool confirmLocal)
{
    statements.execute(
        "INSERT INTO sync_metadata.sync_metadata_metadata (recordName, recordPrimaryKey, recordType, tableIndex,"
        " _isDeleted, hasLastKnownServerRecord, userModificationTime, serverRevision, lastKnownServerRecord,"
        " _lastKnownServerRecordAllFields, changeTag, confirmedTag)"
        " SELECT ?1, ?2, ?3, ?4, 0, 1, ?5, ?6, ?7, ?8, next.tag, CASE WHEN ?9 THEN next.tag ELSE 0 END"
        // A bare MAX() subquery reads the last entry of the changeTag index.
        " FROM (SELECT IFNULL((SELECT MAX(changeTag) FROM sync_metadata.sync_metadata_metadata), 0) + 1 AS tag) AS next"
        " WHERE 1"
        " ON CONFLICT (recordName) DO UPDATE SET hasLastKnownServerRecord = 1, serverRevision = excluded.serverRevision,"
        " lastKnownServerRecord = excluded.lastKnownServerRecord,"
        " _lastKnownServerRecordAllFields = excluded._lastKnownServerRecordAllFields,"
        " userModificationTime = CASE WHEN ?9 THEN excluded.userModificationTime ELSE userModificationTime END,"
        " _isDeleted = CASE WHEN ?9 THEN 0 ELSE _isDeleted END,"
        " changeTag = CASE WHEN ?9 THEN excluded.changeTag ELSE changeTag END,"
        " confirmedTag = CASE WHEN ?9 THEN excluded.changeTag ELSE confirmedTag END",
        {recordName(table.tableName(), record.recordId), record.recordId, table.tableName(), qint64(tableIndex),
         record.localModifiedAt.toMSecsSinceEpoch(), record.revision, prepared.copyDigest, prepared.canonicalColumns,
         qint64(confirmLocal ? 1 : 0)});
}

void check(const SyncRecordStore::RemoteRecord &record, const SyncRecordStoreSQLite::FileRoots &roots,
           PreparedRecord &prepared)
{
    const int tableIndex = synchronizedTableIndex(record.table);
    if (tableIndex < 0)
        throw Refusal{QStringLiteral("unknown record type")};
    const SynchronizedTable &table = *synchronizedTables()[size_t(tableIndex)];
    if (!isRecordId(record.recordId))
        throw Refusal{QStringLiteral("malformed record id")};
    if (record.revision.isEmpty() || !record.localModifiedAt.isValid())
        throw Refusal{QStringLiteral("missing revision or modification time")};

    prepared.tableIndex = tableIndex;
    prepared.canonicalColumns = SyncRecordCodec::canonicalText(record.columns);
    prepared.copyDigest = serverCopyDigest(record.serverCopy);
    if (!record.deleted) {
        SyncRecordCodec::Decoded decoded;
        try {
            decoded = SyncRecordCodec::fromJson(table, record.columns);
        } catch (const SyncRecordCodec::MalformedRecord &error) {
            throw Refusal{error.reason()};
        }
        // The id inside the sealed body must be the record's own: a body moved to another id refuses.
        if (std::get<QString>(decoded.row.values.front()) != record.recordId)
            throw Refusal{QStringLiteral("record id does not match its content")};
        for (const auto &reference : decoded.payloads) {
            const QString &column = table.columns()[size_t(reference.column)].name;
            const auto payload = std::find_if(record.payloads.begin(), record.payloads.end(),
                                              [&column](const auto &p) { return p.column == column; });
            if (payload == record.payloads.end())
                throw Refusal{QStringLiteral("payload of %1 is missing").arg(column)};
            if (payload->held) {
                prepared.held.push_back({reference.column, reference.sha256, reference.size});
                decoded.row.values[size_t(reference.column)] = QByteArray();
                continue;
            }
            if (payload->file) {
                // Its digest was taken as it was spooled; its bytes go in as they are copied.
                if (payload->file->size() != reference.size || payload->file->sha256() != reference.sha256)
                    throw Refusal{QStringLiteral("payload of %1 does not match its digest").arg(column)};
                prepared.spooled.push_back({reference.column, payload->file});
                decoded.row.values[size_t(reference.column)] = QByteArray();
                continue;
            }
            if (payload->bytes.size() != reference.size || SyncRecordCodec::sha256Hex(payload->bytes) != reference.sha256)
                throw Refusal{QStringLiteral("payload of %1 does not match its digest").arg(column)};
            decoded.row.values[size_t(reference.column)] = payload->bytes;
        }
        for (const auto &payload : record.payloads) {
            const auto column = table.columnIndex(payload.column);
            if (!column || !table.columns()[size_t(*column)].filePayload
                || std::holds_alternative<std::monostate>(decoded.row.values[size_t(*column)]))
                throw Refusal{QStringLiteral("unexpected payload")};
        }
        if (const auto root = storageRoot(table, roots)) {
            const auto path = table.columnIndex(QStringLiteral("storagePath"));
            const auto &value = decoded.row.values[size_t(*path)];
            if (const auto *text = std::get_if<QString>(&value)) {
                if (const auto refusal = StoredPath::check(*root, *text))
                    throw Refusal{QStringLiteral("unsafe storage path (%1)").arg(StoredPath::refusalText(*refusal))};
            }
        }
        prepared.values.reserve(decoded.row.values.size() + 1);
        for (const SynchronizedValue &value : decoded.row.values)
            prepared.values.push_back(SynchronizedTable::storedValue(value));
    }
}

PreparedRecord prepare(const SyncRecordStore::RemoteRecord &record, const SyncRecordStoreSQLite::FileRoots &roots)
{
    PreparedRecord prepared;
    try {
        check(record, roots, prepared);
    } catch (const Refusal &refusal) {
        prepared.refusal = refusal.reason;
    }
    return prepared;
}

// Checks and converts `records` on several threads: pure work, done before the writer is taken.
std::vector<PreparedRecord> prepareAll(const std::vector<SyncRecordStore::RemoteRecord> &records,
                                       const SyncRecordStoreSQLite::FileRoots &roots)
{
    std::vector<PreparedRecord> prepared(records.size());
    const auto run = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            prepared[i] = prepare(records[i], roots);
    };
    constexpr size_t smallest = 64;
    const size_t parts = std::clamp<size_t>(records.size() / smallest, 1, size_t(std::max(1, QThread::idealThreadCount())));
    std::vector<std::future<void>> helpers;
    const size_t step = (records.size() + parts - 1) / parts;
    for (size_t from = step; from < records.size(); from += step)
        helpers.push_back(std::async(std::launch::async, run, from, std::min(records.size(), from + step)));
    run(0, std::min(records.size(), step));
    for (auto &helper : helpers)
        helper.get();
    return prepared;
}

// The order a batch is written in: each run of records of one table by record id, which keys the
// table's primary index and the metadata's, so each of their pages is changed once per batch
// instead of again after the page cache let it go. Runs keep their places, and records of one id
// their own order: the server's order between tables (a patient before its visits) still holds.
std::vector<size_t> writingOrder(const std::vector<SyncRecordStore::RemoteRecord> &records,
                                 const std::vector<PreparedRecord> &prepared)
{
    std::vector<size_t> order(records.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto byId = [&records](size_t a, size_t b) { return records[a].recordId < records[b].recordId; };
    for (auto run = order.begin(); run != order.end();) {
        const int table = prepared[*run].tableIndex;
        const auto end = std::find_if(run, order.end(), [&](size_t i) { return prepared[i].tableIndex != table; });
        std::stable_sort(run, end, byId);
        run = end;
    }
    return order;
}

// A stored file a remote deletion leaves without its row: under the attachments folder or the
// invoices folder.
struct RemovedFile {
    bool invoice = false;
    QString storagePath;
};

// The files of the rows that deleting the row `recordId` of `table` removes, itself and those its
// foreign keys take with it (a patient's visits, a visit's attachments); read before it goes.
void noteRemovedFiles(SQLite::Database &db, const SynchronizedTable &table, const QString &recordId,
                      std::vector<RemovedFile> &removed)
{
    using namespace SynchronizedTables;
    std::string sql;
    bool invoice = false;
    if (&table == &VisitAttachmentSynchronized())
        sql = "SELECT storagePath FROM visit_attachments WHERE id = ?";
    else if (&table == &RecordingSynchronized())
        sql = "SELECT storagePath FROM recordings WHERE id = ? AND storagePath IS NOT NULL";
    else if (&table == &InsuranceInvoiceSynchronized())
        sql = "SELECT storagePath FROM insurance_invoices WHERE id = ?", invoice = true;
    else if (&table == &VisitSynchronized())
        sql = "SELECT storagePath FROM visit_attachments WHERE visitId = ?";
    else if (&table == &PatientSynchronized())
        sql = "SELECT storagePath FROM visit_attachments WHERE visitId IN (SELECT id FROM visitRecord WHERE patientId = ?)";
    else
        return;
    for (const QString &path : Sql::fetchTexts(db, sql, {recordId}))
        removed.push_back({invoice, path});
}

// Removes, once the deletions are written, the stored files of the rows remote deletions removed
// (with those their foreign keys took along).
void removeFiles(DatabasePool &pool, const SyncRecordStoreSQLite::FileRoots &roots, const std::vector<RemovedFile> &files)
{
    if (files.empty())
        return;
    // Only a file no row names any more (in any spelling of its folder) goes: a row written since,
    // or another row of the same file, keeps it.
    const std::vector<const RemovedFile *> unnamed = pool.read([&](SQLite::Database &db) {
        QSet<QString> named[2];
        for (const char *sql : {"SELECT storagePath FROM visit_attachments", "SELECT storagePath FROM recordings WHERE storagePath IS NOT NULL"})
            for (const QString &path : Sql::fetchTexts(db, sql))
                named[0].insert(StoredPath::canonical(path));
        for (const QString &path : Sql::fetchTexts(db, "SELECT storagePath FROM insurance_invoices"))
            named[1].insert(StoredPath::canonical(path));
        std::vector<const RemovedFile *> found;
        for (const RemovedFile &file : files) {
            if (!named[file.invoice ? 1 : 0].contains(StoredPath::canonical(file.storagePath)))
                found.push_back(&file);
        }
        return found;
    });
    int count = 0;
    for (const RemovedFile *file : unnamed) {
        const QString &root = file->invoice ? roots.insuranceInvoicesRoot : roots.attachmentsRoot;
        // A folder may hold it in each spelling of its identifier.
        for (int spellings = 2; spellings > 0; --spellings) {
            const std::optional<QString> location = StoredPath::location(root, file->storagePath);
            if (!location || !QFileInfo(*location).isFile() || !QFile::remove(*location))
                break;
            ++count;
            // The visit's folder goes with its last file.
            const QString folder = QFileInfo(*location).absolutePath();
            if (QDir::cleanPath(folder) != QDir::cleanPath(root))
                QDir(root).rmdir(folder);
        }
    }
    if (count > 0)
        qCInfo(lcSyncData) << "Removed" << count << "files whose rows a sync deleted";
}

ApplyResult applyOne(BatchStatements &statements, SyncChangeCapture::ApplyingRemote &applying,
                     const SyncRecordStore::RemoteRecord &record, const PreparedRecord &prepared,
                     std::vector<RemovedFile> &removed)
{
    if (prepared.refusal)
        throw Refusal{*prepared.refusal};
    const int tableIndex = prepared.tableIndex;
    applying.setRow(tableIndex, record.recordId);
    const SynchronizedTable &table = *synchronizedTables()[size_t(tableIndex)];
    const QString name = recordName(table.tableName(), record.recordId);
    const Metadata local = readMetadata(statements, name);
    if (local.exists && local.revision == record.revision && !local.pending)
        return {ApplyResult::Outcome::applied, {}};
    // A state this row has moved past never comes back, whatever time it carries.
    const bool past = local.exists && readSuperseded(statements, name).contains(record.revision);
    // A confirmed row never goes back to an earlier state, whatever the server serves as its newest.
    if (local.exists && !local.pending && local.revision && (past || !isNewerThanConfirmed(record, local))) {
        if (!holdsConfirmedState(statements, name, record, prepared.canonicalColumns, local))
            return {ApplyResult::Outcome::older, {}};
        // A deleted row stays deleted at its own revision: an earlier one would let earlier states back.
        if (!local.tombstone) {
            rememberServerCopy(statements, table, tableIndex, record, prepared, true);
            supersede(statements, name, {*local.revision});
        }
        return {ApplyResult::Outcome::applied, {}};
    }
    // An earlier state than the one a local change was made on is no news either: the change stays
    // on its own base, which comes after it.
    if (local.pending && past)
        return {ApplyResult::Outcome::keptLocal, {}};
    // The revision a local change was made on top of is no news, whatever time it carries.
    const bool baseOfLocalChange = local.pending && local.revision == record.revision;
    // A visit's notes that one state replaces without having seen them are kept first.
    const bool visitNotes = &table == &SynchronizedTables::VisitSynchronized() && !record.deleted && !local.deleted;
    if (local.pending
        && (baseOfLocalChange
            || !SyncConflictRule::remoteWins(QDateTime::fromMSecsSinceEpoch(local.modifiedAt, Qt::UTC), local.revision,
                                             record.localModifiedAt, record.revision))) {
        if (visitNotes && !baseOfLocalChange)
            ReplacedNotesKeeper::keepIncomingNotes(statements.db(), applying, record.recordId, record.columns,
                                                   ReplacedNotesKeeper::lastKnownServerNotes(statements.db(), name));
        // The local change stays and will be sent on top of the server's revision.
        rememberServerCopy(statements, table, tableIndex, record, prepared, false);
        if (!baseOfLocalChange)
            supersede(statements, name, {local.revision.value_or(QString())});
        return {ApplyResult::Outcome::keptLocal, {}};
    }

    // What the row held, and what the record names as replaced, are behind it from now on.
    supersede(statements, name, {local.revision.value_or(QString()), record.base});
    if (record.deleted) {
        noteRemovedFiles(statements.db(), table, record.recordId, removed);
        statements.execute(rowTexts(tableIndex).remove, {record.recordId});
        keepTombstone(statements, name, record.revision, record.localModifiedAt.toMSecsSinceEpoch());
    } else {
        // A change made here loses; so does a confirmed state the record does not descend from
        // (a branch beside it, both sent while apart).
        if (visitNotes && local.exists && local.pending)
            ReplacedNotesKeeper::keepLocalNotes(statements.db(), applying, record.recordId, record.columns,
                                                ReplacedNotesKeeper::lastKnownServerNotes(statements.db(), name));
        else if (visitNotes && local.exists && local.revision && (!record.revisionSealed || record.base != *local.revision))
            ReplacedNotesKeeper::keepLocalNotes(statements.db(), applying, record.recordId, record.columns, std::nullopt);
        writeRow(statements, tableIndex, prepared, record.recordId);
        rememberServerCopy(statements, table, tableIndex, record, prepared, true);
        if (local.tombstone) // the row came back after its deletion, by a later revision
            statements.execute("DELETE FROM sync_metadata.sync_metadata_tombstones WHERE recordName = ?", {name});
    }
    return {ApplyResult::Outcome::applied, {}};
}

} // namespace

SyncRecordStoreSQLite::SyncRecordStoreSQLite(DatabasePool &pool, FileRoots roots)
    : m_pool(pool)
    , m_roots(std::move(roots))
{
}

SyncRecordStore::PendingBatch SyncRecordStoreSQLite::pendingChanges(int limit, const Cursor &after)
{
    return m_pool.read([&](SQLite::Database &db) {
        PendingBatch batch;
        batch.next = after;
        // A row made again after its confirmed deletion descends from that deletion.
        SQLite::Statement query(db, "SELECT tableIndex, recordType, recordPrimaryKey, _isDeleted, userModificationTime,"
                                    " IFNULL(serverRevision, (SELECT revision FROM sync_metadata.sync_metadata_tombstones AS t"
                                    " WHERE t.recordName = m.recordName)), changeTag FROM sync_metadata.sync_metadata_metadata AS m"
                                    " WHERE changeTag > confirmedTag AND (tableIndex > ?1 OR (tableIndex = ?1 AND changeTag > ?2))"
                                    " ORDER BY tableIndex, changeTag LIMIT ?3");
        query.bind(1, after.tableIndex);
        query.bind(2, static_cast<int64_t>(after.changeTag));
        query.bind(3, limit);
        while (query.executeStep()) {
            const int tableIndex = query.getColumn(0).getInt();
            LocalChange change;
            change.table = Sql::text(query.getColumn(1));
            change.recordId = Sql::text(query.getColumn(2));
            change.deleted = query.getColumn(3).getInt() != 0;
            change.localModifiedAt = QDateTime::fromMSecsSinceEpoch(query.getColumn(4).getInt64(), Qt::UTC);
            change.serverRevision = Sql::optionalText(query.getColumn(5));
            change.changeTag = query.getColumn(6).getInt64();
            batch.next = {tableIndex, change.changeTag};
            const int index = synchronizedTableIndex(change.table);
            if (index < 0)
                continue;
            const SynchronizedTable *table = synchronizedTables()[size_t(index)];
            if (!change.deleted) {
                // File payloads are not read with the row: their digests are taken a piece at a time.
                const bool carriesFiles = std::any_of(table->columns().begin(), table->columns().end(),
                                                      [](const auto &column) { return column.filePayload; });
                CachedStatement select(db, selectRowToSend(index));
                select->bind(1, change.recordId.toStdString());
                if (!select->executeStep()) {
                    change.deleted = true; // gone since, its delete not yet recorded
                } else {
                    try {
                        const SynchronizedRow row = table->decode(*select);
                        change.columns = SyncRecordCodec::toJson(row);
                        for (int i = 0; carriesFiles && i < table->columnCount(); ++i) {
                            const auto &column = table->columns()[size_t(i)];
                            if (!column.filePayload)
                                continue;
                            const std::optional<QJsonObject> reference = payloadReference(
                                db, table->tableName(), column.name, select->getColumn(table->columnCount()).getInt64());
                            if (!reference)
                                continue;
                            change.columns.insert(column.name, *reference);
                            change.payloads.push_back({column.name, reference->value(QStringLiteral("sha256")).toString().toLatin1(),
                                                       qint64(reference->value(QStringLiteral("size")).toInteger())});
                        }
                    } catch (const std::exception &error) {
                        // An undecodable local row cannot travel; the rest of the batch still does.
                        qCWarning(lcSyncData).noquote() << "Skipped an undecodable local row of" << change.table << change.recordId
                                                        << error.what();
                        continue;
                    }
                }
            }
            batch.changes.push_back(std::move(change));
        }
        return batch;
    });
}

std::optional<QByteArray> SyncRecordStoreSQLite::readPayload(const QString &tableName, const QString &recordId,
                                                             const QString &column)
{
    const SynchronizedTable *table = synchronizedTable(tableName);
    const auto index = table ? table->columnIndex(column) : std::nullopt;
    if (!index || !table->columns()[size_t(*index)].filePayload)
        return std::nullopt; // only the payload columns are read this way; no other name reaches SQL
    return m_pool.read([&](SQLite::Database &db) -> std::optional<QByteArray> {
        SQLite::Statement query(db, QStringLiteral("SELECT %1 FROM %2 WHERE \"id\" = ?")
                                        .arg(quotedIdentifier(column), quotedIdentifier(table->tableName()))
                                        .toStdString());
        query.bind(1, recordId.toStdString());
        if (!query.executeStep() || query.getColumn(0).isNull())
            return std::nullopt;
        return QByteArray(static_cast<const char *>(query.getColumn(0).getBlob()), query.getColumn(0).getBytes());
    });
}

bool SyncRecordStoreSQLite::readPayloads(const QString &tableName, const QString &recordId, const QStringList &columns,
                                         const std::function<void(PayloadReader &)> &use)
{
    const SynchronizedTable *table = synchronizedTable(tableName);
    for (const QString &column : columns) {
        const auto index = table ? table->columnIndex(column) : std::nullopt;
        if (!index || !table->columns()[size_t(*index)].filePayload)
            return false; // only the payload columns are read this way; no other name reaches SQL
    }
    // One read transaction while `use` runs: every piece comes from the same state of the row.
    return m_pool.read([&](SQLite::Database &db) {
        SQLite::Statement query(db, QStringLiteral("SELECT rowid FROM %1 WHERE \"id\" = ?").arg(quotedIdentifier(tableName)).toStdString());
        query.bind(1, recordId.toStdString());
        if (!query.executeStep())
            return false;
        BlobPayloads payloads;
        for (const QString &column : columns) {
            if (!payloads.open(db, tableName, column, query.getColumn(0).getInt64()))
                return false;
        }
        use(payloads);
        return true;
    });
}

bool SyncRecordStoreSQLite::holdsPayload(const QString &tableName, const QString &recordId, const QString &column,
                                         const QByteArray &sha256, qint64 size)
{
    const SynchronizedTable *table = synchronizedTable(tableName);
    const auto index = table ? table->columnIndex(column) : std::nullopt;
    if (!index || !table->columns()[size_t(*index)].filePayload)
        return false; // only the payload columns are read this way; no other name reaches SQL
    return m_pool.read([&](SQLite::Database &db) { return rowHoldsPayload(db, *table, column, recordId, sha256, size); });
}

QString SyncRecordStoreSQLite::downloadFolder()
{
    return m_pool.path() + QStringLiteral("-downloads");
}

std::optional<SyncRecordStore::ReplacedPayload> SyncRecordStoreSQLite::replacePayload(const QString &tableName,
                                                                                     const QString &recordId,
                                                                                     const QString &column,
                                                                                     const QByteArray &expected,
                                                                                     const QByteArray &replacement)
{
    const SynchronizedTable *table = synchronizedTable(tableName);
    const auto index = table ? table->columnIndex(column) : std::nullopt;
    if (!index || !table->columns()[size_t(*index)].filePayload)
        return std::nullopt; // only the payload columns are written this way; no other name reaches SQL
    return m_pool.write([&](SQLite::Database &db) -> std::optional<ReplacedPayload> {
        const QString name = quotedIdentifier(column);
        SQLite::Statement update(db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE \"id\" = ? AND %2 = ?")
                                         .arg(quotedIdentifier(table->tableName()), name)
                                         .toStdString());
        update.bind(1, replacement.constData(), int(replacement.size()));
        update.bind(2, recordId.toStdString());
        update.bind(3, expected.constData(), int(expected.size()));
        if (update.exec() != 1)
            return std::nullopt;
        // The capture recorded the write as the row's newest change.
        SQLite::Statement change(db, "SELECT changeTag, userModificationTime FROM sync_metadata.sync_metadata_metadata"
                                     " WHERE recordName = ?");
        change.bind(1, recordName(table->tableName(), recordId).toStdString());
        if (!change.executeStep())
            return std::nullopt;
        return ReplacedPayload{change.getColumn(0).getInt64(),
                               QDateTime::fromMSecsSinceEpoch(change.getColumn(1).getInt64(), Qt::UTC)};
    });
}

void SyncRecordStoreSQLite::markSent(const std::vector<Sent> &sent)
{
    if (sent.empty())
        return;
    m_pool.write([&](SQLite::Database &db) {
        // Each record's metadata row grows by what the server now holds: as when applying a batch,
        // the log is copied back after several batches instead of after each. (Not the batch's page
        // cache: the pages it takes in this thread would stay with the allocator and add to the
        // download's.)
        DatabasePool::checkpointPast(db, batchCheckpointPages);
        BatchStatements statements(db);
        // A row sent again after its deletion (an archive restored, say) ends its tombstone.
        const bool tombstones = Sql::fetchInteger(db, "SELECT EXISTS (SELECT 1 FROM sync_metadata.sync_metadata_tombstones)") != 0;
        for (const Sent &record : sent) {
            const QString name = recordName(record.table, record.recordId);
            if (record.base)
                supersede(statements, name, {*record.base});
            if (record.deleted) {
                // A confirmed delete leaves its tombstone; a record changed again since stays.
                if (statements.execute("INSERT OR REPLACE INTO sync_metadata.sync_metadata_tombstones (recordName, revision, deletedAt)"
                                       " SELECT recordName, ?, userModificationTime FROM sync_metadata.sync_metadata_metadata"
                                       " WHERE recordName = ? AND changeTag = ?",
                                       {record.revision, name, record.changeTag}) > 0) {
                    statements.execute("DELETE FROM sync_metadata.sync_metadata_metadata WHERE recordName = ?", {name});
                    continue;
                }
            } else if (tombstones) {
                statements.execute("DELETE FROM sync_metadata.sync_metadata_tombstones WHERE recordName = ?", {name});
            }
            statements.execute("UPDATE sync_metadata.sync_metadata_metadata SET serverRevision = ?1, lastKnownServerRecord = ?2,"
                               " _lastKnownServerRecordAllFields = ?3, hasLastKnownServerRecord = 1,"
                               " confirmedTag = CASE WHEN changeTag = ?4 THEN changeTag ELSE confirmedTag END"
                               " WHERE recordName = ?5",
                               {record.revision, serverCopyDigest(record.sentCopy),
                                record.canonicalColumns.isEmpty() ? SyncRecordCodec::canonicalText(record.sentColumns)
                                                                  : record.canonicalColumns,
                                record.changeTag, name});
        }
    });
}

std::vector<SyncRecordStore::ApplyResult> SyncRecordStoreSQLite::applyRemote(const std::vector<RemoteRecord> &records)
{
    std::vector<ApplyResult> results;
    std::vector<RemovedFile> removedFiles;
    std::vector<PreparedRecord> prepared = prepareAll(records, m_roots);
    const std::vector<size_t> order = writingOrder(records, prepared);
    m_pool.write([&](SQLite::Database &db) {
        results.assign(records.size(), {});
        // A batch changes pages all over the indexes of random ids: copied back after every
        // batch, most of them would be copied again after the next.
        DatabasePool::checkpointPast(db, batchCheckpointPages);
        const BatchPageCache cache(db);
        BatchStatements statements(db);
        // Rows written here are the server's state, not local changes to send back.
        SyncChangeCapture::ApplyingRemote applying(db);
        // One summary pass for the batch's patients instead of two for every visit.
        PatientSummaryUpkeep::deferUntilFinished(db);
        for (const size_t i : order) {
            const RemoteRecord &record = records[i];
            ApplyResult &result = results[i];
            statements.execute("SAVEPOINT sync_apply");
            std::vector<RemovedFile> removed;
            try {
                result = applyOne(statements, applying, record, prepared[i], removed);
                applying.clearRow();
                statements.execute("RELEASE sync_apply");
                removedFiles.insert(removedFiles.end(), removed.begin(), removed.end());
                continue;
            } catch (const Refusal &refusal) {
                result = {ApplyResult::Outcome::refused, refusal.reason};
            } catch (const Deferral &deferral) {
                result = {ApplyResult::Outcome::deferred, deferral.reason};
            } catch (const SQLite::Exception &error) {
                // SQLite's own text for the code names no value. Most often a row it points to has
                // not arrived yet: the engine tries it again as more rows come in.
                result = {ApplyResult::Outcome::deferred,
                          QStringLiteral("database refused the row: %1").arg(QString::fromUtf8(sqlite3_errstr(error.getExtendedErrorCode())))};
            }
            applying.clearRow();
            statements.execute("ROLLBACK TO sync_apply");
            statements.execute("RELEASE sync_apply");
            const QString type = synchronizedTable(record.table) ? record.table : QStringLiteral("(unknown type)");
            const QString id = isRecordId(record.recordId) ? record.recordId : QStringLiteral("(malformed id)");
            if (result.outcome == ApplyResult::Outcome::deferred)
                qCInfo(lcSyncData).noquote() << "Deferred a remote record of" << type << id << result.reason;
            else
                qCWarning(lcSyncData).noquote() << "Refused a remote record of" << type << id << result.reason;
        }
        // Still applying: a patient whose summary changes here is touched in passing, as before.
        // Within a round, the patients stay noted for its end: the next batch would most often
        // change the same ones again.
        if (m_inRemoteRound)
            PatientSummaryUpkeep::keepNoted(db);
        else
            PatientSummaryUpkeep::finish(db);
    });
    removeFiles(m_pool, m_roots, removedFiles);
    return results;
}



void SyncRecordStoreSQLite::beginRemoteRound()
{
    m_inRemoteRound = true;
}

void SyncRecordStoreSQLite::finishRemoteRound()
{
    m_inRemoteRound = false;
    if (!m_pool.read([](SQLite::Database &db) { return PatientSummaryUpkeep::hasNoted(db); }))
        return;
    m_pool.write([](SQLite::Database &db) {
        // The summaries are the server's rows' doing: a patient changed here is touched in passing.
        SyncChangeCapture::ApplyingRemote applying(db);
        PatientSummaryUpkeep::deferUntilFinished(db);
        PatientSummaryUpkeep::finish(db);
    });
}

void SyncRecordStoreSQLite::resend(const std::vector<Resend> &records)
{
    if (records.empty())
        return;
    m_pool.write([&](SQLite::Database &db) {
        BatchStatements statements(db);
        // A record already pending is sent anyway, on the base it has.
        for (const Resend &record : records) {
            const QString name = recordName(record.table, record.recordId);
            std::optional<QString> onTopOf = record.base;
            if (onTopOf && record.baseIfPast && !readSuperseded(statements, name).contains(*onTopOf))
                onTopOf.reset();
            // The revision it held is behind the state sent again, which now descends from `base`.
            if (onTopOf) {
                const Metadata confirmed = readMetadata(statements, name);
                if (!confirmed.pending && confirmed.revision && *confirmed.revision != *onTopOf)
                    supersede(statements, name, {*confirmed.revision});
            }
            const DatabaseValue base = onTopOf ? DatabaseValue(*onTopOf) : DatabaseValue();
            if (statements.execute("UPDATE sync_metadata.sync_metadata_metadata SET serverRevision = IFNULL(?1, serverRevision),"
                                   " changeTag = (SELECT MAX(changeTag) FROM sync_metadata.sync_metadata_metadata) + 1"
                                   " WHERE recordName = ?2 AND changeTag <= confirmedTag",
                                   {base, name}) > 0)
                continue;
            // A confirmed deletion goes again as it was made: the same time, on the server's revision.
            const int tableIndex = synchronizedTableIndex(record.table);
            if (tableIndex < 0)
                continue;
            statements.execute("INSERT INTO sync_metadata.sync_metadata_metadata (recordName, recordPrimaryKey, recordType,"
                               " tableIndex, _isDeleted, userModificationTime, serverRevision, changeTag, confirmedTag)"
                               " SELECT t.recordName, ?3, ?4, ?5, 1, t.deletedAt, IFNULL(?1, t.revision),"
                               " IFNULL((SELECT MAX(changeTag) FROM sync_metadata.sync_metadata_metadata), 0) + 1, 0"
                               " FROM sync_metadata.sync_metadata_tombstones AS t WHERE t.recordName = ?2"
                               " AND NOT EXISTS (SELECT 1 FROM sync_metadata.sync_metadata_metadata AS m WHERE m.recordName = ?2)",
                               {base, name, record.recordId, record.table, qint64(tableIndex)});
        }
    });
}

std::vector<SyncRecordStore::ConfirmedRevision> SyncRecordStoreSQLite::confirmedRevisions(int limit, const QString &after)
{
    return m_pool.read([&](SQLite::Database &db) {
        std::vector<ConfirmedRevision> revisions;
        // Confirmed deletions too: a server that lost one would bring the row back.
        SQLite::Statement query(db, "SELECT recordName, serverRevision FROM sync_metadata.sync_metadata_metadata"
                                    " WHERE recordName > ?1 AND serverRevision IS NOT NULL AND changeTag <= confirmedTag"
                                    " UNION ALL SELECT recordName, revision FROM sync_metadata.sync_metadata_tombstones AS t"
                                    " WHERE recordName > ?1 AND NOT EXISTS (SELECT 1 FROM sync_metadata.sync_metadata_metadata AS m"
                                    " WHERE m.recordName = t.recordName)"
                                    " ORDER BY recordName LIMIT ?2");
        query.bind(1, after.toStdString());
        query.bind(2, limit);
        while (query.executeStep()) {
            const QString name = Sql::text(query.getColumn(0));
            revisions.push_back({name.section(QLatin1Char(':'), 0, 0), name.section(QLatin1Char(':'), 1), Sql::text(query.getColumn(1))});
        }
        return revisions;
    });
}

std::vector<SyncRecordStore::WaitingDocument> SyncRecordStoreSQLite::waitingDocuments()
{
    const QString folder = downloadFolder();
    return m_pool.read([&folder](SQLite::Database &db) {
        std::vector<WaitingDocument> documents;
        SQLite::Statement query(db, "SELECT documentId, document, reason FROM sync_metadata.sync_metadata_waiting ORDER BY rowid");
        SQLite::Statement files(db, "SELECT \"column\", rowid FROM sync_metadata.sync_metadata_waiting_files WHERE documentId = ?");
        while (query.executeStep()) {
            WaitingDocument document{Sql::text(query.getColumn(0)),
                                     QByteArray(static_cast<const char *>(query.getColumn(1).getBlob()), query.getColumn(1).getBytes()),
                                     Sql::text(query.getColumn(2))};
            files.bind(1, document.documentId.toStdString());
            while (files.executeStep()) {
                BlobHandle blob(db, SyncMetadataAttachment::schemaName, QStringLiteral("sync_metadata_waiting_files"),
                                QStringLiteral("bytes"), files.getColumn(1).getInt64(), BlobHandle::Access::read);
                SpoolWriter spool(folder);
                if (!blob.forEachPiece([&spool](QByteArrayView piece, qint64) { return spool.write(piece); }))
                    throw std::system_error(std::make_error_code(std::errc::io_error), "a kept file could not be spooled");
                document.files.push_back({Sql::text(files.getColumn(0)), {}, spool.finish()});
            }
            files.reset();
            documents.push_back(std::move(document));
        }
        return documents;
    });
}

void SyncRecordStoreSQLite::replaceWaitingDocuments(const std::vector<WaitingDocument> &documents)
{
    m_pool.write([&](SQLite::Database &db) {
        db.exec("DELETE FROM sync_metadata.sync_metadata_waiting");
        db.exec("DELETE FROM sync_metadata.sync_metadata_waiting_files");
        SQLite::Statement insert(db, "INSERT OR REPLACE INTO sync_metadata.sync_metadata_waiting (documentId, document, reason)"
                                     " VALUES (?, ?, ?)");
        SQLite::Statement insertBytes(db, "INSERT OR REPLACE INTO sync_metadata.sync_metadata_waiting_files"
                                          " (documentId, \"column\", bytes) VALUES (?, ?, ?)");
        SQLite::Statement insertRoom(db, "INSERT OR REPLACE INTO sync_metadata.sync_metadata_waiting_files"
                                         " (documentId, \"column\", bytes) VALUES (?, ?, zeroblob(?))");
        for (const WaitingDocument &document : documents) {
            Sql::bindAll(insert, {document.documentId, document.document, document.reason});
            insert.exec();
            insert.reset();
            for (const RemoteRecord::Payload &file : document.files) {
                SQLite::Statement &row = file.file ? insertRoom : insertBytes;
                Sql::bindAll(row, {document.documentId, file.column,
                                   file.file ? DatabaseValue(file.file->size()) : DatabaseValue(file.bytes)});
                row.exec();
                row.reset();
                if (!file.file)
                    continue;
                // The spooled file goes in a piece at a time.
                QFile spooled(file.file->path());
                BlobHandle blob(db, SyncMetadataAttachment::schemaName, QStringLiteral("sync_metadata_waiting_files"),
                                QStringLiteral("bytes"), db.getLastInsertRowid(), BlobHandle::Access::write);
                if (!spooled.open(QIODevice::ReadOnly) || !blob.fillFrom(spooled))
                    throw std::system_error(std::make_error_code(std::errc::io_error), "a waiting file could not be kept");
            }
        }
    });
}

std::optional<QString> SyncRecordStoreSQLite::engineValue(const QString &key)
{
    return m_pool.read([&](SQLite::Database &db) {
        SQLite::Statement query(db, "SELECT value FROM sync_metadata.sync_metadata_engine WHERE key = ?");
        query.bind(1, key.toStdString());
        return query.executeStep() ? std::optional(Sql::text(query.getColumn(0))) : std::nullopt;
    });
}

void SyncRecordStoreSQLite::setEngineValue(const QString &key, const QString &value)
{
    m_pool.write([&](SQLite::Database &db) {
        SQLite::Statement upsert(db, "INSERT OR REPLACE INTO sync_metadata.sync_metadata_engine (key, value) VALUES (?, ?)");
        Sql::bindAll(upsert, {key, value});
        upsert.exec();
    });
}

qint64 SyncRecordStoreSQLite::enqueueAllRows()
{
    return m_pool.write([](SQLite::Database &db) { return SyncChangeCapture::enqueueAllRows(db); });
}

bool SyncRecordStoreSQLite::recordsForgotten()
{
    return m_pool.read([](SQLite::Database &db) { return SyncChangeCapture::recordsForgotten(db); });
}

qint64 SyncRecordStoreSQLite::queueRowsTheServerLacks()
{
    return m_pool.write([](SQLite::Database &db) { return SyncChangeCapture::queueRowsTheServerLacks(db); });
}

qint64 SyncRecordStoreSQLite::unconfirmedChangeCount()
{
    return m_pool.read([](SQLite::Database &db) {
        return Sql::fetchInteger(db, "SELECT count(*) FROM sync_metadata.sync_metadata_metadata WHERE changeTag > confirmedTag");
    });
}

} // namespace mivra
