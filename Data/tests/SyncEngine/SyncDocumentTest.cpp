#include "Crypto/CryptoPrimitives.h"
#include "Sync/Engine/SyncDocument.h"
#include "Sync/Engine/SyncKeys.h"

#include <QJsonDocument>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

using namespace mivra;

namespace {

const QByteArray syncKey = SyncKeys::deriveSyncKey(QByteArray(16, '\x07'));
const QStringList tables{QStringLiteral("patientRecord")};
const QString recordId = QStringLiteral("0b5e4c1e-3f1a-4d7e-9a52-3c2d1e0f9a11");
const QString documentId = QStringLiteral("patientRecord:") + recordId;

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

struct DocumentCase {
    const char *name;
    std::function<QJsonObject()> document;
    const char *refusal; // empty: opens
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
    ASSERT_EQ(decoded.record.has_value(), QByteArray(c.refusal).isEmpty());
    if (decoded.record) {
        EXPECT_EQ(decoded.record->revisionSealed, c.revisionSealed);
        EXPECT_EQ(decoded.record->deleted, c.deleted);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SyncDocumentDecode,
    ::testing::Values(
        DocumentCase{"current", [] { return currentDocument(); }, "", true, false},
        DocumentCase{"currentDeletion", [] { return currentDocument(true); }, "", true, true},
        DocumentCase{"earlierFormat", earlierDocument, "", false, false},
        DocumentCase{"deletedFlagOutsideTheSeal",
                     [] {
                         QJsonObject document = currentDocument();
                         document.insert(QStringLiteral("_deleted"), true);
                         return document;
                     },
                     "unsealedDeletion", false, false},
        DocumentCase{"deletedFlagOutsideAnEarlierSeal",
                     [] {
                         QJsonObject document = earlierDocument();
                         document.insert(QStringLiteral("_deleted"), true);
                         return document;
                     },
                     "unsealedDeletion", false, false},
        DocumentCase{"anotherRevision",
                     [] {
                         QJsonObject document = currentDocument();
                         document.insert(QStringLiteral("_rev"), QStringLiteral("9-0123456789abcdef0123456789abcdef"));
                         return document;
                     },
                     "wrongRevision", false, false},
        DocumentCase{"currentPresentedAsEarlier",
                     [] {
                         QJsonObject document = currentDocument();
                         document.insert(QStringLiteral("format"), 1);
                         return document;
                     },
                     "tampered", false, false},
        DocumentCase{"unknownFormat",
                     [] {
                         QJsonObject document = currentDocument();
                         document.insert(QStringLiteral("format"), 3);
                         return document;
                     },
                     "unsupportedFormat", false, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
