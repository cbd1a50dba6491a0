/*
 * Checks the translation between a changed row and the sealed JSON document that goes to the
 * server, in both directions. Helpers build documents through the encoder, or by hand where a test
 * needs content the encoder would not produce, and the parameterised suites pass them to decode or
 * compare encode's output with a body rebuilt here. The last test covers a column too large for
 * the body, which travels beside it. The tests share one sync key and one record id, and document
 * ids have the form table:record.
 */
#include "Crypto/CryptoPrimitives.h"
#include "Sync/Engine/SyncDocument.h"
#include "Sync/Engine/SyncKeys.h"

#include <QJsonDocument>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

using namespace mivra;

namespace {

// Derived from fixed bytes, so a document sealed by one helper opens in any test of this file and
// digests can be recomputed with the same key.
const QByteArray syncKey = SyncKeys::deriveSyncKey(QByteArray(16, '\x07'));
const QStringList tables{QStringLiteral("patientRecord")};
const QString recordId = QStringLiteral("0b5e4c1e-3f1a-4d7e-9a52-3c2d1e0f9a11");
const QString documentId = QStringLiteral("patientRecord:") + recordId;

// Goes through the real encoder. The row's server revision is of generation 3, so the document
// comes out as generation 4, with a digest the encoder computes; the cases below rely on that when
// they put another revision in its place.
QJsonObject currentDocument(bool deleted = false)
{
    SyncRecordStore::LocalChange change;
    change.table = QStringLiteral("patientRecord");
    change.recordId = recordId;
    change.deleted = deleted;
    change.columns = deleted ? QJsonObject() : QJsonObject{{QStringLiteral("name"), QStringLiteral("Paciente")}};
    change.localModifiedAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    change.serverRevision = QStringLiteral("3-0123456789abcdef0123456789abcdef");
    return SyncDocument::encode(change, {}, syncKey).document;
}

// A document as earlier versions wrote it: no format or base inside the seal, a free revision.
QJsonObject earlierDocument()
{
    // The outer `table` and `_id` agree with the sealed members, so this document opens as it
    // stands. The document id is also passed to the seal, which ties the sealed text to this one
    // document.
    const QByteArray plaintext = QJsonDocument(QJsonObject{{QStringLiteral("id"), recordId},
                                                           {QStringLiteral("table"), QStringLiteral("patientRecord")},
                                                           {QStringLiteral("deleted"), false},
                                                           {QStringLiteral("modifiedAt"), 1'700'000'000'000.0},
                                                           {QStringLiteral("columns"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Paciente")}}}})
                                     .toJson(QJsonDocument::Compact);
    return QJsonObject{{QStringLiteral("_id"), documentId},
                       {QStringLiteral("_rev"), QStringLiteral("2-abc")},
                       {QStringLiteral("table"), QStringLiteral("patientRecord")},
                       {QStringLiteral("format"), 1},
                       {QStringLiteral("sealed"), QString::fromLatin1(SyncKeys::seal(syncKey, documentId.toUtf8(), plaintext).toBase64())}};
}

// The generation is 2^63 - 1, the end of a signed 64-bit integer: adding one to it for a child
// revision would overflow.
const QString largestGeneration = QStringLiteral("9223372036854775807-0123456789abcdef0123456789abcdef");

// A current document sealed by hand, as only a device holding the key could make it: the body's
// members replaced by `changes`, any revision.
QJsonObject handSealed(const QJsonObject &changes, const QString &revision)
{
    QJsonObject body{{QStringLiteral("format"), 2},
                     {QStringLiteral("id"), recordId},
                     {QStringLiteral("table"), QStringLiteral("patientRecord")},
                     {QStringLiteral("deleted"), false},
                     {QStringLiteral("modifiedAt"), 1'700'000'000'000.0},
                     {QStringLiteral("base"), QString()},
                     {QStringLiteral("columns"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Paciente")}}}};
    // insert() replaces a member that is already there, and does so whole: a case that changes
    // `columns` must give each column it wants to keep, as withFileOfSize does with the name.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        body.insert(it.key(), it.value());
    const QByteArray plaintext = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return QJsonObject{{QStringLiteral("_id"), documentId},
                       {QStringLiteral("_rev"), revision},
                       {QStringLiteral("table"), QStringLiteral("patientRecord")},
                       {QStringLiteral("format"), 2},
                       {QStringLiteral("sealed"), QString::fromLatin1(SyncKeys::seal(syncKey, documentId.toUtf8(), plaintext).toBase64())}};
}

// A file whose sealed size is `size`, its bytes beside it.
QJsonObject withFileOfSize(double size)
{
    // The digest is the true one for these four bytes and the data is attached, so the stated size
    // is the only thing wrong with the document. A refusal can then come only from the size, such
    // as -4 or 1e300.
    const QByteArray bytes("file");
    QJsonObject document =
        handSealed({{QStringLiteral("columns"),
                     QJsonObject{{QStringLiteral("name"), QStringLiteral("Paciente")},
                                 {QStringLiteral("photo"), QJsonObject{{QStringLiteral("sha256"), QString::fromLatin1(CryptoPrimitives::sha256(bytes).toHex())},
                                                                       {QStringLiteral("size"), size}}}}}},
                   QStringLiteral("1-0123456789abcdef0123456789abcdef"));
    document.insert(QStringLiteral("_attachments"),
                    QJsonObject{{QStringLiteral("photo"), QJsonObject{{QStringLiteral("data"), QString::fromLatin1(bytes.toBase64())}}}});
    return document;
}

// `document` with its member `key` set to `value`.
QJsonObject documentWith(QJsonObject document, const QString &key, const QJsonValue &value)
{
    // Works on its own copy and touches only the outer members, leaving the sealed text as it was.
    // That is how the cases make the outside of a document disagree with its inside.
    document.insert(key, value);
    return document;
}

// One document and what decode must say of it. The document is a function, so it is built when its
// test runs and not when the cases are registered. The last two fields are compared only when the
// document opens; for a refused one their values are not read.
struct DocumentCase {
    const char *name;
    std::function<QJsonObject()> document;
    const char *refusal; // empty: opens
    // True for the current format, whose body carries the base its revision follows from; false
    // for an earlier document, which opens although nothing inside the seal vouches for its
    // revision.
    bool revisionSealed;
    bool deleted;
};

class SyncDocumentDecode : public ::testing::TestWithParam<DocumentCase>
{
};

TEST_P(SyncDocumentDecode, OpensOnlyWhatADeviceSealed)
{
    const DocumentCase &c = GetParam();
    const SyncDocument::Decoded decoded = SyncDocument::decode(c.document(), syncKey, tables);
    EXPECT_EQ(decoded.refusal, QString::fromLatin1(c.refusal));
    // A record must be present exactly when no refusal is expected, so a decoder that returned
    // both, or neither, fails here.
    ASSERT_EQ(decoded.record.has_value(), QByteArray(c.refusal).isEmpty());
    if (decoded.record) {
        EXPECT_EQ(decoded.record->revisionSealed, c.revisionSealed);
        EXPECT_EQ(decoded.record->deleted, c.deleted);
    }
}

// The first three cases open; each of the others departs from a valid document in one respect and
// names the refusal for it. In currentPresentedAsEarlier, for example, the outer format says 1
// while the sealed body still says 2, and in anotherRevision the outer revision has generation 9
// where the encoder gave 4. The names become part of the test names, so they must stay unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncDocumentDecode,
    ::testing::Values(
        DocumentCase{"current", [] { return currentDocument(); }, "", true, false},
        DocumentCase{"currentDeletion", [] { return currentDocument(true); }, "", true, true},
        DocumentCase{"earlierFormat", earlierDocument, "", false, false},
        DocumentCase{"deletedFlagOutsideTheSeal",
                     [] { return documentWith(currentDocument(), QStringLiteral("_deleted"), true); },
                     "unsealedDeletion", false, false},
        DocumentCase{"deletedFlagOutsideAnEarlierSeal",
                     [] { return documentWith(earlierDocument(), QStringLiteral("_deleted"), true); },
                     "unsealedDeletion", false, false},
        DocumentCase{"anotherRevision",
                     [] { return documentWith(currentDocument(), QStringLiteral("_rev"), QStringLiteral("9-0123456789abcdef0123456789abcdef")); },
                     "wrongRevision", false, false},
        DocumentCase{"currentPresentedAsEarlier",
                     [] { return documentWith(currentDocument(), QStringLiteral("format"), 1); },
                     "tampered", false, false},
        DocumentCase{"unknownFormat",
                     [] { return documentWith(currentDocument(), QStringLiteral("format"), 3); },
                     "unsupportedFormat", false, false},
        // Numbers no device writes: refused, never cast or counted past their type's end.
        DocumentCase{"baseOfTheLargestGeneration",
                     [] { return handSealed({{QStringLiteral("base"), largestGeneration}}, QStringLiteral("5-0123456789abcdef0123456789abcdef")); },
                     "outOfRange", false, false},
        DocumentCase{"earlierFormatAtTheLargestGeneration",
                     [] { return documentWith(earlierDocument(), QStringLiteral("_rev"), largestGeneration); },
                     "outOfRange", false, false},
        DocumentCase{"generationPastTheLargest",
                     [] { return documentWith(earlierDocument(), QStringLiteral("_rev"), QStringLiteral("99999999999999999999-abc")); },
                     "outOfRange", false, false},
        DocumentCase{"modificationTimePastAnyClock",
                     [] { return handSealed({{QStringLiteral("modifiedAt"), 1e300}}, QStringLiteral("1-0123456789abcdef0123456789abcdef")); },
                     "outOfRange", false, false},
        DocumentCase{"fileSizePastAnyFile", [] { return withFileOfSize(1e300); }, "outOfRange", false, false},
        DocumentCase{"negativeFileSize", [] { return withFileOfSize(-4); }, "outOfRange", false, false}),
    [](const auto &info) { return std::string(info.param.name); });

// The server's revision of a row at the largest generation: no child can follow it, so the change
// goes as a first revision beside it, and opens.
TEST(SyncDocumentEncode, AChangeOnARevisionNoChildCanFollowGoesAsAFirstRevision)
{
    SyncRecordStore::LocalChange change;
    change.table = QStringLiteral("patientRecord");
    change.recordId = recordId;
    change.columns = QJsonObject{{QStringLiteral("name"), QStringLiteral("Paciente")}};
    change.localModifiedAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    change.serverRevision = largestGeneration;
    const SyncDocument::Encoded encoded = SyncDocument::encode(change, {}, syncKey);
    EXPECT_TRUE(encoded.revision.startsWith(QStringLiteral("1-")));
    // With no base and no `_revisions`, the document claims no ancestor: it starts a branch of its
    // own instead of extending the one that ends at the largest generation.
    EXPECT_FALSE(encoded.base.has_value());
    EXPECT_FALSE(encoded.document.contains(QStringLiteral("_revisions")));
    const SyncDocument::Decoded decoded = SyncDocument::decode(encoded.document, syncKey, tables);
    ASSERT_TRUE(decoded.record.has_value()) << decoded.refusal.toStdString();
    EXPECT_TRUE(decoded.record->base.isEmpty());
}

// The sealed body is the compact JSON of its members, whatever the columns hold: a change encodes
// to the revision it always did, so a send repeated by a later version makes no second branch.
struct SealedBody {
    // A change to encode. Without a server revision the row is new to the server, so its base is
    // empty and its generation is 1.
    const char *name;
    bool deleted;
    std::optional<QString> serverRevision;
    QJsonObject columns;
};

class SyncDocumentSealedBody : public ::testing::TestWithParam<SealedBody>
{
};

// Rebuilds the expected plaintext with QJsonDocument and compares digests, without looking inside
// the seal. Because the revision is a keyed digest over the plaintext, equal revisions mean the
// encoder produced the same bytes, down to escapes and the form of numbers.
TEST_P(SyncDocumentSealedBody, IsTheCompactJsonOfItsMembers)
{
    SyncRecordStore::LocalChange change;
    change.table = QStringLiteral("patientRecord");
    change.recordId = recordId;
    change.deleted = GetParam().deleted;
    change.columns = GetParam().columns;
    // The odd 123 milliseconds show that the time is sealed to the millisecond. The value is far
    // below 2^53, so the double used for it in the JSON is exact.
    change.localModifiedAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    change.serverRevision = GetParam().serverRevision;
    const SyncDocument::Encoded encoded = SyncDocument::encode(change, {}, syncKey);

    // A deletion carries no columns, whatever the change holds: the text "ignored" in the Deletion
    // case may reach neither the body nor the canonical columns.
    const QJsonObject columns = change.deleted ? QJsonObject() : change.columns;
    const QString base = change.serverRevision.value_or(QString());
    // The order in which the members are written here does not matter, since QJsonObject keeps its
    // keys sorted: the compact text begins with `base` and ends with `table`. An encoder that
    // writes the text itself has to follow that order.
    const QByteArray plaintext = QJsonDocument(QJsonObject{{QStringLiteral("format"), SyncDocument::formatVersion},
                                                           {QStringLiteral("id"), recordId},
                                                           {QStringLiteral("table"), QStringLiteral("patientRecord")},
                                                           {QStringLiteral("deleted"), change.deleted},
                                                           {QStringLiteral("modifiedAt"), 1'700'000'000'123.0},
                                                           {QStringLiteral("base"), base},
                                                           {QStringLiteral("columns"), columns}})
                                     .toJson(QJsonDocument::Compact);
    // A revision's generation is its base's plus one. The bases in the cases below are of
    // generation 3, which gives 4; a case with another base would need this line to follow it.
    const QString generation = change.serverRevision ? QStringLiteral("4-") : QStringLiteral("1-");
    // The digest covers the base, the document id and the plaintext, separated by newlines. The
    // same content on another base or in another document therefore gets a different revision.
    EXPECT_EQ(encoded.revision,
              generation + QString::fromLatin1(SyncKeys::keyedDigest(syncKey, base.toUtf8() + '\n' + documentId.toUtf8() + '\n' + plaintext)));
    EXPECT_EQ(encoded.canonicalColumns, QJsonDocument(columns).toJson(QJsonDocument::Compact));
    const SyncDocument::Decoded decoded = SyncDocument::decode(encoded.document, syncKey, tables);
    ASSERT_TRUE(decoded.record.has_value()) << decoded.refusal.toStdString();
    EXPECT_EQ(decoded.record->columns, columns);
}

// EveryKindOfValue gathers what a JSON writer can get wrong: quotes, backslashes, control
// characters, a character outside the basic plane, a key that is not ASCII, null, a fraction, and
// 9007199254740991, which is 2^53 - 1, the end of the range in which a double holds each integer
// exactly.
INSTANTIATE_TEST_SUITE_P(
    Changes, SyncDocumentSealedBody,
    ::testing::Values(
        SealedBody{"FirstRevision", false, std::nullopt, QJsonObject{{QStringLiteral("name"), QStringLiteral("Paciente")}}},
        SealedBody{"EmptyColumns", false, QStringLiteral("3-0123456789abcdef0123456789abcdef"), QJsonObject()},
        SealedBody{"Deletion", true, QStringLiteral("3-0123456789abcdef0123456789abcdef"),
                   QJsonObject{{QStringLiteral("name"), QStringLiteral("ignored")}}},
        SealedBody{"EveryKindOfValue", false, QStringLiteral("3-0123456789abcdef0123456789abcdef"),
                   QJsonObject{{QStringLiteral("name"), QStringLiteral("Jos\u00e9 \"Pepe\" \\ N\u00fa\u00f1ez\n\t\u2603 \U0001F600 </b>")},
                               {QStringLiteral("zeta"), QJsonValue::Null},
                               {QStringLiteral("amount"), 1234.5},
                               {QStringLiteral("count"), 42},
                               {QStringLiteral("flag"), true},
                               {QStringLiteral("\u00e1rbol"), QStringLiteral("\x01\x1f")},
                               {QStringLiteral("largest"), 9007199254740991.0}}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

// A profile whose images would pass what one document may hold sends its largest image beside
// the body, sealed alike on every encoding (a send repeated makes the same revision), opening back
// to the image only under its document and column; images that fit stay inside the body.
TEST(SyncDocumentTest, ALargeByteColumnGoesBesideTheBodySealedAlikeAndOpensOnlyWhereItBelongs)
{
    const QString profile = QStringLiteral("provider_profile:") + recordId;
    // 6 MiB of bytes become 8 MiB of base64 text in the column, while the stamp's 2048 bytes stay
    // small. Only the signature then has a reason to leave the body.
    const QByteArray image = CryptoPrimitives::randomBytes(6 * 1024 * 1024);
    SyncRecordStore::LocalChange change;
    change.table = QStringLiteral("provider_profile");
    change.recordId = recordId;
    change.columns = QJsonObject{{QStringLiteral("doctorName"), QStringLiteral("Dra. Ana")},
                                 {QStringLiteral("signatureImageData"), QString::fromLatin1(image.toBase64())},
                                 {QStringLiteral("stampImageData"), QString::fromLatin1(QByteArray(2048, 's').toBase64())}};
    change.localModifiedAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    change.serverRevision = QStringLiteral("3-0123456789abcdef0123456789abcdef");

    // Encoding twice shows that nothing random enters the seal. Otherwise a send repeated after a
    // lost answer would carry different bytes, and so could not count as the same revision.
    const SyncDocument::Encoded first = SyncDocument::encode(change, {}, syncKey);
    const SyncDocument::Encoded again = SyncDocument::encode(change, {}, syncKey);
    EXPECT_EQ(first.revision, again.revision);
    ASSERT_EQ(first.apart.size(), size_t(1));
    EXPECT_EQ(first.apart.front().column, QStringLiteral("signatureImageData"));
    EXPECT_EQ(first.apart.front().sealed, again.apart.front().sealed);
    // The document holds only a description of the image; its sealed bytes are in `apart`, so the
    // JSON stays under 1 MiB although the row has 8 MiB of text.
    EXPECT_LT(QJsonDocument(first.document).toJson(QJsonDocument::Compact).size(), 1024 * 1024);
    // In CouchDB `revpos` is the generation at which an attachment was added. The base is of
    // generation 3, so the revision that brings the image is 4.
    EXPECT_EQ(first.document.value(QStringLiteral("_attachments")).toObject().value(QStringLiteral("signatureImageData")).toObject()
                  .value(QStringLiteral("revpos")).toInt(),
              4);
    EXPECT_EQ(first.canonicalColumns, QJsonDocument(change.columns).toJson(QJsonDocument::Compact)) << "the row as it stands";
    EXPECT_EQ(SyncDocument::openBytesColumn(syncKey, profile, QStringLiteral("signatureImageData"), first.apart.front().sealed), image);
    // The key and the sealed bytes are right in both calls below; first only the column differs,
    // then only the document. Each must fail, so an image cannot be moved to another column or
    // another profile.
    EXPECT_ANY_THROW(SyncDocument::openBytesColumn(syncKey, profile, QStringLiteral("stampImageData"), first.apart.front().sealed));
    EXPECT_ANY_THROW(SyncDocument::openBytesColumn(syncKey, QStringLiteral("provider_profile:") + QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                   QStringLiteral("signatureImageData"), first.apart.front().sealed));

    // The document as CouchDB answers it when attachment bytes are not asked for: a stub in place
    // of the data. It must still decode, and missingPayloads must name the column whose bytes have
    // yet to be fetched, while the stamp is already complete from the body.
    QJsonObject stub = first.document;
    stub.insert(QStringLiteral("_attachments"),
                QJsonObject{{QStringLiteral("signatureImageData"), QJsonObject{{QStringLiteral("stub"), true}}}});
    const SyncDocument::Decoded decoded = SyncDocument::decode(stub, syncKey, {QStringLiteral("provider_profile")});
    ASSERT_TRUE(decoded.record.has_value()) << decoded.refusal.toStdString();
    EXPECT_EQ(SyncDocument::missingPayloads(*decoded.record), QStringList{QStringLiteral("signatureImageData")});
    EXPECT_EQ(decoded.record->columns.value(QStringLiteral("stampImageData")), change.columns.value(QStringLiteral("stampImageData")));

    // The same row with a signature of 4096 bytes, 5464 characters in base64. Now both images fit,
    // so nothing goes beside the body and the document has no attachments member at all.
    change.columns.insert(QStringLiteral("signatureImageData"), QString::fromLatin1(QByteArray(4096, 'x').toBase64()));
    const SyncDocument::Encoded small = SyncDocument::encode(change, {}, syncKey);
    EXPECT_TRUE(small.apart.empty());
    EXPECT_FALSE(small.document.contains(QStringLiteral("_attachments")));
}
