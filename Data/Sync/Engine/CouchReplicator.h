#pragma once

#include "Sync/Engine/SyncDocument.h"
#include "Sync/Engine/SyncError.h"
#include "Sync/SyncRecordStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace mivra {

class CouchClient;
class ReplicatedPreferences;

// One round of replication between the local record store and the practice's database, in
// blocking calls for the engine's worker thread: the database and the practice's data key, the
// send of every pending change, the fetch of every change since the last checkpoint. Refused
// records are logged by id and reason and the rest goes on; they end the round with
// SyncError::partialFailure. A record that cannot apply yet (a row it points to has not come) is
// kept, across rounds and runs, and tried again until it does. A server that went back in time
// (restored from a copy, or our checkpoint lost) is found by our checkpoint's revision: what it
// lacks of the records this device holds confirmed is sent again, and an older state it serves is
// never applied over a newer one. The database itself is known by an identity of ours, a local
// document (never replicated, so a database restored by replication has none) written when the
// database is made: checked at the start and end of every round, since a database deleted and
// made again takes a checkpoint with any revision.
class CouchReplicator
{
public:
    // The practice's database on the server is not the one this device last synced with. Thrown
    // once the replicator has made ready to send what it lacks and read it from the start: the
    // data key is published again and the round repeated.
    class DatabaseReplaced : public SyncError
    {
    public:
        DatabaseReplaced()
            : SyncError(SyncError::Code::serverError)
        {
        }
    };

    struct Context {
        CouchClient &client;
        SyncRecordStore &store;
        QByteArray syncKey;
        QStringList tables;       // the synchronised tables, parents first
        QString checkpointId;     // "_local/<this device's replication id>"
        ReplicatedPreferences *preferences = nullptr;
        int batchSize = 500;
        qint64 batchBytes = 16 * 1024 * 1024; // file bytes per batch sent before it is recorded
    };

    explicit CouchReplicator(Context context);

    // Byte columns that go beside their documents, by document id (see SyncDocument::Encoded).
    using ApartByDocument = QHash<QString, std::vector<SyncDocument::ApartBytes>>;

    // Seals a file payload that was stored unsealed, under the practice's data key; nothing when
    // no key is at hand (the payload is then not sent). Called on the replicator's thread.
    using PayloadSealer = std::function<std::optional<QByteArray>(const QByteArray &plain)>;
    void setPayloadSealer(PayloadSealer seal) { m_sealPayload = std::move(seal); }
    // The practice's sync key, typed on this device after the replicator was made.
    void setSyncKey(const QByteArray &syncKey) { m_context.syncKey = syncKey; }

    // Creates the database when it does not exist. Throws SyncError.
    void prepareDatabase();
    // Whether the server holds the practice's database. Throws SyncError.
    bool databaseExists();
    // The identity of the practice's database on the server (written now when it has none).
    QString databaseIdentity();
    // The server's identity of the database as it stands; nothing when it has none. Throws SyncError.
    std::optional<QString> readIdentity() { return readIdentity(m_context.client); }
    // The same through `client`, for a reader that holds no replicator of its own.
    static std::optional<QString> readIdentity(CouchClient &client);

    // The practice's data key: ours is published (wrapped under the sync key) when the server has
    // none; otherwise the server's is returned (it differs from ours on a joining device). Throws
    // SyncError::keyMismatch when the server's does not open under our sync key.
    QByteArray exchangeDataKey(const QByteArray &localDataKey);

    // Sends every pending change; returns how many records the server now holds from us.
    int sendAll();
    // Whether a pending change waits that sendAll() would send: not only ones the server refused
    // before, as they stand.
    bool hasChangesToSend();
    // Records the server refused before go again with the next send.
    void forgetRefusals();
    // Fetches and applies every change since the checkpoint; returns how many records were applied.
    int fetchAll();

    // The server's current end of its changes feed, for a live feed to start from.
    QString currentSequence();
    // Waits (longpoll) for changes after `since`; returns the new sequence, which equals `since`
    // when nothing changed before the server's or our time-out. A server that opens its answer
    // once it waits, before any change (CouchDB does), has `waiting` called then, once, while the
    // wait stays open: what it reads comes after the wait began, on whatever database the wait
    // follows. When `waiting` answers false the wait is given up: nothing is returned.
    std::optional<QString> waitForChanges(const QString &since, std::chrono::milliseconds wait,
                                          const std::function<bool()> &waiting = {});

    static inline const QString dataKeyDocumentId = QStringLiteral("mivra:datakey");
    static inline const QString preferencesDocumentId = QStringLiteral("mivra:preferences");
    static inline const QString identityDocumentId = QStringLiteral("_local/mivra-database");

private:
    // Compares the server's database identity with the one this device last synced with. A first
    // one is kept; another one (the database replaced) sets the checkpoint aside, publishes the
    // shared preferences and throws DatabaseReplaced.
    void checkDatabase();
    // Reads our checkpoint: its sequence, and whether the server still holds the one we last wrote.
    QJsonValue readCheckpoint();
    void resendWhatTheServerLost();
    // Brings the shared preferences and the server's copy together: merges every leaf of the
    // server's document into ours, then writes the merged copy over the winner and deletes the
    // losing leaves. With `onlyWhenNeeded`, writes only when ours had more or leaves were left.
    void syncPreferences(bool onlyWhenNeeded);
    // Every leaf of a singleton document, opened where it opens under the sync key, the server's
    // winner first; nothing when there is none.
    struct SingletonLeaf {
        QString revision;
        std::optional<QByteArray> content; // nothing: it does not open under the sync key
    };
    std::vector<SingletonLeaf> readSingleton(const QString &id);
    void deleteLeaves(const QString &id, const std::vector<QString> &revisions);
    void flushSend(QList<QJsonObject> &documents, std::vector<SyncRecordStore::Sent> &sent,
                   QList<SyncRecordFailure> &failures, const ApartByDocument &apart);
    // Sends a document with files as one multipart/related PUT, each file streamed from its row.
    // Nothing when the server took it; the server's reason when it refused it; empty when the row
    // changed since the document was made (it stays pending, and its new state goes later).
    std::optional<QString> putWithFiles(const QJsonObject &document, const SyncRecordStore::Sent &entry,
                                        const std::vector<SyncDocument::ApartBytes> &apart);
    // The byte columns of `record` that came beside its document, opened into its columns as if
    // they had come inside. False, told, when one does not open.
    bool openApartBytes(SyncRecordStore::RemoteRecord &record, QList<SyncRecordFailure> &failures);
    // A document whose files the server already holds in the revision it replaces goes without
    // them, each standing as a stub of the server's own copy (its `revpos` and digest), so an edit
    // of a row never uploads its unchanged file again. `upload` when the files must go (they
    // changed, or the server lacks them: it answers so); the server's reason when it refused it.
    struct StubbedPut {
        bool upload = false;
        std::optional<QString> refusal;
    };
    StubbedPut putWithStubs(const QJsonObject &document, const SyncRecordStore::Sent &entry);
    // Sends `documents` (none with files that follow) in _bulk_docs. One too large for the server
    // fails a whole request (413): it is refused alone ("tooLarge") and the others go still.
    void postTogether(QJsonArray documents, const QList<QJsonObject> &ours, QSet<QString> &refused,
                      QList<SyncRecordFailure> &failures);
    // A document the server refused as too large, in this very revision, is not uploaded again at
    // full cost: it is told again without being sent until the row changes or a day has passed.
    struct RefusedUpload {
        QString revision;
        qint64 changeTag = 0;
        QString reason;
        QDateTime at;
    };
    void loadRefusedUploads();
    void saveRefusedUploads();
    void rememberRefusedUpload(const QString &id, const QString &revision, qint64 changeTag, const QString &reason);
    std::optional<QString> refusedBefore(const QString &id, const QString &revision);
    // One page of the changes feed: each document's leaf revisions, in the feed's order, and the
    // documents that came whole with it.
    struct RemoteChanges {
        QHash<QString, QStringList> leaves;
        QStringList order;
        QHash<QString, QJsonObject> included;
    };
    // The records to apply from `changes`: the missing branches fetched, each document opened and
    // checked, the losing branches of conflicts closed on the server.
    std::vector<SyncRecordStore::RemoteRecord> openChanges(const RemoteChanges &changes, QList<SyncRecordFailure> &failures);
    void refuseUnsealedState(const QString &id, const QList<QJsonObject> &leaves, QList<SyncRecordFailure> &failures,
                             std::vector<SyncRecordStore::Resend> &resend);
    struct Applied {
        int count = 0;
        QList<SyncRecordFailure> refused;
    };
    Applied applyRecords(std::vector<SyncRecordStore::RemoteRecord> records);
    // Brings in the files of `record` that came as stubs, each alone and streamed to a spooled
    // file, checked against the digest and size its sealed body names. False when one does not
    // come or does not match: that is told, and the document asked for again in the next round.
    bool bringFiles(SyncRecordStore::RemoteRecord &record, QList<SyncRecordFailure> &failures);
    // One file of a document's revision; nothing, with the reason in `failure`, when the server
    // does not give it or gives other bytes. Throws SyncError for the transport, the account or a
    // server in trouble, std::system_error when the file cannot be written here.
    std::optional<SyncRecordStore::RemoteRecord::Payload> downloadFile(const QString &id, const QString &revision,
                                                                       const QString &column, qint64 expectedSize,
                                                                       const QByteArray &expectedDigest, QString &failure);
    void loadWaiting();
    void keepWaiting(QList<SyncRecordFailure> &failures);
    void saveCheckpoint(const QJsonValue &sequence);

    Context m_context;
    QString m_downloadFolder; // the store's, where files are spooled on their way into rows
    PayloadSealer m_sealPayload;
    QHash<QString, QString> m_sentRevisions; // the revision of each document we last sent
    QString m_checkpointRevision;
    QJsonValue m_checkpointSequence;
    // The server's checkpoint revision against which what it lacks was last checked in this run.
    std::optional<QString> m_lossCheckedAgainst;
    // Deferred by the store, tried again as more rows arrive; kept in the store between rounds.
    std::vector<SyncRecordStore::RemoteRecord> m_deferred;
    QHash<QString, QString> m_deferredReasons;
    QSet<QString> m_deferredFromStore; // read back from the store: maybe no longer the server's newest
    QSet<QString> m_unavailable;       // documents the server could not give: asked for again
    bool m_hadWaiting = false;         // the store held waiting documents at the start of the round
    QHash<QString, RefusedUpload> m_refusedUploads;
    bool m_refusedUploadsLoaded = false;
};

} // namespace mivra
