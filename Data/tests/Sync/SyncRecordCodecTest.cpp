/*
 * Checks that a row turned into JSON and back keeps its exact values, and that a record which does
 * not fit its table is refused with MalformedRecord. The round trip goes through the canonical
 * text as well, so what the text form loses would show. File payloads are the exception: the JSON
 * refers to them by digest and size, and the decoded row leaves their place empty. The refusal
 * tests start from a valid record and spoil one member, so that this member is what causes the
 * exception.
 */
#include "TestSupport/SynchronizedRowFixtures.h"

#include "Sync/SyncRecordCodec.h"
#include "Tables/SynchronizedTables.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace mivra;
using namespace mivra::test;
using namespace mivra::SynchronizedTables;

// Values at the edges of each kind survive the trip through canonical JSON text.
TEST(SyncRecordCodec, EdgeValuesSurviveTheCanonicalText)
{
    auto recording = fixtureRow(RecordingSynchronized());
    // A double cannot hold this value exactly, so an integer passed through a JSON number of that
    // kind would come back changed.
    recording.values[10] = std::numeric_limits<qint64>::max();     // fileSizeBytes beyond 2^53
    recording.values[14] = std::numeric_limits<qint64>::min() + 1; // retryCount
    recording.values[11] = QStringLiteral("\"quoted\" \\ line\nbreak \u00f1 \U0001F600");
    auto report = fixtureRow(ClaimReportSynchronized());
    report.values[5] = -0.0;
    // JSON has no number for infinity, so the codec needs another form for it.
    report.values[6] = std::numeric_limits<double>::infinity();
    auto profile = fixtureRow(ProviderProfileSynchronized());
    profile.values[10] = QByteArray("");           // an empty image, not an absent one
    // The length is given because the first byte is zero and would otherwise end the string at
    // once.
    profile.values[11] = QByteArray("\x00\xff\x10", 3);

    for (const SynchronizedRow &row : {recording, report, profile, fixtureRow(VisitAttachmentSynchronized())}) {
        SCOPED_TRACE(row.table->tableName().toStdString());
        const QByteArray text = SyncRecordCodec::canonicalText(SyncRecordCodec::toJson(row));
        const auto decoded = SyncRecordCodec::fromJson(*row.table, QJsonDocument::fromJson(text).object());
        // The decoded row is compared with the original, less its file bytes: those cells are
        // emptied below for the columns that decoding reports as payloads.
        SynchronizedRow expected = row;
        for (const auto &reference : decoded.payloads) {
            // Payloads travel apart: the JSON holds their digest and size.
            const QByteArray &bytes = std::get<QByteArray>(row.values[size_t(reference.column)]);
            EXPECT_EQ(reference.sha256, SyncRecordCodec::sha256Hex(bytes));
            EXPECT_EQ(reference.size, bytes.size());
            expected.values[size_t(reference.column)] = std::monostate{};
        }
        EXPECT_TRUE(decoded.row == expected);
    }
    // NaN is written as text and read back as NaN.
    report.values[6] = std::nan("");
    const auto nan = SyncRecordCodec::fromJson(ClaimReportSynchronized(), SyncRecordCodec::toJson(report));
    // NaN is unequal to itself, so comparing whole rows as above would fail even when the value
    // came back correctly.
    EXPECT_TRUE(std::isnan(std::get<double>(nan.row.values[6])));
}

// One way to spoil a valid attachment record. The name becomes part of the test's name, so it has
// to keep to letters, digits and underscores.
struct MalformedCase {
    const char *name;
    const char *column; // of the visit attachments table
    const char *json;   // the member's value
};

class SyncRecordCodecRefuses : public ::testing::TestWithParam<MalformedCase>
{
};

TEST_P(SyncRecordCodecRefuses, AValueNotOfItsColumnsKind)
{
    QJsonObject columns = SyncRecordCodec::toJson(fixtureRow(VisitAttachmentSynchronized()));
    // QJsonDocument takes an object or array at its top, so a bare value is wrapped first: 1.5 is
    // parsed as {"v":1.5} and then taken out again.
    const QByteArray wrapped = QByteArray("{\"v\":") + GetParam().json + "}";
    // Replaces the member when the column exists and adds it otherwise, which is how the
    // unknownColumn case gets its extra member.
    columns.insert(QString::fromLatin1(GetParam().column), QJsonDocument::fromJson(wrapped).object().value(QStringLiteral("v")));
    EXPECT_THROW(SyncRecordCodec::fromJson(VisitAttachmentSynchronized(), columns), SyncRecordCodec::MalformedRecord);
}

// The two digest cases differ from a valid reference in one respect each: upper-case letters in
// the first, a size of -1 in the second. The payloadInline case puts text where a file column
// needs its reference object.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncRecordCodecRefuses,
    ::testing::Values(MalformedCase{"fractionalInteger", "fileSize", "1.5"},
                      MalformedCase{"integerText", "fileSize", "\"12abc\""},
                      MalformedCase{"booleanAsNumber", "isInternal", "1"},
                      MalformedCase{"dateInOtherForm", "createdAt", "\"2026-03-01T10:00:00Z\""},
                      MalformedCase{"textAsNumber", "filename", "7"},
                      MalformedCase{"requiredNull", "storagePath", "null"},
                      MalformedCase{"payloadUpperHex", "icloudFilePayload",
                                    "{\"sha256\":\"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\",\"size\":1}"},
                      MalformedCase{"payloadNegativeSize", "icloudFilePayload",
                                    "{\"sha256\":\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\",\"size\":-1}"},
                      MalformedCase{"payloadInline", "icloudFilePayload", "\"c2VhbGVk\""},
                      MalformedCase{"unknownColumn", "patientName", "\"x\""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SyncRecordCodec, BadBase64AndAMissingMemberAreRefused)
{
    QJsonObject profile = SyncRecordCodec::toJson(fixtureRow(ProviderProfileSynchronized()));
    // This image is not a file payload: its bytes stand in the JSON as Base64 text, so the text
    // itself has to be checked.
    profile.insert(QStringLiteral("stampImageData"), QStringLiteral("not base64!"));
    EXPECT_THROW(SyncRecordCodec::fromJson(ProviderProfileSynchronized(), profile), SyncRecordCodec::MalformedRecord);
    QJsonObject visit = SyncRecordCodec::toJson(fixtureRow(VisitSynchronized()));
    // An absent member is not read as null: the record is refused, so an incomplete record cannot
    // blank a column.
    visit.remove(QStringLiteral("insurer"));
    EXPECT_THROW(SyncRecordCodec::fromJson(VisitSynchronized(), visit), SyncRecordCodec::MalformedRecord);
}
