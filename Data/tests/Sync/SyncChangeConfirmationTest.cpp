#include "SyncDatabaseTest.h"

#include "Sync/SyncChangeConfirmation.h"
#include "TestSupport/MigrationTestSupport.h"

using namespace mivra;
using namespace mivra::test;
using namespace mivra::SynchronizedTables;

namespace {

class SyncChangeConfirmationTest : public SyncDatabaseTest
{
protected:
    SyncChangeConfirmation confirmation;

    std::optional<qint64> count()
    {
        return pool().read([this](SQLite::Database &db) { return confirmation.countUnconfirmedChanges(db); });
    }

    // Rewrites one member of a record's last known server copy, as another device's edit would.
    void setCopyMember(const SynchronizedTable &table, const QString &column, const QString &jsonValue)
    {
        exec(QStringLiteral("UPDATE sync_metadata.sync_metadata_metadata SET _lastKnownServerRecordAllFields ="
                            " json_set(_lastKnownServerRecordAllFields, '$.%1', json(?)) WHERE recordName = ?")
                 .arg(column),
             {jsonValue, table.tableName() + QLatin1Char(':') + fixtureId(table)});
    }
};

} // namespace

TEST(SyncChangeConfirmation, NothingWithoutTheMetadata)
{
    const auto db = openMigratedDatabase();
    SyncChangeConfirmation confirmation;
    EXPECT_FALSE(confirmation.countUnconfirmedChanges(*db).has_value());
}

TEST_F(SyncChangeConfirmationTest, CountsRecordsWhoseServerCopyDiffersFromTheRow)
{
    EXPECT_EQ(count(), 0);
    pool().write([](SQLite::Database &db) { insertFixtureRows(db); });
    EXPECT_EQ(count(), 12); // nothing sent yet
    confirmAll();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(confirmation.confirmedAt().size(), 12);

    // A NULL local column matches a NULL in the copy.
    exec(QStringLiteral("UPDATE recordings SET endedAt = NULL"));
    confirmAll();
    EXPECT_EQ(count(), 0);
    // Copies that differ: a value where the row holds NULL, a payload digest, a number.
    setCopyMember(RecordingSynchronized(), QStringLiteral("endedAt"), QStringLiteral("\"2026-09-01 10:00:00.000\""));
    setCopyMember(ActionItemSynchronized(), QStringLiteral("snoozedUntil"), QStringLiteral("null"));
    setCopyMember(VisitAttachmentSynchronized(), QStringLiteral("icloudFilePayload"),
                  QStringLiteral("{\"sha256\":\"%1\",\"size\":3}").arg(QString(64, QLatin1Char('0'))));
    setCopyMember(ClaimReportSynchronized(), QStringLiteral("amountClaimed"), QStringLiteral("1251.25"));
    EXPECT_EQ(count(), 4);

    // An unconfirmed delete, a metadata row whose local row vanished, and a foreign record type.
    exec(QStringLiteral("DELETE FROM custom_timeline_templates"));
    exec(QStringLiteral("UPDATE sync_metadata.sync_metadata_metadata SET recordType = 'elsewhere'"
                        " WHERE recordType = 'provider_profile'"));
    EXPECT_EQ(count(), 5);
    // The type is not part of a marker: only a count without markers examines that record again.
    confirmation = SyncChangeConfirmation();
    EXPECT_EQ(count(), 6);
}

TEST_F(SyncChangeConfirmationTest, AConfirmedRecordIsNotExaminedAgainUntilItsMarkerChanges)
{
    pool().write([](SQLite::Database &db) { insertFixtureRows(db); });
    confirmAll();
    EXPECT_EQ(count(), 0);

    // The copy's columns change behind the marker's back (same length): the marker still holds.
    exec(QStringLiteral("UPDATE sync_metadata.sync_metadata_metadata SET _lastKnownServerRecordAllFields ="
                        " CAST(replace(CAST(_lastKnownServerRecordAllFields AS TEXT), 'insurer a', 'insurer b') AS BLOB)"
                        " WHERE recordType = 'claim_reports'"));
    EXPECT_EQ(count(), 0);
    // A local edit moves the modification time: examined again, and found to differ.
    clock.advance(std::chrono::seconds(1));
    exec(QStringLiteral("UPDATE claim_reports SET status = 'paid'"));
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(confirmation.confirmedAt().contains(QStringLiteral("claim_reports:") + fixtureId(ClaimReportSynchronized())));
    // A record gone from the metadata is gone from the markers.
    exec(QStringLiteral("DELETE FROM sync_metadata.sync_metadata_metadata WHERE recordType = 'patientRecord'"));
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(confirmation.confirmedAt().size(), 10);
}
