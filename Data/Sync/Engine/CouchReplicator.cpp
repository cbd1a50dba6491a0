#include "Sync/Engine/CouchReplicator.h"

#include "Crypto/AttachmentCrypto.h"
#include "Sync/Engine/CouchClient.h"
#include "Sync/Engine/HttpConnection.h"
#include "Sync/Engine/MultipartRelatedBody.h"
#include "Sync/Engine/ReplicatedPreferences.h"
#include "Sync/Engine/SyncDocument.h"
#include "Sync/Engine/SyncKeys.h"
#include "Sync/SyncLog.h"
#include "Sync/SyncConflictRule.h"
#include "Sync/SyncRecordCodec.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>

namespace mivra {

namespace {

// The engine value that holds the revision of the checkpoint we last wrote on the server.
const QString checkpointKey = QStringLiteral("checkpointRevision");
// The engine value that holds the documents the server refused as they stood, by revision.
const QString refusedUploadsKey = QStringLiteral("refusedUploads");

// Why the server refused a document, as a short word for the log and the status: "tooLarge" for
// a body or a file above its limits (413), else its own code ("forbidden", "bad_request").
QString refusalReason(const CouchClient::Response &response)
{
    if (response.status == 413)
        return QStringLiteral("tooLarge");
    QString reason = response.json().object().value(QStringLiteral("error")).toString().left(40);
    reason.removeIf([](QChar c) { return !c.isLetterOrNumber() && c != QLatin1Char('_'); });
    return reason.isEmpty() ? QString::number(response.status) : reason;
}
// Stands in the checkpoint's place once the database was replaced: no revision equals it, so the
// next round reads the new database from its start.
const QString replacedCheckpoint = QStringLiteral("replaced");
// The engine value that holds the identity of the database this device last synced with.
const QString identityKey = QStringLiteral("databaseIdentity");

QString sequenceText(const QJsonValue &sequence)
{
    if (sequence.isString())
        return sequence.toString();
    // A number no integer holds is passed back as it came, never cast.
    if (const std::optional<qint64> number = SyncRecordCodec::wholeNumber(sequence))
        return QString::number(*number);
    if (sequence.isDouble())
        return QString::number(sequence.toDouble(), 'g', 17);
    return QStringLiteral("0");
}

QJsonObject sealedSingleton(const QByteArray &syncKey, const QString &id, const QByteArray &plaintext)
{
    return QJsonObject{{QStringLiteral("_id"), id},
                       {QStringLiteral("sealed"), QString::fromLatin1(SyncKeys::seal(syncKey, id.toUtf8(), plaintext).toBase64())}};
}

QByteArray openSingleton(const QByteArray &syncKey, const QJsonObject &document)
{
    const QString id = document.value(QStringLiteral("_id")).toString();
    return SyncKeys::open(syncKey, id.toUtf8(),
                          QByteArray::fromBase64(document.value(QStringLiteral("sealed")).toString().toLatin1()));
}

// The pending changes as documents for _bulk_docs, one request at a time: at most `batchSize`
// records or `batchBytes` of file payloads, so a practice full of files is never held whole.
class OutgoingReader
{
public:
    struct Chunk {
        QList<QJsonObject> documents; // empty: nothing more to send
        std::vector<SyncRecordStore::Sent> sent;
        CouchReplicator::ApartByDocument apart;
    };

    OutgoingReader(const CouchReplicator::Context &context, const CouchReplicator::PayloadSealer &seal)
        : m_context(context)
        , m_seal(seal)
    {
    }

    Chunk next()
    {
        Chunk chunk;
        qint64 bytes = 0;
        for (;;) {
            if (m_index == m_changes.size()) {
                if (!chunk.documents.isEmpty())
                    return chunk;
                SyncRecordStore::PendingBatch batch = m_context.store.pendingChanges(m_context.batchSize, m_cursor);
                if (batch.changes.empty())
                    return chunk;
                m_cursor = batch.next;
                m_changes = std::move(batch.changes);
                m_index = 0;
                continue;
            }
            SyncRecordStore::LocalChange &change = m_changes[m_index++];
            if (m_sealedInRound.contains(SyncDocument::documentId(change.table, change.recordId)))
                continue; // sealed and taken earlier in this round; its new change came round again
            std::vector<SyncRecordStore::PayloadReference> files;
            bool held = false;
            if (!change.deleted) {
                for (SyncRecordStore::PayloadReference file : change.payloads) {
                    const std::optional<bool> sealed = isSealed(change, file.column);
                    if (sealed && !*sealed) {
                        // Sealed in its row first; a file kept before files were sealed is held
                        // whole for that, once.
                        const std::optional<QByteArray> plain = m_context.store.readPayload(change.table, change.recordId, file.column);
                        const std::optional<QByteArray> sealedBytes = plain ? sealStoredPayload(change, file.column, *plain) : std::nullopt;
                        if (!sealedBytes) {
                            held = true;
                            break;
                        }
                        file.sha256 = SyncRecordCodec::sha256Hex(*sealedBytes);
                        file.size = sealedBytes->size();
                    } else if (!sealed) { // changed again while we read it: the next round sends its new state
                        qCInfo(lcSyncData) << "Payload gone before sending" << SyncDocument::documentId(change.table, change.recordId);
                        held = true;
                        break;
                    }
                    bytes += file.size;
                    files.push_back(file);
                }
            }
            if (held)
                continue;
            SyncDocument::Encoded encoded = SyncDocument::encode(change, files, m_context.syncKey);
            chunk.documents.append(encoded.document);
            for (const SyncDocument::ApartBytes &apart : encoded.apart)
                bytes += apart.sealed.size();
            if (!encoded.apart.empty())
                chunk.apart.insert(SyncDocument::documentId(change.table, change.recordId), std::move(encoded.apart));
            QJsonObject copy = encoded.document;
            copy.remove(QStringLiteral("_attachments"));
            chunk.sent.push_back({change.table, change.recordId, change.changeTag, encoded.revision,
                                  QJsonDocument(copy).toJson(QJsonDocument::Compact), change.columns, change.deleted,
                                  encoded.base, encoded.canonicalColumns});
            if (bytes >= m_context.batchBytes || chunk.documents.size() >= m_context.batchSize)
                return chunk;
        }
    }

private:
    // Whether the payload column's bytes are sealed, by their first bytes; nothing when they are gone.
    std::optional<bool> isSealed(const SyncRecordStore::LocalChange &change, const QString &column)
    {
        std::optional<bool> sealed;
        m_context.store.readPayloads(change.table, change.recordId, {column}, [&](SyncRecordStore::PayloadReader &payload) {
            sealed = AttachmentCrypto::isEncrypted(payload.read(0, 0, AttachmentCrypto::headerSize + 1));
        });
        return sealed;
    }

    // A file payload leaves this device only sealed. One stored in clear (a file kept before files
    // were sealed) is sealed in its row first and sent as the row now holds it; the row's change
    // stays pending until that state is confirmed too. Without a key it is not sent: nothing.
    std::optional<QByteArray> sealStoredPayload(SyncRecordStore::LocalChange &change, const QString &column,
                                                const QByteArray &plain)
    {
        const QString id = SyncDocument::documentId(change.table, change.recordId);
        std::optional<QByteArray> sealed;
        try {
            if (m_seal)
                sealed = m_seal(plain);
        } catch (const std::exception &) {
            sealed.reset();
        }
        if (!sealed) {
            qCWarning(lcSyncData).noquote() << "Not sent: the file payload of" << id << "is not sealed and no data key is at hand";
            return std::nullopt;
        }
        const std::optional<SyncRecordStore::ReplacedPayload> replaced =
            m_context.store.replacePayload(change.table, change.recordId, column, plain, *sealed);
        if (!replaced) {
            qCInfo(lcSyncData).noquote() << "Payload gone before sending" << id;
            return std::nullopt;
        }
        qCInfo(lcSyncData).noquote() << "Sealed the file payload of" << id << "before sending it";
        // Sent as the row now holds it, so the server's confirmation covers the sealing too.
        change.changeTag = replaced->changeTag;
        change.localModifiedAt = replaced->localModifiedAt;
        m_sealedInRound.insert(id);
        change.columns.insert(column, QJsonObject{{QStringLiteral("sha256"), QString::fromLatin1(SyncRecordCodec::sha256Hex(*sealed))},
                                                  {QStringLiteral("size"), qint64(sealed->size())}});
        return sealed;
    }

    const CouchReplicator::Context &m_context;
    const CouchReplicator::PayloadSealer &m_seal;
    QSet<QString> m_sealedInRound;
    SyncRecordStore::Cursor m_cursor;
    std::vector<SyncRecordStore::LocalChange> m_changes;
    size_t m_index = 0;
};

// One page of the changes feed read as it arrives, a row at a time: only the row being read is
// held as text, each row is kept parsed, and rows beyond the `limit` asked for are refused (the
// reading stops at the first of them). The rest of the answer (its "last_seq") is kept apart,
// without the rows.
class ChangesPageReader
{
public:
    // A row larger than this is not one a page of this engine holds (a document's body is bounded
    // by the server's document limit, its files come apart).
    static constexpr qsizetype maxRowBytes = 64 * 1024 * 1024;
    static constexpr qsizetype maxOuterBytes = 1024 * 1024;

    explicit ChangesPageReader(int limit)
        : m_limit(limit)
    {
    }

    // False stops the answer: a row past the limit began, or the answer is not a page.
    bool feed(QByteArrayView bytes)
    {
        for (const char c : bytes) {
            if (m_inString) {
                keep(c);
                if (m_escape)
                    m_escape = false;
                else if (c == '\\')
                    m_escape = true;
                else if (c == '"')
                    m_inString = false;
                else if (m_depth == 1)
                    m_string.append(c);
            } else if (c == '"') {
                keep(c);
                m_inString = true;
                if (m_depth == 1)
                    m_string.clear();
            } else if (c == ':' && m_depth == 1) {
                keep(c);
                m_key = m_string;
            } else if (c == '{' || c == '[') {
                ++m_depth;
                if (m_inResults && m_depth == 3) {
                    if (int(m_rows.size()) >= m_limit) {
                        m_overflow = true;
                        return false;
                    }
                    m_row.clear();
                }
                keep(c);
                if (m_depth == 2 && c == '[' && m_key == QByteArrayLiteral("results"))
                    m_inResults = true;
            } else if (c == '}' || c == ']') {
                keep(c);
                if (m_inResults && m_depth == 3) {
                    const QJsonDocument row = QJsonDocument::fromJson(m_row);
                    if (!row.isObject())
                        return fail();
                    m_rows.push_back(row.object());
                    m_row.clear();
                } else if (m_inResults && m_depth == 2) {
                    m_inResults = false;
                }
                --m_depth;
            } else {
                keep(c);
            }
            if (m_row.size() > maxRowBytes || m_outer.size() > maxOuterBytes)
                return fail();
        }
        return true;
    }

    const std::vector<QJsonObject> &rows() const { return m_rows; }
    bool overflowed() const { return m_overflow; }
    bool broken() const { return m_broken; }
    // The answer without its rows: "last_seq" and the like.
    QJsonObject rest() const { return QJsonDocument::fromJson(m_outer).object(); }

private:
    void keep(char c)
    {
        if (m_inResults && m_depth >= 3)
            m_row.append(c);
        else if (!m_inResults || m_depth < 2 || c == ']')
            m_outer.append(c);
    }
    bool fail()
    {
        m_broken = true;
        return false;
    }

    int m_limit;
    int m_depth = 0;
    bool m_inString = false;
    bool m_escape = false;
    bool m_inResults = false;
    bool m_overflow = false;
    bool m_broken = false;
    QByteArray m_string;
    QByteArray m_key;
    QByteArray m_row;
    QByteArray m_outer;
    std::vector<QJsonObject> m_rows;
};

// Opens `documents` on several threads: pure work, one result per document, in order.
std::vector<SyncDocument::Decoded> decodeAll(const std::vector<const QJsonObject *> &documents, const QByteArray &syncKey,
                                             const QStringList &tables)
{
    std::vector<SyncDocument::Decoded> decoded(documents.size());
    const auto run = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            decoded[i] = SyncDocument::decode(*documents[i], syncKey, tables);
    };
    constexpr size_t smallest = 64;
    const size_t parts = std::clamp<size_t>(documents.size() / smallest, 1, size_t(std::max(1, QThread::idealThreadCount())));
    const size_t step = (documents.size() + parts - 1) / parts;
    std::vector<std::future<void>> helpers;
    for (size_t from = step; from < documents.size(); from += step)
        helpers.push_back(std::async(std::launch::async, run, from, std::min(documents.size(), from + step)));
    run(0, std::min(documents.size(), step));
    for (auto &helper : helpers)
        helper.get();
    return decoded;
}

} // namespace

CouchReplicator::CouchReplicator(Context context)
    : m_context(std::move(context))
    , m_downloadFolder(m_context.store.downloadFolder())
{
    // None is in use: this replicator has started none yet.
    SpoolWriter::removeLeftovers(m_downloadFolder);
}

void CouchReplicator::prepareDatabase()
{
    const CouchClient::Response head = m_context.client.request("GET", {});
    if (head.status == 404) {
        const CouchClient::Response created = m_context.client.request("PUT", {});
        // Only a server admin creates databases ("You are not a server admin."): the user, who
        // read the server fine, is a member, and the server's administrator must make it again.
        if (created.status == 401 || created.status == 403) {
            qCWarning(lcSyncData) << "The server lacks the practice's database and this user may not create it";
            throw SyncError(SyncError::Code::databaseMissing, created.status);
        }
        if (created.status != 412) // made by another device meanwhile
            CouchClient::throwForStatus(created);
        qCInfo(lcSyncData) << "Created the practice database on the server";
        databaseIdentity();
        return;
    }
    CouchClient::throwForStatus(head);
}

std::optional<QString> CouchReplicator::readIdentity(CouchClient &client)
{
    const CouchClient::Response identity = client.request("GET", identityDocumentId);
    if (identity.status == 404 && identity.json().object().value(QStringLiteral("reason")).toString() == QLatin1String("missing"))
        return std::nullopt;
    CouchClient::throwForStatus(identity); // also a database that is gone
    return identity.json().object().value(QStringLiteral("identity")).toString();
}

QString CouchReplicator::databaseIdentity()
{
    if (const std::optional<QString> identity = readIdentity())
        return *identity;
    // Devices that write at once: the last write stands (a local document takes any write), and
    // the one read back is the one every device keeps.
    const QJsonObject document{{QStringLiteral("identity"), QUuid::createUuid().toString(QUuid::WithoutBraces)}};
    CouchClient::throwForStatus(
        m_context.client.request("PUT", identityDocumentId, {}, QJsonDocument(document).toJson(QJsonDocument::Compact)));
    if (const std::optional<QString> identity = readIdentity())
        return *identity;
    throw SyncError(SyncError::Code::serverError);
}

void CouchReplicator::checkDatabase()
{
    const QString identity = databaseIdentity();
    const std::optional<QString> known = m_context.store.engineValue(identityKey);
    if (known == identity)
        return;
    if (known) {
        qCWarning(lcSyncData) << "The practice's database on the server is not the one this device last synced with (made "
                                 "again, or restored from a copy): sending what it lacks and reading it from the start";
        // Kept before the new identity, so that a round cut short in between still reads it whole.
        m_context.store.setEngineValue(checkpointKey, replacedCheckpoint);
        m_checkpointRevision.clear();
        m_checkpointSequence = QStringLiteral("0");
        m_lossCheckedAgainst.reset();
    }
    m_context.store.setEngineValue(identityKey, identity);
    if (!known)
        return; // the first database this device syncs with, or the first check of this version
    // The shared preferences are one document: the new database gets ours, merged with any it has.
    if (m_context.preferences)
        syncPreferences(true);
    throw DatabaseReplaced();
}

bool CouchReplicator::databaseExists()
{
    const CouchClient::Response head = m_context.client.request("GET", {});
    if (head.status == 404)
        return false;
    CouchClient::throwForStatus(head);
    return true;
}

QByteArray CouchReplicator::exchangeDataKey(const QByteArray &localDataKey)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::vector<SingletonLeaf> leaves = readSingleton(dataKeyDocumentId);
        if (!leaves.empty()) {
            // Devices that published at once left one leaf each: every device keeps the same one,
            // the greatest revision that opens, and the others go.
            const SingletonLeaf *kept = nullptr;
            for (const SingletonLeaf &leaf : leaves) {
                if (leaf.content && (!kept || SyncConflictRule::compareRevisions(leaf.revision, kept->revision) > 0))
                    kept = &leaf;
            }
            if (!kept) {
                qCWarning(lcSyncData) << "The server's data key does not open under this practice's sync key";
                throw SyncError(SyncError::Code::keyMismatch);
            }
            std::vector<QString> losing;
            for (const SingletonLeaf &leaf : leaves) {
                if (&leaf == kept)
                    continue;
                if (leaf.content)
                    losing.push_back(leaf.revision);
                else
                    qCWarning(lcSyncData) << "Refused" << dataKeyDocumentId << leaf.revision << "tampered";
            }
            if (!losing.empty()) {
                deleteLeaves(dataKeyDocumentId, losing);
                qCInfo(lcSyncData) << "Closed" << losing.size() << "conflicting copies of the practice's data key";
            }
            return *kept->content;
        }
        const CouchClient::Response put = m_context.client.request(
            "PUT", dataKeyDocumentId, {},
            QJsonDocument(sealedSingleton(m_context.syncKey, dataKeyDocumentId, localDataKey)).toJson(QJsonDocument::Compact));
        if (put.status == 409)
            continue; // another device published first: adopt theirs
        CouchClient::throwForStatus(put);
        qCInfo(lcSyncData) << "Published this practice's data key, wrapped under the sync key";
        return localDataKey;
    }
    throw SyncError(SyncError::Code::serverError);
}

std::vector<CouchReplicator::SingletonLeaf> CouchReplicator::readSingleton(const QString &id)
{
    const auto leafOf = [this](const QJsonObject &document) {
        SingletonLeaf leaf{document.value(QStringLiteral("_rev")).toString(), std::nullopt};
        try {
            leaf.content = openSingleton(m_context.syncKey, document);
        } catch (const std::exception &) {
        }
        return leaf;
    };
    QUrlQuery withConflicts;
    withConflicts.addQueryItem(QStringLiteral("conflicts"), QStringLiteral("true"));
    const CouchClient::Response current = m_context.client.request("GET", id, withConflicts);
    if (current.status == 404)
        return {};
    CouchClient::throwForStatus(current);
    const QJsonObject winner = current.json().object();
    std::vector<SingletonLeaf> leaves{leafOf(winner)};
    for (const QJsonValue &revision : winner.value(QStringLiteral("_conflicts")).toArray()) {
        QUrlQuery at;
        at.addQueryItem(QStringLiteral("rev"), revision.toString());
        const CouchClient::Response leaf = m_context.client.request("GET", id, at);
        if (leaf.status == 404)
            continue; // closed meanwhile
        CouchClient::throwForStatus(leaf);
        leaves.push_back(leafOf(leaf.json().object()));
    }
    return leaves;
}

void CouchReplicator::deleteLeaves(const QString &id, const std::vector<QString> &revisions)
{
    QJsonArray deletions;
    for (const QString &revision : revisions)
        deletions.append(QJsonObject{{QStringLiteral("_id"), id}, {QStringLiteral("_rev"), revision}, {QStringLiteral("_deleted"), true}});
    // A leaf closed by another device meanwhile answers "conflict": it is gone either way.
    m_context.client.postJson(QStringLiteral("_bulk_docs"), QJsonDocument(QJsonObject{{QStringLiteral("docs"), deletions}}));
}

int CouchReplicator::sendAll()
{
    readCheckpoint();
    if (m_context.preferences && m_context.preferences->hasUnsentChanges())
        syncPreferences(true);

    // The next request's documents are read and sealed, and the earlier answers recorded, while a
    // request is on its way. Answers that come in while others are recorded are recorded together.
    int sentCount = 0;
    QList<SyncRecordFailure> failures;
    OutgoingReader reader(m_context, m_sealPayload);
    std::future<OutgoingReader::Chunk> next = std::async(std::launch::async, [&reader] { return reader.next(); });
    std::vector<SyncRecordStore::Sent> unmarked;
    std::future<void> marking;
    const auto startMarking = [&] {
        if (marking.valid())
            marking.get();
        marking = std::async(std::launch::async, [this, sent = std::exchange(unmarked, {})] { m_context.store.markSent(sent); });
    };
    try {
        for (;;) {
            OutgoingReader::Chunk chunk = next.get();
            if (chunk.documents.isEmpty())
                break;
            next = std::async(std::launch::async, [&reader] { return reader.next(); });
            flushSend(chunk.documents, chunk.sent, failures, chunk.apart);
            sentCount += int(chunk.sent.size());
            std::move(chunk.sent.begin(), chunk.sent.end(), std::back_inserter(unmarked));
            const bool markerIdle = !marking.valid() || marking.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            if (markerIdle || unmarked.size() >= size_t(4 * m_context.batchSize))
                startMarking();
        }
    } catch (...) {
        // What the server took before the failure is recorded still, so it is not sent again.
        try {
            if (marking.valid())
                marking.get();
            m_context.store.markSent(unmarked);
        } catch (const std::exception &error) {
            qCWarning(lcSyncData) << "Could not record what the server took before a failure:" << error.what();
        }
        throw;
    }
    if (!unmarked.empty())
        startMarking();
    if (marking.valid())
        marking.get();
    // A database replaced while we sent lost what went before: the checkpoint would land on the
    // new one all the same (a local document takes any revision), so the identity says it.
    checkDatabase();
    // Our checkpoint moves with every change we make on the server: a server that later does not
    // hold it went back to before these changes.
    if (sentCount > 0)
        saveCheckpoint(m_checkpointSequence);
    if (!failures.isEmpty())
        throw SyncError(SyncError::Code::partialFailure, 0, std::nullopt, failures);
    return sentCount;
}

// Sends what the server lacks of `documents`; removes from `sent` what the server refused.
void CouchReplicator::flushSend(QList<QJsonObject> &documents, std::vector<SyncRecordStore::Sent> &sent,
                                QList<SyncRecordFailure> &failures, const ApartByDocument &apart)
{
    if (documents.isEmpty())
        return;
    // A send cut short (the process killed) is repeated with the same revisions, which the server
    // takes as a no-op (new_edits:false). A document with files goes alone, its files streamed from
    // their rows (putWithFiles()); the server is asked first what it lacks of those, so a file it
    // holds is not uploaded again. The others go together in _bulk_docs. The server keeps them in
    // the order they come (parents first), which is the order in which another computer reads
    // them: a document with files goes in its place, after the run of others before it, so that a
    // file's row never comes before the row it points to.
    QList<const QJsonObject *> withFiles;
    for (const QJsonObject &document : documents) {
        if (document.contains(QStringLiteral("_attachments")))
            withFiles.append(&document);
    }
    QJsonObject missing;
    if (!withFiles.isEmpty()) {
        QJsonObject asked;
        for (const QJsonObject *document : withFiles)
            asked.insert(document->value(QStringLiteral("_id")).toString(), QJsonArray{document->value(QStringLiteral("_rev"))});
        missing = m_context.client.postJson(QStringLiteral("_revs_diff"), QJsonDocument(asked)).object();
    }
    QSet<QString> refused;
    QSet<QString> unsent; // changed since read: stays pending for its new state
    QJsonArray toSend;
    const auto sendTogether = [&] {
        if (!toSend.isEmpty())
            postTogether(std::exchange(toSend, {}), documents, refused, failures);
    };
    for (const QJsonObject &document : documents) {
        const QString id = document.value(QStringLiteral("_id")).toString();
        const QString revision = document.value(QStringLiteral("_rev")).toString();
        if (!document.contains(QStringLiteral("_attachments"))) {
            if (const std::optional<QString> before = refusedBefore(id, revision)) {
                refused.insert(id);
                failures.append({id, *before});
                continue;
            }
            toSend.append(document);
            continue;
        }
        if (!missing.value(id).toObject().value(QStringLiteral("missing")).toArray().contains(revision))
            continue;
        sendTogether();
        const auto entry = std::find_if(sent.begin(), sent.end(), [&id](const SyncRecordStore::Sent &candidate) {
            return SyncDocument::documentId(candidate.table, candidate.recordId) == id;
        });
        if (entry == sent.end()) {
            unsent.insert(id);
            continue;
        }
        if (const std::optional<QString> before = refusedBefore(id, revision)) {
            refused.insert(id);
            failures.append({id, *before});
            qCInfo(lcSyncData) << "Not sent again: the server refused" << id << *before;
            continue;
        }
        std::optional<QString> refusal;
        const StubbedPut stubbed = putWithStubs(document, *entry);
        if (stubbed.upload)
            refusal = putWithFiles(document, *entry, apart.value(id));
        else
            refusal = stubbed.refusal;
        if (refusal && refusal->isEmpty()) {
            unsent.insert(id);
        } else if (refusal) {
            refused.insert(id);
            failures.append({id, *refusal});
            qCWarning(lcSyncData) << "The server refused" << id << *refusal;
            if (stubbed.upload)
                rememberRefusedUpload(id, revision, entry->changeTag, *refusal);
        }
    }
    sendTogether();
    // A body too large for the server is not sent again, whole, on every round either.
    for (const QJsonObject &document : documents) {
        const QString id = document.value(QStringLiteral("_id")).toString();
        const QString revision = document.value(QStringLiteral("_rev")).toString();
        if (document.contains(QStringLiteral("_attachments")) || !refused.contains(id) || refusedBefore(id, revision))
            continue;
        const auto entry = std::find_if(sent.begin(), sent.end(), [&id](const SyncRecordStore::Sent &candidate) {
            return SyncDocument::documentId(candidate.table, candidate.recordId) == id;
        });
        const auto failure = std::find_if(failures.begin(), failures.end(), [&id](const SyncRecordFailure &candidate) {
            return candidate.documentId == id && candidate.reason == QStringLiteral("tooLarge");
        });
        if (entry != sent.end() && failure != failures.end())
            rememberRefusedUpload(id, revision, entry->changeTag, failure->reason);
    }
    for (const QJsonObject &document : documents) {
        if (!unsent.contains(document.value(QStringLiteral("_id")).toString()))
            m_sentRevisions.insert(document.value(QStringLiteral("_id")).toString(), document.value(QStringLiteral("_rev")).toString());
    }
    std::erase_if(sent, [&](const SyncRecordStore::Sent &entry) {
        const QString id = SyncDocument::documentId(entry.table, entry.recordId);
        return refused.contains(id) || unsent.contains(id);
    });
    // What the server took since is no longer a refusal to remember.
    bool forgotten = false;
    for (const SyncRecordStore::Sent &entry : sent)
        forgotten = m_refusedUploads.remove(SyncDocument::documentId(entry.table, entry.recordId)) > 0 || forgotten;
    if (forgotten)
        saveRefusedUploads();
    documents.clear();
}

std::optional<QString> CouchReplicator::putWithFiles(const QJsonObject &document, const SyncRecordStore::Sent &entry,
                                                     const std::vector<SyncDocument::ApartBytes> &apart)
{
    const QString id = document.value(QStringLiteral("_id")).toString();
    // The document's JSON names its files in this order (its members are sorted), and so follow
    // the parts. The files are read from the row; byte columns sent beside the document are at
    // hand already.
    const QJsonObject attachments = document.value(QStringLiteral("_attachments")).toObject();
    const QStringList columns = attachments.keys();
    std::vector<MultipartRelatedBody::File> files;
    std::vector<QByteArray> digests;
    std::vector<const QByteArray *> inMemory;
    std::vector<int> rowIndex;
    QStringList stored;
    for (const QString &column : columns) {
        files.push_back({column, attachments.value(column).toObject().value(QStringLiteral("length")).toInteger()});
        const auto held = std::find_if(apart.begin(), apart.end(), [&column](const SyncDocument::ApartBytes &bytes) {
            return bytes.column == column;
        });
        if (held != apart.end()) {
            digests.push_back(SyncRecordCodec::sha256Hex(held->sealed));
            inMemory.push_back(&held->sealed);
            rowIndex.push_back(-1);
        } else {
            digests.push_back(entry.sentColumns.value(column).toObject().value(QStringLiteral("sha256")).toString().toLatin1());
            inMemory.push_back(nullptr);
            rowIndex.push_back(int(stored.size()));
            stored << column;
        }
    }
    const MultipartRelatedBody body(QJsonDocument(document).toJson(QJsonDocument::Compact), files);

    // Each file is hashed as it goes: one whose row changed since its document was sealed is cut
    // off before its last byte, so the server never takes a file its document does not name.
    bool changed = false;
    std::optional<CouchClient::Response> response;
    const auto send = [&](SyncRecordStore::PayloadReader *payloads) {
        for (size_t i = 0; i < files.size(); ++i)
            changed = changed || (inMemory[i] ? inMemory[i]->size() : payloads->size(rowIndex[i])) != files[i].size;
        if (changed)
            return;
        std::vector<std::unique_ptr<QCryptographicHash>> hashes;
        for (size_t i = 0; i < files.size(); ++i)
            hashes.push_back(std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256));
        const auto readFile = [&](int index, qint64 offset, qint64 count) -> QByteArray {
            QCryptographicHash &hash = *hashes[size_t(index)];
            if (offset == 0)
                hash.reset(); // sent again from its start on a new connection
            QByteArray bytes;
            try {
                bytes = inMemory[size_t(index)] ? inMemory[size_t(index)]->mid(offset, count)
                                                : payloads->read(rowIndex[size_t(index)], offset, count);
            } catch (const std::exception &error) {
                qCWarning(lcSyncData).noquote() << "Could not read the file payload of" << id << error.what();
                changed = true;
                return {};
            }
            hash.addData(bytes);
            if (offset + bytes.size() == files[size_t(index)].size && hash.result().toHex() != digests[size_t(index)]) {
                changed = true;
                return {};
            }
            return bytes;
        };
        constexpr qint64 piece = 256 * 1024;
        const HttpBodySource source{body.size(), [&](qint64 offset) { return body.read(offset, piece, readFile); }};
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("new_edits"), QStringLiteral("false"));
        try {
            response = m_context.client.putStreamed(id, query, body.contentType(), source);
        } catch (const SyncError &) {
            if (!changed)
                throw;
        }
    };
    const bool read = stored.isEmpty()
        ? (send(nullptr), true)
        : m_context.store.readPayloads(entry.table, entry.recordId, stored, [&](SyncRecordStore::PayloadReader &payloads) { send(&payloads); });
    if (!read || changed || !response) {
        qCInfo(lcSyncData).noquote() << "Payload changed before sending" << id;
        return QString();
    }
    if (response->status >= 200 && response->status < 300)
        return std::nullopt;
    if (response->status == 401 || response->status == 429 || response->status >= 500)
        CouchClient::throwForStatus(*response);
    return refusalReason(*response);
}

CouchReplicator::StubbedPut CouchReplicator::putWithStubs(const QJsonObject &document, const SyncRecordStore::Sent &entry)
{
    if (!entry.base)
        return {true, std::nullopt};
    const QString id = document.value(QStringLiteral("_id")).toString();
    // The revision this one replaces, as the server holds it: its files stand in it as stubs,
    // each with the server's `revpos` and digest, and its sealed body names their digests.
    QUrlQuery at;
    at.addQueryItem(QStringLiteral("rev"), *entry.base);
    const CouchClient::Response parent = m_context.client.request("GET", id, at);
    if (parent.status == 401 || parent.status == 429 || parent.status >= 500)
        CouchClient::throwForStatus(parent);
    if (parent.status != 200)
        return {true, std::nullopt};
    const QJsonObject parentDocument = parent.json().object();
    const SyncDocument::Decoded opened = SyncDocument::decode(parentDocument, m_context.syncKey, m_context.tables);
    if (!opened.record || opened.record->deleted)
        return {true, std::nullopt};
    const QJsonObject held = parentDocument.value(QStringLiteral("_attachments")).toObject();
    QJsonObject stubs;
    const QJsonObject attachments = document.value(QStringLiteral("_attachments")).toObject();
    for (auto it = attachments.begin(); it != attachments.end(); ++it) {
        const QJsonObject reference = entry.sentColumns.value(it.key()).toObject();
        QJsonObject stub = held.value(it.key()).toObject();
        if (reference.isEmpty() || opened.record->columns.value(it.key()).toObject() != reference
            || !stub.value(QStringLiteral("stub")).toBool() || stub.value(QStringLiteral("length")).toInteger(-1) != reference.value(QStringLiteral("size")).toInteger())
            return {true, std::nullopt}; // the file changed: it goes whole
        stubs.insert(it.key(), stub);
    }
    QJsonObject stubbed = document;
    stubbed.insert(QStringLiteral("_attachments"), stubs);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("new_edits"), QStringLiteral("false"));
    const CouchClient::Response put =
        m_context.client.request("PUT", id, query, QJsonDocument(stubbed).toJson(QJsonDocument::Compact));
    if (put.status >= 200 && put.status < 300)
        return {false, std::nullopt};
    if (put.status == 401 || put.status == 429 || put.status >= 500)
        CouchClient::throwForStatus(put);
    // The server lacks a file it held ("missing_stub", 412): it goes whole.
    if (put.status == 412)
        return {true, std::nullopt};
    return {false, refusalReason(put)};
}

void CouchReplicator::postTogether(QJsonArray documents, const QList<QJsonObject> &ours, QSet<QString> &refused,
                                   QList<SyncRecordFailure> &failures)
{
    const auto refuse = [&](const QString &id, const QString &reason) {
        refused.insert(id);
        failures.append({id, reason});
        qCWarning(lcSyncData) << "The server refused" << id << reason;
    };
    std::vector<QJsonArray> requests{std::move(documents)};
    while (!requests.empty()) {
        QJsonArray batch = std::move(requests.back());
        requests.pop_back();
        if (batch.isEmpty())
            continue;
        const CouchClient::Response response = m_context.client.request(
            "POST", QStringLiteral("_bulk_docs"), {},
            QJsonDocument(QJsonObject{{QStringLiteral("new_edits"), false}, {QStringLiteral("docs"), batch}}).toJson(QJsonDocument::Compact));
        if (response.status == 413) {
            // One document too large fails the whole request; CouchDB names it. It is refused
            // alone and the rest goes again; a request without a name is halved until one is.
            const QString named = response.json().object().value(QStringLiteral("reason")).toString();
            qsizetype index = -1;
            for (qsizetype i = 0; i < batch.size(); ++i)
                if (batch.at(i).toObject().value(QStringLiteral("_id")).toString() == named)
                    index = i;
            if (index < 0 && batch.size() > 1) {
                QJsonArray first, second;
                for (qsizetype i = 0; i < batch.size(); ++i)
                    (i < batch.size() / 2 ? first : second).append(batch.at(i));
                requests.push_back(std::move(second));
                requests.push_back(std::move(first));
                continue;
            }
            if (index < 0)
                index = 0;
            refuse(batch.at(index).toObject().value(QStringLiteral("_id")).toString(), QStringLiteral("tooLarge"));
            batch.removeAt(index);
            requests.push_back(std::move(batch));
            continue;
        }
        CouchClient::throwForStatus(response);
        for (const QJsonValue &answer : response.json().array()) {
            const QJsonObject object = answer.toObject();
            if (!object.contains(QStringLiteral("error")))
                continue;
            const QString id = object.value(QStringLiteral("id")).toString();
            if (!std::any_of(ours.begin(), ours.end(),
                             [&id](const QJsonObject &document) { return document.value(QStringLiteral("_id")).toString() == id; }))
                continue; // not one of ours: nothing to tell
            // The server's own code ("conflict", "forbidden"), kept to a short word for the log.
            QString reason = object.value(QStringLiteral("error")).toString().left(40);
            reason.removeIf([](QChar c) { return !c.isLetterOrNumber() && c != QLatin1Char('_'); });
            refuse(id, reason);
        }
    }
}

void CouchReplicator::loadRefusedUploads()
{
    if (std::exchange(m_refusedUploadsLoaded, true))
        return;
    const QJsonObject stored = QJsonDocument::fromJson(m_context.store.engineValue(refusedUploadsKey).value_or(QString()).toUtf8()).object();
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        m_refusedUploads.insert(it.key(), {entry.value(QStringLiteral("revision")).toString(),
                                           entry.value(QStringLiteral("changeTag")).toInteger(),
                                           entry.value(QStringLiteral("reason")).toString(),
                                           QDateTime::fromString(entry.value(QStringLiteral("at")).toString(), Qt::ISODateWithMs)});
    }
}

void CouchReplicator::rememberRefusedUpload(const QString &id, const QString &revision, qint64 changeTag, const QString &reason)
{
    loadRefusedUploads();
    m_refusedUploads.insert(id, {revision, changeTag, reason, QDateTime::currentDateTimeUtc()});
    saveRefusedUploads();
}

void CouchReplicator::saveRefusedUploads()
{
    QJsonObject stored;
    for (auto it = m_refusedUploads.cbegin(); it != m_refusedUploads.cend(); ++it)
        stored.insert(it.key(), QJsonObject{{QStringLiteral("revision"), it->revision},
                                            {QStringLiteral("changeTag"), double(it->changeTag)},
                                            {QStringLiteral("reason"), it->reason},
                                            {QStringLiteral("at"), it->at.toString(Qt::ISODateWithMs)}});
    m_context.store.setEngineValue(refusedUploadsKey, QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
}

void CouchReplicator::forgetRefusals()
{
    loadRefusedUploads();
    if (m_refusedUploads.isEmpty())
        return;
    m_refusedUploads.clear();
    saveRefusedUploads();
}

bool CouchReplicator::hasChangesToSend()
{
    loadRefusedUploads();
    // One change at a time (reading a change hashes its files): the first that is not a refused
    // one ends the look, so without refusals this costs what a look at the first change does.
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    SyncRecordStore::Cursor cursor;
    for (qsizetype looked = 0; looked <= m_refusedUploads.size(); ++looked) {
        const SyncRecordStore::PendingBatch batch = m_context.store.pendingChanges(1, cursor);
        if (batch.changes.empty())
            return false;
        const SyncRecordStore::LocalChange &change = batch.changes.front();
        const auto found = m_refusedUploads.constFind(SyncDocument::documentId(change.table, change.recordId));
        if (found == m_refusedUploads.cend() || found->changeTag != change.changeTag || !found->at.isValid() || found->at < dayAgo)
            return true;
        cursor = batch.next;
    }
    return true;
}

std::optional<QString> CouchReplicator::refusedBefore(const QString &id, const QString &revision)
{
    loadRefusedUploads();
    const auto found = m_refusedUploads.constFind(id);
    // A day on, it is tried once more: the server's limit may have been raised meanwhile.
    if (found == m_refusedUploads.cend() || found->revision != revision || !found->at.isValid()
        || found->at.addDays(1) < QDateTime::currentDateTimeUtc())
        return std::nullopt;
    return found->reason;
}

namespace {

// The store's round of applying around one fetch, begun once a second batch follows the first (a
// fetch of one batch, as a live change brings, writes its summaries with its rows): whatever ends
// it, what the round left noted, or a round cut short before it, is derived once its writes are done.
class RemoteRound
{
public:
    explicit RemoteRound(SyncRecordStore &store)
        : m_store(store)
    {
    }
    ~RemoteRound()
    {
        try {
            finish();
        } catch (const std::exception &error) {
            qCWarning(lcSyncData) << "Could not finish a round of received records:" << error.what();
        }
    }
    RemoteRound(const RemoteRound &) = delete;
    RemoteRound &operator=(const RemoteRound &) = delete;

    // Called with no batch being written.
    void beginBeforeBatch()
    {
        if (m_open && m_batches++ == 1)
            m_store.beginRemoteRound();
    }

    void finish()
    {
        if (std::exchange(m_open, false))
            m_store.finishRemoteRound();
    }

private:
    SyncRecordStore &m_store;
    bool m_open = true;
    int m_batches = 0;
};

} // namespace

int CouchReplicator::fetchAll()
{
    QJsonValue since = readCheckpoint();
    const bool readingForgotten = m_context.store.recordsForgotten(); // from the start, then (readCheckpoint)
    loadWaiting();
    // Declared before the writer's future, so it ends after the writer has.
    RemoteRound round(m_context.store);

    int applied = 0;
    bool moved = false;
    QList<SyncRecordFailure> failures;
    // Pages are fetched and opened while the rows of earlier ones are written. The pages that arrive
    // meanwhile go in together, in one transaction up to a bound, so a slow disk costs fewer
    // commits. The checkpoint moves past a page only once its rows are in.
    // A batch that ends a page carries the page's sequence; one cut short by the bytes of its
    // files carries none.
    std::future<Applied> writing;
    std::optional<QJsonValue> writingSequence;
    std::vector<SyncRecordStore::RemoteRecord> queued;
    qint64 queuedBytes = 0;
    std::optional<QJsonValue> queuedSequence;
    const auto finishWriting = [&] {
        if (!writing.valid())
            return;
        Applied result = writing.get();
        applied += result.count;
        failures += result.refused;
        if (!writingSequence)
            return;
        // Not past a row still waiting for the row it points to until it is kept in the store, at
        // the end of the round: a run cut short fetches it again.
        if (m_deferred.empty() && m_unavailable.isEmpty())
            saveCheckpoint(*writingSequence);
        else
            moved = true;
    };
    const auto startWriting = [&] {
        finishWriting();
        round.beginBeforeBatch();
        writingSequence = std::exchange(queuedSequence, std::nullopt);
        queuedBytes = 0;
        writing = std::async(std::launch::async, [this, records = std::exchange(queued, {})]() mutable {
            return applyRecords(std::move(records));
        });
    };
    // Each record's files come in as it is queued, and the queue goes to the writer whenever its
    // files reach the batch's bytes: a page of many large files is never all on disk at once.
    const auto enqueue = [&](std::vector<SyncRecordStore::RemoteRecord> records) {
        for (SyncRecordStore::RemoteRecord &record : records) {
            if (!bringFiles(record, failures) || !openApartBytes(record, failures))
                continue;
            for (const auto &payload : record.payloads)
                queuedBytes += payload.file ? payload.file->size() : payload.bytes.size();
            queued.push_back(std::move(record));
            if (queuedBytes >= m_context.batchBytes)
                startWriting();
        }
    };

    try {
        // What the server could not give last time is asked for again, as it is now.
        if (!m_unavailable.isEmpty()) {
            RemoteChanges again;
            again.order = QStringList(m_unavailable.begin(), m_unavailable.end());
            m_unavailable.clear();
            enqueue(openChanges(again, failures));
        }
        for (;;) {
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("style"), QStringLiteral("all_docs"));
            query.addQueryItem(QStringLiteral("since"), sequenceText(since));
            query.addQueryItem(QStringLiteral("limit"), QString::number(m_context.batchSize));
            // A document with a single leaf comes with its change; only conflicts need _bulk_get. Its
            // files come as stubs, and each alone afterwards.
            query.addQueryItem(QStringLiteral("include_docs"), QStringLiteral("true"));
            // Read a row at a time; a server that gives more rows than asked for is read only as
            // far as asked, and the next page starts after the last row taken.
            ChangesPageReader reader(m_context.batchSize);
            CouchClient::Response answer;
            try {
                answer = m_context.client.readStreamed(QStringLiteral("_changes"), query,
                                                       [&reader](QByteArrayView piece) { return reader.feed(piece); });
            } catch (const SyncError &error) {
                if (!reader.overflowed() || error.code() != SyncError::Code::serverError)
                    throw;
                answer.status = 200;
                qCWarning(lcSyncData) << "The server gave more changes than the" << m_context.batchSize
                                      << "asked for; the rest is read from the next page";
            }
            CouchClient::throwForStatus(answer);
            if (reader.broken())
                throw SyncError(SyncError::Code::serverError);
            const std::vector<QJsonObject> &results = reader.rows();
            if (results.empty())
                break;
            const QJsonValue lastSequence = reader.overflowed() ? results.back().value(QStringLiteral("seq"))
                                                                : reader.rest().value(QStringLiteral("last_seq"));
            RemoteChanges changes;
            bool preferencesChanged = false;
            for (const QJsonObject &change : results) {
                const QString id = change.value(QStringLiteral("id")).toString();
                if (id == preferencesDocumentId) {
                    preferencesChanged = true;
                    continue;
                }
                if (id.startsWith(QLatin1Char('_')) || id == dataKeyDocumentId)
                    continue;
                QStringList revisions;
                for (const QJsonValue &leaf : change.value(QStringLiteral("changes")).toArray())
                    revisions.append(leaf.toObject().value(QStringLiteral("rev")).toString());
                // Our own last send coming back, and nothing else: nothing to apply.
                if (revisions.size() == 1 && m_sentRevisions.value(id) == revisions.first())
                    continue;
                if (!changes.leaves.contains(id))
                    changes.order.append(id);
                changes.leaves.insert(id, revisions);
                // Taken as it came only when it is that single leaf with its sealed body; anything else
                // (a conflict, a bare deletion, another revision meanwhile) is asked for by revision.
                const QJsonObject document = change.value(QStringLiteral("doc")).toObject();
                if (revisions.size() == 1 && document.value(QStringLiteral("_rev")).toString() == revisions.first()
                    && !SyncDocument::isResolutionTombstone(document))
                    changes.included.insert(id, document);
                else
                    changes.included.remove(id);
            }
            if (preferencesChanged && m_context.preferences)
                syncPreferences(false);
            enqueue(openChanges(changes, failures));
            queuedSequence = lastSequence;
            const bool writerIdle = !writing.valid() || writing.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            if (writerIdle || queued.size() >= size_t(4 * m_context.batchSize) || queuedBytes >= m_context.batchBytes)
                startWriting();
            since = lastSequence;
        }
    } catch (...) {
        // Cut short (the connection, the server, this disk): what came whole is written before the
        // failure is told, so that a file that came is not fetched again.
        try {
            if (!queued.empty())
                startWriting();
            finishWriting();
        } catch (const std::exception &error) {
            qCWarning(lcSyncData) << "Could not write what came before a failure:" << error.what();
        }
        throw;
    }
    if (queuedSequence || !queued.empty()) {
        if (!queuedSequence)
            queuedSequence = since;
        startWriting();
    }
    finishWriting();
    round.finish();
    // Kept before the checkpoint moves past them.
    keepWaiting(failures);
    checkDatabase();
    // Read whole since the records were forgotten: the rows the server did not give it lacks.
    if (readingForgotten) {
        const qint64 lacked = m_context.store.queueRowsTheServerLacks();
        qCInfo(lcSyncData) << "Read the practice from the start after forgetting this device's records; rows the server lacked,"
                           << lacked << ", are sent";
    }
    // A round that read everything earns the checkpoint, also one that found nothing new: a
    // checkpoint not ours (read from the start) becomes ours only here.
    if (moved || m_context.store.engineValue(checkpointKey) != m_checkpointRevision)
        saveCheckpoint(since);
    if (!failures.isEmpty())
        throw SyncError(SyncError::Code::partialFailure, 0, std::nullopt, failures);
    return applied;
}

QJsonValue CouchReplicator::readCheckpoint()
{
    checkDatabase();
    const CouchClient::Response checkpoint = m_context.client.request("GET", m_context.checkpointId);
    QJsonValue sequence = QStringLiteral("0");
    QString revision;
    if (checkpoint.status == 200) {
        const QJsonObject object = checkpoint.json().object();
        sequence = object.value(QStringLiteral("last_seq"));
        revision = object.value(QStringLiteral("_rev")).toString();
    } else if (checkpoint.status != 404) {
        CouchClient::throwForStatus(checkpoint);
    }
    m_checkpointRevision = revision;
    // Every round that changed the server ends by writing our checkpoint. A server that does not
    // hold the last one we wrote went back in time (restored from an older copy) or lost it.
    const std::optional<QString> written = m_context.store.engineValue(checkpointKey);
    if (written && *written != revision && m_lossCheckedAgainst != revision) {
        qCWarning(lcSyncData) << "The server does not hold this device's last checkpoint: checking what it lacks";
        resendWhatTheServerLost();
        m_lossCheckedAgainst = revision;
    }
    // The checkpoint's sequence stands for what this device holds only when it is the one this
    // device last wrote. One written before this device's copy was removed, restored from a backup
    // or begun afresh covers rows it no longer holds: the changes are read from the start. It
    // becomes ours only once a round has read them (saveCheckpoint): a round cut short starts from
    // the start again.
    if (written ? *written != revision : !revision.isEmpty()) {
        qCWarning(lcSyncData) << "This device's checkpoint on the server is not the one it last wrote: reading every change from the start";
        sequence = QStringLiteral("0");
    } else if (m_context.store.recordsForgotten()) {
        // The database file is older than the checkpoint (restored alone from a copy): what the
        // server took since is read again, until a round has read it all.
        qCWarning(lcSyncData) << "This device's records were forgotten for an older database file: reading every change from the start";
        sequence = QStringLiteral("0");
    }
    m_checkpointSequence = sequence;
    return sequence;
}

void CouchReplicator::resendWhatTheServerLost()
{
    qint64 lost = 0;
    QString after;
    for (;;) {
        const std::vector<SyncRecordStore::ConfirmedRevision> page = m_context.store.confirmedRevisions(1000, after);
        if (page.empty())
            break;
        QJsonObject asked;
        for (const SyncRecordStore::ConfirmedRevision &confirmed : page) {
            after = SyncDocument::documentId(confirmed.table, confirmed.recordId);
            asked.insert(after, QJsonArray{confirmed.revision});
        }
        const QJsonObject missing = m_context.client.postJson(QStringLiteral("_revs_diff"), QJsonDocument(asked)).object();
        if (missing.isEmpty())
            continue;
        // What the server holds of them instead: a state they descend from (the copy it was restored
        // from) takes them on top of it, so the server sees them descend and no branch forms.
        const QJsonArray rows = m_context.client
                                    .postJson(QStringLiteral("_all_docs"),
                                              QJsonDocument(QJsonObject{{QStringLiteral("keys"), QJsonArray::fromStringList(missing.keys())}}))
                                    .object()
                                    .value(QStringLiteral("rows"))
                                    .toArray();
        QHash<QString, QString> held;
        for (const QJsonValue &row : rows) {
            const QString revision = row.toObject().value(QStringLiteral("value")).toObject().value(QStringLiteral("rev")).toString();
            if (!revision.isEmpty())
                held.insert(row.toObject().value(QStringLiteral("id")).toString(), revision);
        }
        std::vector<SyncRecordStore::Resend> resend;
        for (const SyncRecordStore::ConfirmedRevision &confirmed : page) {
            const QString id = SyncDocument::documentId(confirmed.table, confirmed.recordId);
            if (!missing.contains(id))
                continue;
            const auto server = held.constFind(id);
            if (server == held.cend())
                resend.push_back({confirmed.table, confirmed.recordId, std::nullopt});
            else
                resend.push_back({confirmed.table, confirmed.recordId, *server, true});
        }
        m_context.store.resend(resend);
        lost += qint64(resend.size());
    }
    qCInfo(lcSyncData) << "The server lacked" << lost << "records this device holds; they are sent again";
}

std::vector<SyncRecordStore::RemoteRecord> CouchReplicator::openChanges(const RemoteChanges &changes,
                                                                        QList<SyncRecordFailure> &failures)
{
    if (changes.order.isEmpty())
        return {};
    // One result per revision asked for: the branches of a document are gathered first.
    QHash<QString, QList<QJsonObject>> branches;
    QSet<QString> notGiven;
    QJsonArray wanted;
    for (const QString &id : changes.order) {
        if (const auto included = changes.included.constFind(id); included != changes.included.cend()) {
            branches[id].append(*included);
            continue;
        }
        const QStringList revisions = changes.leaves.value(id);
        if (revisions.isEmpty()) // asked for again: the server's newest, whatever it is now
            wanted.append(QJsonObject{{QStringLiteral("id"), id}});
        for (const QString &revision : revisions)
            wanted.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("rev"), revision}});
    }
    if (!wanted.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("revs"), QStringLiteral("true"));
        // A leaf replaced (and compacted) since the feed named it is answered with its newest
        // descendant instead of an error.
        query.addQueryItem(QStringLiteral("latest"), QStringLiteral("true"));
        const QJsonArray results =
            m_context.client.postJson(QStringLiteral("_bulk_get"), QJsonDocument(QJsonObject{{QStringLiteral("docs"), wanted}}), query)
                .object()
                .value(QStringLiteral("results"))
                .toArray();
        for (const QJsonValue &result : results) {
            const QString id = result.toObject().value(QStringLiteral("id")).toString();
            for (const QJsonValue &entry : result.toObject().value(QStringLiteral("docs")).toArray()) {
                const QJsonObject answer = entry.toObject();
                if (answer.contains(QStringLiteral("ok"))) {
                    branches[id].append(answer.value(QStringLiteral("ok")).toObject());
                    continue;
                }
                // Still an error: told, counted and asked for again in the next round.
                const QJsonObject error = answer.value(QStringLiteral("error")).toObject();
                QString reason = error.value(QStringLiteral("error")).toString().left(40);
                reason.removeIf([](QChar c) { return !c.isLetterOrNumber() && c != QLatin1Char('_'); });
                qCWarning(lcSyncData) << "The server could not give" << id << error.value(QStringLiteral("rev")).toString() << reason;
                if (!m_unavailable.contains(id))
                    failures.append({id, QStringLiteral("unavailable")});
                m_unavailable.insert(id);
                notGiven.insert(id);
            }
        }
    }

    // Every leaf to open, opened at once; then taken document by document, in the feed's order.
    const auto opens = [](const QString &id, const QJsonObject &document) {
        return !document.isEmpty() && !SyncDocument::isResolutionTombstone(document)
            && document.value(QStringLiteral("_id")).toString() == id;
    };
    std::vector<const QJsonObject *> toOpen;
    for (const QString &id : changes.order) {
        const auto found = branches.constFind(id);
        if (found == branches.cend())
            continue;
        for (const QJsonObject &document : *found)
            if (opens(id, document))
                toOpen.push_back(&document);
    }
    std::vector<SyncDocument::Decoded> opened = decodeAll(toOpen, m_context.syncKey, m_context.tables);
    auto next = opened.begin();

    std::vector<SyncRecordStore::RemoteRecord> winners;
    QJsonArray tombstones;
    std::vector<SyncRecordStore::Resend> resend;
    for (const QString &id : changes.order) {
        std::vector<SyncRecordStore::RemoteRecord> candidates;
        const QList<QJsonObject> leaves = branches.value(id);
        for (const QJsonObject &document : leaves) {
            if (document.isEmpty() || SyncDocument::isResolutionTombstone(document))
                continue;
            if (document.value(QStringLiteral("_id")).toString() != id) {
                failures.append({id, QStringLiteral("wrongId")});
                continue;
            }
            SyncDocument::Decoded decoded = std::move(*next++);
            if (!decoded.record) {
                const QString revision = document.value(QStringLiteral("_rev")).toString();
                qCWarning(lcSyncData) << "Refused" << id << revision << decoded.refusal;
                failures.append({id, decoded.refusal});
                // Asked for again in later rounds, counted as waiting meanwhile, until it opens or
                // a later revision replaces it: a server whose copy was damaged may be repaired,
                // and the checkpoint moves on past this page.
                if (decoded.refusal != QStringLiteral("badId"))
                    m_unavailable.insert(id);
                // The server's only state of a row of ours is not one a device made (a forged
                // deletion, an older body replayed): ours goes again on top of it, as after a
                // server that went back.
                if (leaves.size() == 1 && decoded.refusal != QStringLiteral("badId"))
                    resend.push_back({id.section(QLatin1Char(':'), 0, 0), id.section(QLatin1Char(':'), 1), revision});
                continue;
            }
            candidates.push_back(std::move(*decoded.record));
        }
        if (candidates.empty()) {
            refuseUnsealedState(id, leaves, failures, resend);
            continue;
        }
        if (!notGiven.contains(id))
            m_unavailable.remove(id); // refused before, replaced by a revision that opens
        // Every device picks the same branch: the newer modification, ties to the greater revision.
        auto winner = candidates.begin();
        for (auto it = candidates.begin() + 1; it != candidates.end(); ++it)
            if (SyncConflictRule::remoteWins(winner->localModifiedAt, winner->revision, it->localModifiedAt, it->revision))
                winner = it;
        for (auto it = candidates.begin(); it != candidates.end(); ++it)
            if (it != winner)
                tombstones.append(SyncDocument::resolutionTombstone(id, it->revision, m_context.syncKey));
        winners.push_back(std::move(*winner));
    }
    m_context.store.resend(resend);
    if (!tombstones.isEmpty()) {
        qCInfo(lcSyncData) << "Closing" << tombstones.size() << "losing branches of conflicts";
        m_context.client.postJson(QStringLiteral("_bulk_docs"),
                                  QJsonDocument(QJsonObject{{QStringLiteral("new_edits"), false}, {QStringLiteral("docs"), tombstones}}));
    }
    return winners;
}

// A document whose every leaf is a deletion without a sealed body holds no state a device made: a
// resolution deletion only ever closes a branch beside another one. Its row goes again on top of
// it, as after a forged deletion. Nothing when a leaf could not be read.
void CouchReplicator::refuseUnsealedState(const QString &id, const QList<QJsonObject> &leaves, QList<SyncRecordFailure> &failures,
                                          std::vector<SyncRecordStore::Resend> &resend)
{
    QString newest;
    for (const QJsonObject &leaf : leaves) {
        if (!SyncDocument::isResolutionTombstone(leaf) || leaf.value(QStringLiteral("_id")).toString() != id)
            return;
        const QString revision = leaf.value(QStringLiteral("_rev")).toString();
        if (newest.isEmpty() || SyncConflictRule::compareRevisions(revision, newest) > 0)
            newest = revision;
    }
    if (newest.isEmpty() || m_unavailable.contains(id))
        return;
    qCWarning(lcSyncData) << "Refused" << id << newest << QStringLiteral("unsealedDeletion");
    failures.append({id, QStringLiteral("unsealedDeletion")});
    if (m_context.tables.contains(id.section(QLatin1Char(':'), 0, 0)))
        resend.push_back({id.section(QLatin1Char(':'), 0, 0), id.section(QLatin1Char(':'), 1), newest});
}

// Applies `records`; the ones the store defers are tried again while others go in, since a row
// may arrive before the row it points to (the tables' order is not the order of their keys).
// What is still deferred at the end of a round is kept by keepWaiting().
CouchReplicator::Applied CouchReplicator::applyRecords(std::vector<SyncRecordStore::RemoteRecord> records)
{
    // A record kept from before gives way to a copy of the same document that came since.
    QSet<QString> arrived;
    for (const SyncRecordStore::RemoteRecord &record : records)
        arrived.insert(SyncDocument::documentId(record.table, record.recordId));
    for (SyncRecordStore::RemoteRecord &record : m_deferred) {
        const QString id = SyncDocument::documentId(record.table, record.recordId);
        if (arrived.contains(id))
            m_deferredFromStore.remove(id);
        else
            records.push_back(std::move(record));
    }
    m_deferred.clear();
    Applied result;
    std::vector<SyncRecordStore::Resend> resend;
    for (;;) {
        const std::vector<SyncRecordStore::ApplyResult> outcomes = m_context.store.applyRemote(records);
        std::vector<SyncRecordStore::RemoteRecord> deferred;
        int progress = 0;
        for (size_t i = 0; i < outcomes.size() && i < records.size(); ++i) {
            const QString id = SyncDocument::documentId(records[i].table, records[i].recordId);
            using Outcome = SyncRecordStore::ApplyResult::Outcome;
            if (outcomes[i].outcome == Outcome::deferred) {
                m_deferredReasons.insert(id, outcomes[i].reason);
                deferred.push_back(std::move(records[i]));
                continue;
            }
            switch (outcomes[i].outcome) {
            case Outcome::applied:
                ++result.count;
                ++progress;
                break;
            case Outcome::refused:
                result.refused.append({id, outcomes[i].reason});
                break;
            case Outcome::older:
                // The server's newest is older than what it confirmed to us: ours goes again, on top
                // of it. A copy kept from an earlier round may simply be stale: nothing to send then.
                if (!m_deferredFromStore.contains(id)) {
                    qCInfo(lcSyncData) << "The server's newest of" << id << "is older than this device's; sending ours again";
                    resend.push_back({records[i].table, records[i].recordId, records[i].revision});
                }
                break;
            case Outcome::keptLocal:
            case Outcome::deferred:
                break;
            }
            m_deferredReasons.remove(id);
            m_deferredFromStore.remove(id);
        }
        if (deferred.empty() || progress == 0) {
            m_deferred = std::move(deferred);
            break;
        }
        records = std::move(deferred);
    }
    m_context.store.resend(resend);
    return result;
}

bool CouchReplicator::bringFiles(SyncRecordStore::RemoteRecord &record, QList<SyncRecordFailure> &failures)
{
    const QString id = SyncDocument::documentId(record.table, record.recordId);
    for (const QString &column : SyncDocument::missingPayloads(record)) {
        const QJsonObject reference = record.columns.value(column).toObject();
        const QByteArray expectedDigest = reference.value(QStringLiteral("sha256")).toString().toLatin1();
        const qint64 expectedSize = SyncRecordCodec::wholeNumber(reference.value(QStringLiteral("size"))).value_or(-1);
        QString failure;
        if (expectedSize < 0) {
            failure = QStringLiteral("hashMismatch");
        } else if (expectedSize == 0) {
            record.payloads.push_back({column, {}, {}});
        } else if (m_context.store.holdsPayload(record.table, record.recordId, column, expectedDigest, expectedSize)) {
            // Came whole in an earlier round that was cut short: it does not come again.
            record.payloads.push_back({column, {}, {}, true});
        } else {
            auto payload = downloadFile(id, record.revision, column, expectedSize, expectedDigest, failure);
            if (payload)
                record.payloads.push_back(std::move(*payload));
        }
        if (failure.isEmpty())
            continue;
        // Told, counted as waiting and asked for again in the next round; the rest goes on.
        qCWarning(lcSyncData) << "The file of" << id << record.revision << "did not arrive:" << failure;
        if (!m_unavailable.contains(id))
            failures.append({id, failure});
        m_unavailable.insert(id);
        return false;
    }
    return true;
}

bool CouchReplicator::openApartBytes(SyncRecordStore::RemoteRecord &record, QList<SyncRecordFailure> &failures)
{
    const QString id = SyncDocument::documentId(record.table, record.recordId);
    for (auto payload = record.payloads.begin(); payload != record.payloads.end();) {
        if (!SyncDocument::isBytesColumn(record.table, payload->column)) {
            ++payload;
            continue;
        }
        // Checked against its digest and size already, as a file is; then opened into its column.
        QByteArray sealed = payload->bytes;
        if (payload->file) {
            QFile file(payload->file->path());
            sealed = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
        try {
            const QByteArray bytes = SyncDocument::openBytesColumn(m_context.syncKey, id, payload->column, sealed);
            record.columns.insert(payload->column, QString::fromLatin1(bytes.toBase64()));
        } catch (const std::exception &) {
            qCWarning(lcSyncData) << "Refused" << id << record.revision << "tampered";
            if (!m_unavailable.contains(id))
                failures.append({id, QStringLiteral("tampered")});
            m_unavailable.insert(id);
            return false;
        }
        payload = record.payloads.erase(payload);
    }
    return true;
}

std::optional<SyncRecordStore::RemoteRecord::Payload> CouchReplicator::downloadFile(const QString &id, const QString &revision,
                                                                                    const QString &column, qint64 expectedSize,
                                                                                    const QByteArray &expectedDigest, QString &failure)
{
    SpoolWriter spool(m_downloadFolder);
    qint64 received = 0;
    bool tooLong = false;
    bool unwritten = false;
    const auto sink = [&](QByteArrayView piece) {
        received += piece.size();
        if (received > expectedSize) {
            tooLong = true;
            return false;
        }
        if (!spool.write(piece)) {
            unwritten = true;
            return false;
        }
        return true;
    };
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("rev"), revision);
    CouchClient::Response response;
    try {
        response = m_context.client.download(id, column, query, sink);
    } catch (const SyncError &error) {
        if (unwritten) {
            qCWarning(lcSyncData) << "Could not write a downloaded file:" << spool.errorString();
            throw std::system_error(std::make_error_code(std::errc::io_error));
        }
        if (error.code() != SyncError::Code::serverError)
            throw;
        failure = tooLong ? QStringLiteral("hashMismatch") : QStringLiteral("unavailable");
        return std::nullopt;
    }
    const int status = response.status;
    if (status == 401 || status == 403 || status == 429 || status >= 500)
        CouchClient::throwForStatus(response);
    if (status < 200 || status >= 300) {
        failure = QStringLiteral("unavailable");
        return std::nullopt;
    }
    if (received != expectedSize || spool.sha256() != expectedDigest) {
        failure = QStringLiteral("hashMismatch");
        return std::nullopt;
    }
    return SyncRecordStore::RemoteRecord::Payload{column, {}, spool.finish()};
}

void CouchReplicator::loadWaiting()
{
    m_deferred.clear();
    m_deferredReasons.clear();
    m_deferredFromStore.clear();
    m_unavailable.clear();
    std::vector<SyncRecordStore::WaitingDocument> stored = m_context.store.waitingDocuments();
    m_hadWaiting = !stored.empty();
    for (SyncRecordStore::WaitingDocument &waiting : stored) {
        if (waiting.document.isEmpty()) {
            m_unavailable.insert(waiting.documentId);
            continue;
        }
        SyncDocument::Decoded decoded =
            SyncDocument::decode(QJsonDocument::fromJson(waiting.document).object(), m_context.syncKey, m_context.tables);
        if (!decoded.record) {
            qCWarning(lcSyncData) << "Dropped a kept record that no longer opens" << waiting.documentId << decoded.refusal;
            continue;
        }
        for (SyncRecordStore::RemoteRecord::Payload &file : waiting.files)
            decoded.record->payloads.push_back(std::move(file));
        if (!SyncDocument::missingPayloads(*decoded.record).isEmpty()) {
            m_unavailable.insert(waiting.documentId); // its files were not kept: it is asked for again
            continue;
        }
        m_deferredReasons.insert(waiting.documentId, waiting.reason);
        m_deferredFromStore.insert(waiting.documentId);
        m_deferred.push_back(std::move(*decoded.record));
    }
}

// Keeps what could not apply in this round, to try again in the next; it counts as waiting until
// then. A record still refused now, with every row of the round in, is worth a warning.
void CouchReplicator::keepWaiting(QList<SyncRecordFailure> &failures)
{
    std::vector<SyncRecordStore::WaitingDocument> waiting;
    for (const SyncRecordStore::RemoteRecord &record : m_deferred) {
        const QString id = SyncDocument::documentId(record.table, record.recordId);
        const QString reason = m_deferredReasons.value(id);
        qCWarning(lcSyncData) << "Kept to apply later" << id << record.revision << reason;
        failures.append({id, QStringLiteral("waiting")});
        // A file the row held is not at hand to keep: the document is asked for again instead.
        if (std::any_of(record.payloads.begin(), record.payloads.end(), [](const auto &payload) { return payload.held; })) {
            m_unavailable.insert(id);
            continue;
        }
        // The files go beside the document as they are, and stand in it as stubs.
        QJsonObject document = QJsonDocument::fromJson(record.serverCopy).object();
        if (!record.payloads.empty()) {
            QJsonObject stubs;
            for (const auto &payload : record.payloads)
                stubs.insert(payload.column, QJsonObject{{QStringLiteral("content_type"), QStringLiteral("application/octet-stream")},
                                                         {QStringLiteral("length"), payload.file ? payload.file->size() : payload.bytes.size()},
                                                         {QStringLiteral("stub"), true}});
            document.insert(QStringLiteral("_attachments"), stubs);
        }
        waiting.push_back({id, QJsonDocument(document).toJson(QJsonDocument::Compact), reason, record.payloads});
    }
    for (const QString &id : std::as_const(m_unavailable))
        waiting.push_back({id, {}, QStringLiteral("unavailable")});
    if (!waiting.empty() || m_hadWaiting)
        m_context.store.replaceWaitingDocuments(waiting);
    m_hadWaiting = !waiting.empty();
    m_deferred.clear();
    m_deferredReasons.clear();
    m_deferredFromStore.clear();
}

void CouchReplicator::saveCheckpoint(const QJsonValue &sequence)
{
    QJsonObject document{{QStringLiteral("last_seq"), sequence}};
    if (!m_checkpointRevision.isEmpty())
        document.insert(QStringLiteral("_rev"), m_checkpointRevision);
    CouchClient::Response put =
        m_context.client.request("PUT", m_context.checkpointId, {}, QJsonDocument(document).toJson(QJsonDocument::Compact));
    if (put.status == 409) { // written by an earlier run we do not know the revision of
        const CouchClient::Response current = m_context.client.request("GET", m_context.checkpointId);
        document.insert(QStringLiteral("_rev"), current.json().object().value(QStringLiteral("_rev")));
        put = m_context.client.request("PUT", m_context.checkpointId, {}, QJsonDocument(document).toJson(QJsonDocument::Compact));
    }
    CouchClient::throwForStatus(put);
    m_checkpointRevision = put.json().object().value(QStringLiteral("rev")).toString();
    m_checkpointSequence = sequence;
    m_context.store.setEngineValue(checkpointKey, m_checkpointRevision);
}

void CouchReplicator::syncPreferences(bool sendOurs)
{
    ReplicatedPreferences &preferences = *m_context.preferences;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::vector<SingletonLeaf> leaves = readSingleton(preferencesDocumentId);
        for (const SingletonLeaf &leaf : leaves) {
            if (leaf.content)
                preferences.mergeRemote(QJsonDocument::fromJson(*leaf.content).object());
            else
                qCWarning(lcSyncData) << "Refused" << preferencesDocumentId << leaf.revision << "tampered; replacing it";
        }
        const bool replaceWinner = !leaves.empty() && !leaves.front().content;
        // A server without the document (its database made again) gets ours when we send.
        const bool serverLacksOurs = leaves.empty() && !preferences.document().isEmpty();
        if (leaves.size() <= 1 && !replaceWinner && !(sendOurs && (preferences.hasUnsentChanges() || serverLacksOurs)))
            return;
        // The merged copy over the winner; every other leaf closed in the same request.
        const QJsonObject entries = preferences.document();
        QJsonObject document =
            sealedSingleton(m_context.syncKey, preferencesDocumentId, QJsonDocument(entries).toJson(QJsonDocument::Compact));
        if (!leaves.empty())
            document.insert(QStringLiteral("_rev"), leaves.front().revision);
        QJsonArray documents{document};
        for (size_t i = 1; i < leaves.size(); ++i)
            documents.append(QJsonObject{{QStringLiteral("_id"), preferencesDocumentId},
                                         {QStringLiteral("_rev"), leaves[i].revision},
                                         {QStringLiteral("_deleted"), true}});
        const QJsonArray answers =
            m_context.client.postJson(QStringLiteral("_bulk_docs"), QJsonDocument(QJsonObject{{QStringLiteral("docs"), documents}}))
                .array();
        if (answers.first().toObject().contains(QStringLiteral("error")))
            continue; // another device wrote meanwhile: merge theirs and try again
        preferences.markSent(entries);
        if (leaves.size() > 1)
            qCInfo(lcSyncData) << "Merged and closed" << leaves.size() - 1 << "conflicting copies of the shared preferences";
        return;
    }
}

QString CouchReplicator::currentSequence()
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("since"), QStringLiteral("now"));
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("0"));
    const QJsonObject page = m_context.client.getJson(QStringLiteral("_changes"), query).object();
    return sequenceText(page.value(QStringLiteral("last_seq")));
}

std::optional<QString> CouchReplicator::waitForChanges(const QString &since, std::chrono::milliseconds wait,
                                                      const std::function<bool()> &waiting)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("feed"), QStringLiteral("longpoll"));
    query.addQueryItem(QStringLiteral("since"), since);
    query.addQueryItem(QStringLiteral("timeout"), QString::number(wait.count()));
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("1"));
    // One change at most: an answer far larger is not a longpoll's.
    constexpr qsizetype largestAnswer = 4 * 1024 * 1024;
    static const QByteArray opening = QByteArrayLiteral("{\"results\":[");
    QByteArray body;
    bool told = false;
    bool givenUp = false;
    const auto sink = [&](QByteArrayView piece) {
        body.append(piece.data(), piece.size());
        if (body.size() > largestAnswer)
            return false;
        // CouchDB opens the answer and sends a blank line once it waits: nothing but blanks after
        // the opening means no change yet, and the wait is set on the database.
        if (!told && waiting && body.trimmed().startsWith(opening) && body.trimmed().size() == opening.size()
            && body.count('\n') >= 2) {
            told = true;
            if (!waiting()) {
                givenUp = true;
                return false;
            }
        }
        return true;
    };
    CouchClient::Response answer;
    try {
        // Our own read time-out ends the wait even when the server ignores its `timeout`.
        answer = m_context.client.readStreamed(QStringLiteral("_changes"), query, sink, wait + std::chrono::seconds(5));
    } catch (const SyncError &error) {
        if (givenUp && error.code() == SyncError::Code::serverError)
            return std::nullopt;
        throw;
    }
    CouchClient::throwForStatus(answer);
    const QJsonDocument page = QJsonDocument::fromJson(body);
    if (!page.isObject())
        throw SyncError(SyncError::Code::serverError);
    return sequenceText(page.object().value(QStringLiteral("last_seq")));
}

} // namespace mivra
