#include "Sync/Engine/SyncDocument.h"

#include "Crypto/CryptoPrimitives.h"
#include "Sync/Engine/SyncKeys.h"
#include "Sync/SyncConflictRule.h"
#include "Sync/SyncRecordCodec.h"
#include "Tables/SynchronizedTables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>
#include <limits>

namespace mivra::SyncDocument {

namespace {

const QString sealedKey = QStringLiteral("sealed");

// The generation of a revision a child can follow: readable, from 1 up to one below the largest.
// Revisions come from the server, which can name any number.
std::optional<qint64> followableGeneration(const QString &revision)
{
    const std::optional<qint64> generation = SyncConflictRule::generation(revision);
    if (!generation || *generation < 1 || *generation == std::numeric_limits<qint64>::max())
        return std::nullopt;
    return generation;
}

QString revisionHash(const QString &revision)
{
    return revision.mid(revision.indexOf(QLatin1Char('-')) + 1);
}

// The revision id `hash` takes as the child of `parent` (none: a first revision), which must have a
// followable generation.
QString childRevision(const std::optional<QString> &parent, const QString &hash)
{
    return QString::number(parent ? *followableGeneration(*parent) + 1 : 1) + QLatin1Char('-') + hash;
}

// A revision `hash` as the child of `parent` (none: a first revision), with its history.
void setRevision(QJsonObject &document, const std::optional<QString> &parent, const QString &hash)
{
    const qint64 gen = parent ? *followableGeneration(*parent) + 1 : 1;
    QJsonArray ids{hash};
    if (parent)
        ids.append(revisionHash(*parent));
    document.insert(QStringLiteral("_rev"), childRevision(parent, hash));
    // A first revision has no history to tell; a later one names its parent, so the server
    // files it on the right branch.
    if (parent)
        document.insert(QStringLiteral("_revisions"), QJsonObject{{QStringLiteral("start"), double(gen)}, {QStringLiteral("ids"), ids}});
}

// The hash part of a revision: a keyed digest of the revision it replaces, the id and the sealed
// plaintext. The same change encodes to the same revision, and no one without the key can name a
// revision for a body.
QString revisionDigest(const QByteArray &syncKey, const QString &base, const QByteArray &id, const QByteArray &plaintext)
{
    return QString::fromLatin1(SyncKeys::keyedDigest(syncKey, base.toUtf8() + '\n' + id + '\n' + plaintext));
}

bool isLowerUuid(const QString &text)
{
    const QUuid uuid = QUuid::fromString(text);
    return !uuid.isNull() && uuid.toString(QUuid::WithoutBraces) == text;
}

} // namespace

QString documentId(const QString &table, const QString &recordId)
{
    return table + QLatin1Char(':') + recordId.toLower();
}

Encoded encode(const SyncRecordStore::LocalChange &change, const std::vector<SyncRecordStore::PayloadReference> &files,
               const QByteArray &syncKey)
{
    const QString id = documentId(change.table, change.recordId);
    // A server revision no child can follow is not built on: the change goes as a first revision,
    // a branch beside it.
    const std::optional<QString> parent =
        change.serverRevision && followableGeneration(*change.serverRevision) ? change.serverRevision : std::nullopt;
    const QString base = parent.value_or(QString());
    // The compact JSON of the object of every member below, the columns among them: its members
    // go in key order, so the columns' own canonical text (which the store keeps as the server's
    // copy) stands in it between "base" and "deleted", and is serialised once for both.
    QJsonObject columns = change.deleted ? QJsonObject() : change.columns;
    const QByteArray changeColumns = SyncRecordCodec::canonicalText(columns);
    std::vector<ApartBytes> apart;
    // The sealed body is base64 of the plaintext, which holds the columns and about 300 bytes more.
    qint64 estimated = (qint64(changeColumns.size()) + 400) * 4 / 3;
    if (estimated > inlineBodyLimit) {
        QStringList largest;
        for (auto it = columns.begin(); it != columns.end(); ++it)
            if (it.value().isString() && isBytesColumn(change.table, it.key()))
                largest << it.key();
        std::sort(largest.begin(), largest.end(), [&columns](const QString &left, const QString &right) {
            return columns.value(left).toString().size() > columns.value(right).toString().size();
        });
        for (const QString &column : std::as_const(largest)) {
            if (estimated <= inlineBodyLimit)
                break;
            const QString text = columns.value(column).toString();
            const QByteArray sealed = sealBytesColumn(syncKey, id, column, QByteArray::fromBase64(text.toLatin1()));
            columns.insert(column, QJsonObject{{QStringLiteral("sha256"), QString::fromLatin1(SyncRecordCodec::sha256Hex(sealed))},
                                               {QStringLiteral("size"), qint64(sealed.size())}});
            estimated -= qint64(text.size()) * 4 / 3;
            apart.push_back({column, sealed});
        }
    }
    const QByteArray canonicalColumns = apart.empty() ? changeColumns : SyncRecordCodec::canonicalText(columns);
    const QByteArray head = QJsonDocument(QJsonObject{{QStringLiteral("base"), base}}).toJson(QJsonDocument::Compact);
    const QByteArray tail = QJsonDocument(QJsonObject{
                                              {QStringLiteral("format"), formatVersion},
                                              {QStringLiteral("id"), change.recordId.toLower()},
                                              {QStringLiteral("table"), change.table},
                                              {QStringLiteral("deleted"), change.deleted},
                                              {QStringLiteral("modifiedAt"), double(change.localModifiedAt.toMSecsSinceEpoch())},
                                          })
                                .toJson(QJsonDocument::Compact);
    const QByteArray plaintext = head.chopped(1) + ",\"columns\":" + canonicalColumns + ',' + tail.mid(1);
    const QByteArray idBytes = id.toUtf8();
    QJsonObject document{
        {QStringLiteral("_id"), id},
        {QStringLiteral("table"), change.table},
        {QStringLiteral("format"), formatVersion},
        {sealedKey, QString::fromLatin1(SyncKeys::seal(syncKey, idBytes, plaintext).toBase64())},
    };
    setRevision(document, parent, revisionDigest(syncKey, base, idBytes, plaintext));
    if (change.deleted) {
        document.insert(QStringLiteral("_deleted"), true);
    } else if (!files.empty() || !apart.empty()) {
        // Each file names the generation of the revision that brings it (its `revpos`): CouchDB
        // stores 0 for a file without one, and a reader asking with `atts_since` would then take a
        // changed file for an unchanged one.
        const qint64 generation = parent ? *followableGeneration(*parent) + 1 : 1;
        QJsonObject attachments;
        for (const SyncRecordStore::PayloadReference &file : files)
            attachments.insert(file.column, QJsonObject{{QStringLiteral("content_type"), QStringLiteral("application/octet-stream")},
                                                        {QStringLiteral("follows"), true},
                                                        {QStringLiteral("length"), file.size},
                                                        {QStringLiteral("revpos"), double(generation)}});
        for (const ApartBytes &bytes : apart)
            attachments.insert(bytes.column, QJsonObject{{QStringLiteral("content_type"), QStringLiteral("application/octet-stream")},
                                                         {QStringLiteral("follows"), true},
                                                         {QStringLiteral("length"), qint64(bytes.sealed.size())},
                                                         {QStringLiteral("revpos"), double(generation)}});
        document.insert(QStringLiteral("_attachments"), attachments);
    }
    return {document, document.value(QStringLiteral("_rev")).toString(), parent, changeColumns, std::move(apart)};
}

namespace {

QByteArray bytesColumnContext(const QString &documentId, const QString &column)
{
    return documentId.toUtf8() + '/' + column.toUtf8();
}

} // namespace

QByteArray sealBytesColumn(const QByteArray &syncKey, const QString &documentId, const QString &column, const QByteArray &bytes)
{
    // The nonce is a keyed digest of what it seals (a synthetic one): the same bytes seal alike,
    // and no two different contents share a nonce.
    const QByteArray context = bytesColumnContext(documentId, column);
    const QByteArray nonce = QByteArray::fromHex(SyncKeys::keyedDigest(syncKey, "bytes\n" + context + '\n' + bytes)).left(12);
    return SyncKeys::sealWithNonce(syncKey, context, bytes, nonce);
}

QByteArray openBytesColumn(const QByteArray &syncKey, const QString &documentId, const QString &column, const QByteArray &sealed)
{
    return SyncKeys::open(syncKey, bytesColumnContext(documentId, column), sealed);
}

bool isBytesColumn(const QString &table, const QString &column)
{
    const SynchronizedTable *description = synchronizedTable(table);
    const std::optional<int> index = description ? description->columnIndex(column) : std::nullopt;
    if (!index)
        return false;
    const auto &definition = description->columns()[size_t(*index)];
    return definition.kind == SynchronizedTable::Kind::bytes && !definition.filePayload;
}

Decoded decode(const QJsonObject &document, const QByteArray &syncKey, const QStringList &tables)
{
    const QString id = document.value(QStringLiteral("_id")).toString();
    const qsizetype colon = id.indexOf(QLatin1Char(':'));
    const QString table = id.left(colon);
    const QString recordId = id.mid(colon + 1);
    if (colon <= 0 || !tables.contains(table) || !isLowerUuid(recordId))
        return {std::nullopt, QStringLiteral("badId")};
    if (document.value(QStringLiteral("table")).toString() != table)
        return {std::nullopt, QStringLiteral("wrongTable")};
    const int format = document.value(QStringLiteral("format")).toInt();
    if (format != formatVersion && format != firstFormatVersion)
        return {std::nullopt, QStringLiteral("unsupportedFormat")};
    // A revision no child can follow could be neither replaced nor closed.
    if (!followableGeneration(document.value(QStringLiteral("_rev")).toString()))
        return {std::nullopt, QStringLiteral("outOfRange")};

    QByteArray plaintext;
    QJsonObject sealed;
    try {
        const QByteArray blob = QByteArray::fromBase64(document.value(sealedKey).toString().toLatin1());
        plaintext = SyncKeys::open(syncKey, id.toUtf8(), blob);
        sealed = QJsonDocument::fromJson(plaintext).object();
    } catch (const std::exception &) {
        return {std::nullopt, QStringLiteral("tampered")};
    }
    // The format outside is the server's to change; the one inside is not. A later body dressed as
    // an earlier format would escape the revision check.
    if (sealed.value(QStringLiteral("format")).toInt(firstFormatVersion) != format)
        return {std::nullopt, QStringLiteral("tampered")};
    if (sealed.value(QStringLiteral("table")).toString() != table || sealed.value(QStringLiteral("id")).toString() != recordId)
        return {std::nullopt, QStringLiteral("wrongTable")};

    SyncRecordStore::RemoteRecord record;
    record.table = table;
    record.recordId = recordId;
    record.revision = document.value(QStringLiteral("_rev")).toString();
    // Only the sealed flag deletes: the server can set `_deleted` on any revision it holds.
    record.deleted = sealed.value(QStringLiteral("deleted")).toBool();
    if (document.value(QStringLiteral("_deleted")).toBool() && !record.deleted)
        return {std::nullopt, QStringLiteral("unsealedDeletion")};
    const std::optional<qint64> modifiedAt = SyncRecordCodec::wholeNumber(sealed.value(QStringLiteral("modifiedAt")));
    if (!modifiedAt)
        return {std::nullopt, QStringLiteral("outOfRange")};
    record.localModifiedAt = QDateTime::fromMSecsSinceEpoch(*modifiedAt, Qt::UTC);
    if (!record.deleted) {
        record.columns = sealed.value(QStringLiteral("columns")).toObject();
        const QJsonObject attachments = document.value(QStringLiteral("_attachments")).toObject();
        for (auto it = record.columns.begin(); it != record.columns.end(); ++it) {
            if (!it.value().isObject())
                continue;
            const QJsonObject reference = it.value().toObject();
            const std::optional<qint64> size = SyncRecordCodec::wholeNumber(reference.value(QStringLiteral("size")));
            if (!size || *size < 0)
                return {std::nullopt, QStringLiteral("outOfRange")};
            // A file that came as a stub is brought in apart and checked then.
            if (attachments.value(it.key()).toObject().value(QStringLiteral("stub")).toBool())
                continue;
            const QByteArray bytes =
                QByteArray::fromBase64(attachments.value(it.key()).toObject().value(QStringLiteral("data")).toString().toLatin1());
            if (!attachments.contains(it.key())
                || CryptoPrimitives::sha256(bytes).toHex() != reference.value(QStringLiteral("sha256")).toString().toLatin1()
                || bytes.size() != *size)
                return {std::nullopt, QStringLiteral("hashMismatch")};
            record.payloads.push_back({it.key(), bytes});
        }
    }
    if (format == formatVersion) {
        const QJsonValue base = sealed.value(QStringLiteral("base"));
        const std::optional<QString> parent = base.toString().isEmpty() ? std::nullopt : std::optional(base.toString());
        if (parent && !followableGeneration(*parent))
            return {std::nullopt, QStringLiteral("outOfRange")};
        if (!base.isString() || childRevision(parent, revisionDigest(syncKey, base.toString(), id.toUtf8(), plaintext)) != record.revision)
            return {std::nullopt, QStringLiteral("wrongRevision")};
        record.revisionSealed = true;
        record.base = base.toString();
    }
    QJsonObject copy = document;
    copy.remove(QStringLiteral("_attachments"));
    record.serverCopy = QJsonDocument(copy).toJson(QJsonDocument::Compact);
    return {std::move(record), {}};
}

QStringList missingPayloads(const SyncRecordStore::RemoteRecord &record)
{
    QStringList missing;
    if (record.deleted)
        return missing;
    for (auto it = record.columns.begin(); it != record.columns.end(); ++it) {
        const bool held = std::any_of(record.payloads.begin(), record.payloads.end(),
                                      [&](const SyncRecordStore::RemoteRecord::Payload &payload) { return payload.column == it.key(); });
        if (it.value().isObject() && !held)
            missing.append(it.key());
    }
    return missing;
}

QJsonObject resolutionTombstone(const QString &documentId, const QString &losingRevision, const QByteArray &syncKey)
{
    QJsonObject document{{QStringLiteral("_id"), documentId}, {QStringLiteral("_deleted"), true}};
    setRevision(document, losingRevision,
                QString::fromLatin1(SyncKeys::keyedDigest(syncKey, "resolved\n" + losingRevision.toUtf8())));
    return document;
}

bool isResolutionTombstone(const QJsonObject &document)
{
    return document.value(QStringLiteral("_deleted")).toBool() && !document.contains(sealedKey);
}

} // namespace mivra::SyncDocument
