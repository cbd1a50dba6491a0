#pragma once

#include "Sync/SpooledFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

#include <memory>
#include <optional>
#include <vector>

namespace mivra {

// What the sync engine sees of the local database: rows as records, one per row of the twelve
// synchronised tables. The engine owns the network, the sealing and the documents; this side owns
// the rows, the SQL, the change capture and the files. Every call may block and may be made from
// any thread; each write runs in one transaction of the shared writer.
//
// Record content. `columns` is the canonical JSON of one row: an object with exactly one member per
// column of its table, keyed by the column name, valued by the column's kind:
//   text, date          -> string (dates in the stored form "yyyy-MM-dd HH:mm:ss.SSS", UTC)
//   integer             -> number (a whole number within +-2^53) or, beyond that, a decimal string
//   floating-point      -> number; NaN, Infinity and -Infinity as the strings "NaN", "Infinity",
//                          "-Infinity"; -0.0 as the number -0
//   boolean             -> true / false
//   bytes               -> base64 string
//   file payload        -> {"sha256": lower-case hex, "size": bytes} (the bytes travel apart)
//   absent (NULL)       -> null
// The file payload columns are the three "icloudFilePayload" columns; their bytes are the stored
// file exactly as it lies on disk (sealed with the data key), read with readPayload() or, a piece at a
// time, with readPayloads().
// Where a batch of pending changes ends (see SyncRecordStore::pendingChanges()).
struct SyncRecordCursor {
    int tableIndex = -1;
    qint64 changeTag = 0;
};

class SyncRecordStore
{
public:
    virtual ~SyncRecordStore() = default;

    // One file payload column that holds bytes.
    struct PayloadReference {
        QString column;
        QByteArray sha256; // lower-case hex, as in `columns`
        qint64 size = 0;
    };

    // One record whose local state the server has not confirmed.
    struct LocalChange {
        QString table;    // the table name, which is the record type
        QString recordId; // the row's `id` text
        bool deleted = false;
        QJsonObject columns; // empty when deleted
        std::vector<PayloadReference> payloads;
        QDateTime localModifiedAt;          // UTC, millisecond precision
        std::optional<QString> serverRevision; // the last revision the server is known to hold
        qint64 changeTag = 0;               // hand back to markSent()
    };

    // Where the next batch of pendingChanges() starts; default: the beginning.
    using Cursor = SyncRecordCursor;

    struct PendingBatch {
        std::vector<LocalChange> changes;
        Cursor next; // pass to the next call; an empty `changes` means the end
    };

    // Up to `limit` unconfirmed changes after `after`, parents' tables first (the order of the
    // synchronised tables), then in the order they were made.
    virtual PendingBatch pendingChanges(int limit, const Cursor &after = {}) = 0;

    // The bytes of a file payload column of one row; nothing when the row or its bytes are gone.
    virtual std::optional<QByteArray> readPayload(const QString &table, const QString &recordId,
                                                  const QString &column) = 0;

    // The bytes of file payload columns of one row, read a piece at a time from one state of the
    // row that holds while the reader is used, so a file of any size is never held whole.
    class PayloadReader
    {
    public:
        virtual ~PayloadReader() = default;
        // The size of the `index`th column asked for.
        virtual qint64 size(int index) const = 0;
        // Up to `count` bytes of that column from `offset`. Throws when they cannot be read.
        virtual QByteArray read(int index, qint64 offset, qint64 count) = 0;
    };
    // Runs `use` with a reader of `columns` of one row and returns true; false, without running it,
    // when the row, a column's bytes or a column of that name is gone.
    virtual bool readPayloads(const QString &table, const QString &recordId, const QStringList &columns,
                              const std::function<void(PayloadReader &)> &use) = 0;
    // Whether the row already holds, in its file payload column `column`, the bytes that hash to
    // `sha256` (lower-case hex) and number `size`: such a file need not come again. Read a piece
    // at a time.
    virtual bool holdsPayload(const QString &table, const QString &recordId, const QString &column, const QByteArray &sha256,
                              qint64 size) = 0;

    // A folder of this database's own for the files on their way into its rows; nothing else lies
    // there.
    virtual QString downloadFolder() = 0;

    // Replaces the bytes of a file payload column of one row, as a local change, when it still
    // holds `expected`; the row's pending change after it (hand its tag to markSent()). Nothing
    // when the row changed meanwhile (nothing is written).
    struct ReplacedPayload {
        qint64 changeTag = 0;
        QDateTime localModifiedAt;
    };
    virtual std::optional<ReplacedPayload> replacePayload(const QString &table, const QString &recordId,
                                                          const QString &column, const QByteArray &expected,
                                                          const QByteArray &replacement) = 0;

    // The server accepted `change` as `revision`. `sentCopy` is the document as sent (the server's
    // copy, whose digest is kept for the confirmation count) and `sentColumns` the columns it sealed. The record is
    // confirmed unless it changed again since it was read (its changeTag moved on): then it stays
    // pending, now based on `revision`. A confirmed deletion leaves a tombstone: the revision and
    // modification time it was deleted at, kept for good. `base`, the server's revision the change
    // was sent on top of, is from then on a state the record has moved past.
    struct Sent {
        QString table;
        QString recordId;
        qint64 changeTag = 0;
        QString revision;
        QByteArray sentCopy;
        QJsonObject sentColumns;
        bool deleted = false;
        std::optional<QString> base = std::nullopt;
        // SyncRecordCodec::canonicalText(sentColumns) when the sender made it already; empty: made here.
        QByteArray canonicalColumns = QByteArray();
    };
    virtual void markSent(const std::vector<Sent> &sent) = 0;

    // One record as the server holds it, unsealed by the engine.
    struct RemoteRecord {
        QString table;
        QString recordId;
        QString revision;
        bool deleted = false;
        QDateTime localModifiedAt; // the modification time the sending device stamped
        QJsonObject columns;       // empty when deleted
        struct Payload {
            QString column;
            QByteArray bytes; // must hash to the "sha256" of that column in `columns`
            // A payload brought in apart lies in this file instead, never held whole: its bytes
            // go to the row a piece at a time; the file's digest and size must be the column's
            // "sha256" and "size".
            std::shared_ptr<const SpooledFile> file = {};
            // The row already holds these very bytes (see holdsPayload()), as when a join was cut
            // short after the file came: they stay as they are, checked again as the row is written.
            bool held = false;
        };
        std::vector<Payload> payloads;
        QByteArray serverCopy; // the document as received: kept while the record waits, its digest for the confirmation count
        // The revision id is bound to the sealed body, so its generation tells its place in the
        // record's history; earlier documents were ordered by their modification time alone.
        bool revisionSealed = false;
        QString base; // the revision this one replaces, as its sealed body names it; empty: none or not sealed
    };

    struct ApplyResult {
        enum class Outcome {
            applied,   // the row now holds the remote state (or already did)
            keptLocal, // a newer local change wins; it stays pending, now based on the remote revision
            refused,   // the record is malformed or unsafe; nothing of it was written
            deferred,  // the database refused it as things stand (a row it points to is missing):
                       // nothing was written; it may apply once other records are in
            older,     // older than the state the server confirmed for this row: nothing was written
        };
        Outcome outcome = Outcome::applied;
        QString reason; // for refused: a short reason without any record content
    };

    // Applies each record in its own savepoint of one transaction, so a refused record refuses only
    // itself. The conflict rule against an unconfirmed local change: the newer modification time
    // wins, a tie goes to the greater revision; a delete against an edit follows the same rule. The
    // revision a local change was made on top of never replaces it. Every row keeps the revisions
    // its state has moved past: the ones it replaced, the sealed base of each revision it took and
    // branches that lost to it. Such a revision never applies again, whatever time it carries: a
    // state that descends from another always wins over it. Against a confirmed row, any other
    // record applies only when it is newer: a later generation of a sealed revision, or a win by
    // the conflict rule (clocks decide only between branches beside each other). One that is not,
    // and holds another state, is `older` (a server that went back in time); one that holds the
    // same state only moves the row to its revision. A deleted row's confirmed state is its
    // tombstone, so a server restored to before the deletion does not bring it back. Writing a
    // remote row is never captured as a local change. One result per record, in order.
    virtual std::vector<ApplyResult> applyRemote(const std::vector<RemoteRecord> &records) = 0;

    // A round of several applyRemote() calls (a computer joining the practice takes in every record
    // in one): what each call would derive again from many rows at its end (the patients' visit
    // summaries) is derived once, for every row the round touched, by finishRemoteRound(). Until
    // then each call's rows are in, but a summary they change may lag. finishRemoteRound() also
    // derives what a round cut short before it (the process ended) left noted; it may be called
    // without beginRemoteRound().
    virtual void beginRemoteRound() = 0;
    virtual void finishRemoteRound() = 0;

    // Queues confirmed records to be sent again, their row's current state on top of `base` (the
    // server's revision of it; nothing: the revision last confirmed). For a server that lost them
    // or holds an older state. A deleted record goes again as the deletion of its tombstone. With
    // `baseIfPast`, `base` is taken only when it is a revision the row has moved past; otherwise the
    // state goes on the revision last confirmed, a branch beside the server's.
    struct Resend {
        QString table;
        QString recordId;
        std::optional<QString> base;
        bool baseIfPast = false;
    };
    virtual void resend(const std::vector<Resend> &records) = 0;

    // The revision the server confirmed of each record, deletions included, a page at a time in
    // record name order after `after` (empty: from the start); for asking the server whether it
    // still holds them.
    struct ConfirmedRevision {
        QString table;
        QString recordId;
        QString revision;
    };
    virtual std::vector<ConfirmedRevision> confirmedRevisions(int limit, const QString &after) = 0;

    // Server documents that could not apply yet (deferred), kept across rounds and runs until they
    // do, with the reason; `document` is the sealed document as received, its files standing in it
    // as stubs (earlier versions kept them inline). The files are kept beside it as they are, never
    // as text: handed over as bytes or spooled files, they come back as spooled files in
    // downloadFolder(), each copied a piece at a time.
    struct WaitingDocument {
        QString documentId;
        QByteArray document;
        QString reason;
        std::vector<RemoteRecord::Payload> files = {};
    };
    virtual std::vector<WaitingDocument> waitingDocuments() = 0;
    virtual void replaceWaitingDocuments(const std::vector<WaitingDocument> &documents) = 0;

    // A few values the engine keeps between runs (the checkpoint it last wrote, say); nothing when unset.
    virtual std::optional<QString> engineValue(const QString &key) = 0;
    virtual void setEngineValue(const QString &key, const QString &value) = 0;

    // Marks every row of the twelve tables as changed: a full re-upload. (Turning sync on over a
    // practice that already holds data enqueues its rows by itself, once.)
    virtual qint64 enqueueAllRows() = 0;

    // Whether the records were forgotten because the database file is older than they are (restored
    // alone from a copy): the server's changes are then read from the start, and whatever of this
    // file the server lacks is known only once such a read ends.
    virtual bool recordsForgotten() = 0;
    // After a read of every change the server holds: the rows it did not give (no record, tombstone
    // or document waiting names them) are queued to be sent, and recordsForgotten() ends. Returns
    // the number queued.
    virtual qint64 queueRowsTheServerLacks() = 0;

    // The number of records whose local state the server is not known to hold.
    virtual qint64 unconfirmedChangeCount() = 0;
};

} // namespace mivra
