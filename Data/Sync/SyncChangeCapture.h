#pragma once

#include "Domain/Clock.h"

#include <QString>

namespace SQLite {
class Database;
}

namespace mivra {

// Change capture for sync: triggers on the twelve synchronised tables record every insert, update
// and delete, whatever wrote it (repositories, the batch writer, raw SQL of migrations and
// repairs), in the metadata table of the attached sync metadata database: one row per record with
// its name ("<table>:<id>"), primary key, type, deleted flag, local modification time (ms since
// 1970), a change tag and the tag the server confirmed, and the last server copy known.
//
// SQLite lets only TEMP triggers write into another database, so the triggers live on the
// connection: install() runs on every connection while sync is on, and again after migrations
// (which may create or rebuild the tables).
namespace SyncChangeCapture {

// "sync_metadata_metadata": the metadata table, in the attached metadata schema.
QString metadataTable();
// "\"sync_metadata\".\"sync_metadata_metadata\"".
QString qualifiedMetadataTable();
// The records received that wait to apply: "\"sync_metadata\".\"sync_metadata_waiting\"".
QString qualifiedWaitingTable();

// Creates the metadata table when missing and the capture triggers of the synchronised tables that
// exist; does nothing when the metadata schema is not attached. `clock` stamps the local
// modification times. When it creates the metadata table, the rows already there are enqueued
// (sync turned on over existing data). Idempotent. Throws SQLite::Exception.
void install(SQLite::Database &db, Clock clock = {});

// With the main database in WAL mode a commit is atomic per file only: a crash can keep a row's
// change and lose its record in the metadata file, and the change would never be sent. So every
// local change is also noted in a journal in the main file ("sync_capture_journal"), which commits
// with the row; an entry goes once the server confirmed the change. Run once at start-up, after
// install() and before any sync, this queues again every journaled change whose record is missing
// or older, as the row's current state. Returns the number queued. Throws SQLite::Exception.
qint64 recoverLostChanges(SQLite::Database &db);

// Marks every row of the synchronised tables as changed, parents' tables first; on a connection
// where install() ran. Returns the number of rows. Throws SQLite::Exception.
qint64 enqueueAllRows(SQLite::Database &db);

// Sync turned on again over the metadata of an earlier synced run. Nothing was captured while sync
// was off, so the next install() sends every row again, and sends as deleted every record the
// metadata knows whose row is gone: a deletion made while off must reach the others like an edit.
// The metadata's revisions and tombstones stay, so what is sent descends from what the server
// holds. `metadata` is the metadata database opened on its own, before the application opens it.
// Throws SQLite::Exception.
void requestFullResend(SQLite::Database &metadata);

// Records of a table the metadata knows as present whose row is gone, marked as deletions to send.
// On a connection where install() ran. Returns the number marked. Throws SQLite::Exception.
qint64 enqueueMissingRowsAsDeleted(SQLite::Database &db);

// The main database file and the metadata file carry a stamp each that every write of a record
// moves on in both. At the first install() on a connection a main file behind its metadata (an
// older copy of it restored alone, say from the automatic backups) makes the metadata forget its
// records: rows deleted since, as the server confirmed, go again; the journal's changes the server
// never confirmed are queued again; and recordsForgotten() holds until
// queueRowsTheServerLacks() runs after a full read of the server's changes.
bool recordsForgotten(SQLite::Database &db);
// The same, asked of the metadata file opened on its own.
bool recordsForgottenInMetadataFile(SQLite::Database &metadata);

// The rows that neither a record, a tombstone nor a document waiting to apply names, marked as
// changes to send: the server did not give them in a full read, so it lacks them. Ends
// recordsForgotten(). Returns the number marked. Throws SQLite::Exception.
qint64 queueRowsTheServerLacks(SQLite::Database &db);

struct ApplyState;

// While one lives, on this connection, writes of synchronised rows are taken as the server's
// state: the records they touch in passing are marked confirmed (a delete forgets its record)
// unless a local change is pending on them, and the row named by setRow() is not recorded at
// all: the caller records it. Every other write, on this connection or another, is captured as
// usual. Applying remote records uses it, within one write transaction.
class ApplyingRemote
{
public:
    explicit ApplyingRemote(SQLite::Database &db);
    ~ApplyingRemote();
    ApplyingRemote(const ApplyingRemote &) = delete;
    ApplyingRemote &operator=(const ApplyingRemote &) = delete;

    void setRow(int tableIndex, const QString &recordId);
    void clearRow();

    // While one lives, writes are this computer's own changes again, captured to be sent (text
    // that an applied record replaces, kept in a row of its own); applying resumes after it.
    class LocalWrite
    {
    public:
        explicit LocalWrite(ApplyingRemote &applying);
        ~LocalWrite();
        LocalWrite(const LocalWrite &) = delete;
        LocalWrite &operator=(const LocalWrite &) = delete;

    private:
        ApplyingRemote &m_applying;
        bool m_wasApplying = false;
    };

private:
    ApplyState *m_state = nullptr;
};

} // namespace SyncChangeCapture
} // namespace mivra
