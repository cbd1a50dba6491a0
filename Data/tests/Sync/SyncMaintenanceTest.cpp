/*
 * Checks two upkeep routines of the sync database: one that leaves a visit with a single linked
 * generated claim, and one that pairs the count of unconfirmed changes with a count supplied by
 * the caller. The first test builds its rows by hand on a plain database, while the second needs
 * the fixture's attached metadata.
 */
#include "PracticeRows.h"
#include "SyncDatabaseTest.h"
#include "TestSupport/MigrationTestSupport.h"

#include "Sync/SyncMaintenance.h"

using namespace mivra;
using namespace mivra::test;

TEST(SyncMaintenance, ClaimLinksAreReconciledForEveryVisitWithSeveralGeneratedClaims)
{
    const auto db = openMigratedDatabase();
    const QString patient = QStringLiteral("00000000-0000-0000-0000-0000000000a1");
    const QString visits[] = {QStringLiteral("00000000-0000-0000-0000-0000000000b1"),
                              QStringLiteral("00000000-0000-0000-0000-0000000000b2")};
    insertPatient(*db, patient, QStringLiteral("Ana"));
    for (const QString &visit : visits)
        insertVisit(*db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"));
    // The first visit has two generated claims, and the older one, c1, loses its link. The second
    // visit has one generated claim beside an invoice that is not generated, so nothing changes
    // there. One link of four is cleared and three remain.
    insertInvoice(*db, QStringLiteral("c1"), visits[0], true, QStringLiteral("2026-03-02 10:00:00.000"));
    insertInvoice(*db, QStringLiteral("c2"), visits[0], true, QStringLiteral("2026-03-02 11:00:00.000"));
    insertInvoice(*db, QStringLiteral("c3"), visits[1], true, QStringLiteral("2026-03-02 10:00:00.000"));
    insertInvoice(*db, QStringLiteral("p1"), visits[1], false, QStringLiteral("2026-03-02 12:00:00.000"));

    EXPECT_EQ(SyncMaintenance::reconcileGeneratedClaimLinksInDatabase(*db), 1);
    EXPECT_FALSE(scalar(*db, QStringLiteral("SELECT linkedVisitId FROM insurance_invoices WHERE id = 'c1'")).isValid());
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT count(*) FROM insurance_invoices WHERE linkedVisitId IS NOT NULL")).toInt(), 3);
    // With a single patient there is no duplicate identity to merge or remove.
    const auto repair = SyncMaintenance::reconcileRestoredPatientIdentitiesInDatabase(*db);
    EXPECT_EQ(repair.active.patientsMerged, 0);
    EXPECT_EQ(repair.restored.patientsRemoved, 0);
}

using SyncBacklogTest = SyncDatabaseTest;

TEST_F(SyncBacklogTest, BacklogPairsTheUnconfirmedCountWithTheEnginesCount)
{
    SyncMaintenance::ConfirmationState confirmation;
    pool().write([](SQLite::Database &db) { insertFixtureRows(db); });
    // The caller's count is optional, and without it there is no backlog to report, even though
    // the twelve fixture rows are waiting.
    const auto measure = [&](std::optional<qint64> unsynced) {
        return pool().read([&](SQLite::Database &db) { return SyncMaintenance::measureBacklog(db, confirmation, unsynced); });
    };
    EXPECT_EQ(measure(5), std::make_pair(qint64(12), qint64(5)));
    EXPECT_FALSE(measure(std::nullopt).has_value());

    const auto plain = openMigratedDatabase(); // no metadata attached
    // The unconfirmed count comes from the metadata, so a database without it gives no result
    // rather than a count of zero.
    EXPECT_FALSE(SyncMaintenance::measureBacklog(*plain, confirmation, 5).has_value());
}
