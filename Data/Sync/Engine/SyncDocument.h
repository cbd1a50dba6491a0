#pragma once

#include "Sync/SyncRecordStore.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace mivra {

// One row as one document on the server. Id "<table>:<lower-case uuid>"; body: the table, the
// format version and one blob sealed under the sync key (bound to the id) holding the format, the
// row's id, table, modification time, deleted flag, the revision it replaces and every column; file
// payloads travel as attachments of the stored file's bytes, sent as binary parts beside the document, their SHA-256 and size inside the
// sealed columns. The revision id is a keyed digest of the sealed body and the revision it
// replaces, so a device can tell that a revision is one a device of the practice made, where it
// stands in the record's history and whether a deletion is one. The server learns ids, revisions,
// times of upload and sizes, never a value. docs/sync-sealing.md tells what is bound and why.
namespace SyncDocument {

inline constexpr int formatVersion = 2;
// Written by earlier versions: the deletion flag and modification time are sealed, the revision is
// not bound to the body. Still read, so a practice's documents and older devices keep working.
inline constexpr int firstFormatVersion = 1;

QString documentId(const QString &table, const QString &recordId);

// CouchDB refuses a document whose body is larger than its `max_document_size` (8,000,000 bytes
// by default), and the sealed body is base64 of bytes that hold a byte column's base64 again. A
// body estimated above this goes without its largest byte columns that are not files (the
// profile's signature and stamp images): each travels beside the document like a file, sealed
// under the sync key and bound to its document and column, its digest and size standing in the
// sealed columns. Bodies within it stay as every earlier version reads them.
inline constexpr qint64 inlineBodyLimit = 7'000'000;

struct ApartBytes {
    QString column;
    QByteArray sealed; // what travels: sealBytesColumn() of the column's bytes
};

struct Encoded {
    QJsonObject document; // ready for _bulk_docs with new_edits:false
    QString revision;
    std::optional<QString> base; // the server's revision it replaces
    QByteArray canonicalColumns; // SyncRecordCodec::canonicalText() of the change's columns
    std::vector<ApartBytes> apart; // byte columns that go beside the body (see inlineBodyLimit)
};

// A byte column sent beside its document: sealed under the sync key, bound to the document and
// column, alike for the same bytes (so the same change makes the same revision). openBytesColumn()
// throws for a box that does not open there.
QByteArray sealBytesColumn(const QByteArray &syncKey, const QString &documentId, const QString &column, const QByteArray &bytes);
QByteArray openBytesColumn(const QByteArray &syncKey, const QString &documentId, const QString &column, const QByteArray &sealed);
// Whether `column` of `table` holds bytes that are not a file: such a column that came as a
// reference ({"sha256", "size"}) was sent beside its document.
bool isBytesColumn(const QString &table, const QString &column);

// The document of a local change, a child of its server revision (a first revision when that one
// has no generation a child can follow). The same change encodes to the same revision, so a send
// cut short and repeated makes no second branch. Each of `files` (the change's payload columns that
// hold bytes) is named in `_attachments` as one that follows the document ("follows": true, its
// length): such a document goes alone, its files as binary parts of a multipart/related PUT (see
// MultipartRelatedBody); one without files goes in _bulk_docs.
Encoded encode(const SyncRecordStore::LocalChange &change, const std::vector<SyncRecordStore::PayloadReference> &files,
               const QByteArray &syncKey);

struct Decoded {
    std::optional<SyncRecordStore::RemoteRecord> record;
    QString refusal; // set when record is absent: a short code, never content
};

// Opens and checks a document as _bulk_get returns it. A file payload inline is checked here; one
// that came as a stub is left out of the record's payloads, to be brought in apart and checked
// against its column's digest and size (see missingPayloads()). Refuses, with a
// reason: an id outside `tables` or not "<table>:<lower-case uuid>" ("badId"), a body naming
// another table ("wrongTable"), another format ("unsupportedFormat"), a blob that does not open
// under the key for this id or whose sealed format differs from the one outside ("tampered"), a
// revision id that is not the one its sealed body makes ("wrongRevision"), a deletion flag the
// sealed body does not carry ("unsealedDeletion"), a payload missing or not matching its hash
// ("hashMismatch"), a revision generation no child can follow or a sealed number (modification
// time, file size) that is not a whole number within +-2^53 ("outOfRange").
Decoded decode(const QJsonObject &document, const QByteArray &syncKey, const QStringList &tables);

// The file payload columns of `record` whose bytes it does not hold yet: they came as stubs.
QStringList missingPayloads(const SyncRecordStore::RemoteRecord &record);

// A deletion that ends a losing branch of a conflict: no sealed body. Every device makes the same
// one for the same branch.
QJsonObject resolutionTombstone(const QString &documentId, const QString &losingRevision, const QByteArray &syncKey);
bool isResolutionTombstone(const QJsonObject &document);

} // namespace SyncDocument
} // namespace mivra
