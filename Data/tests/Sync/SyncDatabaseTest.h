/*
 * Gives the sync tests a database whose changes are captured, and stands in for the server on both
 * sides of the exchange. SetUp creates a migrated file in a temporary folder and hands it to
 * open(), which builds the record store over that provider's pool. Rows written through pool() or
 * exec() come back from pending() as captured changes, and confirmAll() returns those to the store
 * as accepted. In the other direction, remote() and remoteDelete() build the records that tests
 * pass to applyRemote(). A test that reopens the database goes through open() again, so that store
 * and provider stay a pair.
 */
#pragma once

#include "ManualClock.h"
#include "TestSupport/MigratedDatabase.h"
#include "TestSupport/SqliteMemory.h"

#include "Database/AppDatabaseProvider.h"
#include "Database/DatabasePool.h"
#include "Database/Sql.h"
#include "Sync/SyncRecordCodec.h"
#include "Sync/SyncRecordStoreSQLite.h"
#include "Tables/SynchronizedTables.h"
#include "TestSupport/SynchronizedRowFixtures.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace mivra::test {

// A migrated database opened with sync on (metadata attached, changes captured), its record store
// and a clock that stamps the captured changes.
class SyncDatabaseTest : public ::testing::Test
{
protected:
    // Declared first so that it is destroyed last: the store goes before the provider whose pool
    // it uses, and both before the folder that holds their files.
    QTemporaryDir folder;
    ManualClock clock{QDateTime(QDate(2026, 9, 1), QTime(9, 0), Qt::UTC)};
    std::shared_ptr<AppDatabaseProvider> provider;
    std::unique_ptr<SyncRecordStoreSQLite> store;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        open(openMigratedDatabaseFile(path(), clock.clock(), true));
    }

    QString path() const { return folder.filePath(QStringLiteral("mivra.sqlite")); }

    void open(std::shared_ptr<AppDatabaseProvider> opened)
    {
        // The old store was built on the old provider's pool, so it has to go before the
        // assignment below can release that pool.
        store.reset();
        provider = std::move(opened);
        store = std::make_unique<SyncRecordStoreSQLite>(
            provider->dbPool(), SyncRecordStoreSQLite::FileRoots{folder.filePath(QStringLiteral("attachments")),
                                                                 folder.filePath(QStringLiteral("invoices"))});
    }

    DatabasePool &pool() { return provider->dbPool(); }

    void exec(const QString &sql, const Sql::Arguments &arguments = {})
    {
        pool().write([&](SQLite::Database &db) { Sql::execute(db, sql, arguments); });
    }

    // Reads in pages of 5 until a page comes back empty, so the twelve fixture rows take pages of
    // 5, 5 and 2 and then an empty one. Reading confirms nothing: a second call returns the same
    // changes.
    std::vector<SyncRecordStore::LocalChange> pending()
    {
        std::vector<SyncRecordStore::LocalChange> all;
        SyncRecordStore::Cursor cursor;
        for (;;) {
            auto batch = store->pendingChanges(5, cursor);
            if (batch.changes.empty())
                return all;
            // Without this step the loop would read the first page again without end, since the
            // changes stay pending.
            cursor = batch.next;
            for (auto &change : batch.changes)
                all.push_back(std::move(change));
        }
    }

    std::optional<SyncRecordStore::LocalChange> pendingOf(const SynchronizedTable &table, const QString &id)
    {
        for (auto &change : pending()) {
            if (change.table == table.tableName() && change.recordId == id)
                return change;
        }
        return std::nullopt;
    }

    // The server takes every pending change as revision `revision`.
    void confirmAll(const QString &revision = QStringLiteral("1-aaa"))
    {
        // The tag goes back as it was read, which lets the store tell the state that was sent from
        // an edit made since. A deletion is confirmed the same way, with its flag set.
        std::vector<SyncRecordStore::Sent> sent;
        for (const auto &change : pending())
            sent.push_back({change.table, change.recordId, change.changeTag, revision, "sealed copy", change.columns, change.deleted});
        store->markSent(sent);
    }

    std::optional<SynchronizedRow> row(const SynchronizedTable &table, const QString &id)
    {
        return pool().read([&](SQLite::Database &db) { return readRow(db, table, id); });
    }

    // The condition is pasted into the SQL as it stands, not bound; the default "1" is true for
    // any row and so counts the whole table.
    qint64 metadataRows(const QString &where = QStringLiteral("1"))
    {
        return pool().read([&](SQLite::Database &db) {
            return Sql::fetchInteger(db, QStringLiteral("SELECT count(*) FROM sync_metadata.sync_metadata_metadata WHERE %1")
                                             .arg(where).toStdString());
        });
    }
};

// A record as the engine hands it over after unsealing: the row's JSON and its payload bytes.
inline SyncRecordStore::RemoteRecord remote(const SynchronizedRow &row, const QString &revision, const QDateTime &modifiedAt)
{
    SyncRecordStore::RemoteRecord record;
    record.table = row.table->tableName();
    // The id is the first column of a synchronized row; std::get throws if that value is not text.
    record.recordId = std::get<QString>(row.values.front());
    record.revision = revision;
    record.localModifiedAt = modifiedAt;
    record.columns = SyncRecordCodec::toJson(row);
    record.serverCopy = "server copy " + revision.toUtf8();
    // The JSON holds just the digest and size of a file column, so its bytes are added here. A
    // null file adds no payload, while an empty one still does.
    for (int i = 0; i < row.table->columnCount(); ++i) {
        const auto &column = row.table->columns()[size_t(i)];
        if (column.filePayload && std::holds_alternative<QByteArray>(row.values[size_t(i)]))
            record.payloads.push_back({column.name, std::get<QByteArray>(row.values[size_t(i)])});
    }
    return record;
}

inline SyncRecordStore::RemoteRecord remoteDelete(const SynchronizedTable &table, const QString &id, const QString &revision,
                                           const QDateTime &modifiedAt)
{
    SyncRecordStore::RemoteRecord record;
    record.table = table.tableName();
    record.recordId = id;
    record.revision = revision;
    record.localModifiedAt = modifiedAt;
    // A deletion carries no columns or payloads: table, id, revision and time are enough to weigh
    // it against the local row.
    record.deleted = true;
    return record;
}


} // namespace mivra::test
