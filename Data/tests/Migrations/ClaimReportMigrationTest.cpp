/*
 * Checks how the claim reports migration condenses stored insurance invoices into monthly report
 * rows. Each case opens a memory database and brings it to the schema the case needs. The first
 * stops just before the migration, inserts old-style invoices, runs it and reads the reports back,
 * while the second runs it over no invoices at all. The fixture sets the process time zone first,
 * because the month limits depend on it.
 */
#include "TestSupport/MigrationTestSupport.h"

#include <SQLiteCpp/Database.h>

#include <QByteArray>

#include <gtest/gtest.h>

#include <ctime>

using namespace mivra::test;

namespace {

// The reports follow the user's calendar; pin it to the practice's zone for these cases.
class ClaimReportMigrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedZone = qgetenv("TZ");
        qputenv("TZ", "America/Santo_Domingo");
        // The C library keeps the zone it last read, so changing TZ has no dependable effect on
        // local time until tzset runs.
        tzset();
    }
    void TearDown() override
    {
        qputenv("TZ", m_savedZone);
        tzset();
    }

private:
    QByteArray m_savedZone;
};

const QString claimReports = QStringLiteral("2026-07-07-Squash3-ClaimReports");

} // namespace

TEST_F(ClaimReportMigrationTest, OneSentReportPerInsurerTextAndLocalMonth)
{
    auto db = openMemoryDatabase();
    migrateBefore(*db, claimReports);
    // The placeholders from %3 on stand without quotes so that a case can pass NULL; text values
    // must therefore bring their own quotes.
    const QString insert = QStringLiteral(
        "INSERT INTO insurance_invoices (id, filename, fileSize, contentType, storagePath, attachedAt, status, "
        "insurer, serviceType, amountClaimed, serviceDate, updatedAt) VALUES ('%1', 'f', 1, 't', 'p', '%2', 'reviewed', "
        "%3, %4, %5, %6, 0);");
    exec(*db,
         insert.arg("i1", "2026-03-01 00:00:00.000", "'SeNaSa'", "'Consulta'", "100", "'2026-03-10 15:00:00.000'")
             // No service date: grouped and dated by its attachment time.
             + insert.arg("i2", "2026-03-20 12:00:00.000", "'SeNaSa'", "'Consulta'", "50.5", "NULL")
             + insert.arg("i3", "2026-03-01 00:00:00.000", "'senasa'", "'Consulta'", "10", "'2026-03-11 15:00:00.000'")
             + insert.arg("i4", "2025-03-01 00:00:00.000", "'SeNaSa'", "'Consulta'", "20", "'2025-03-11 15:00:00.000'")
             // 23:30 on 30 April in Santo Domingo: an April claim.
             + insert.arg("i5", "2026-05-01 00:00:00.000", "'SeNaSa'", "'Consulta'", "30", "'2026-05-01 03:30:00.000'")
             + insert.arg("i6", "2026-03-01 00:00:00.000", "'SeNaSa'", "'Consulta'", "NULL", "'2026-03-10 15:00:00.000'")
             + insert.arg("i7", "2026-03-01 00:00:00.000", "'SeNaSa'", "NULL", "70", "'2026-03-10 15:00:00.000'"));

    migrateThrough(*db, claimReports);

    // Four groups remain: SeNaSa in March 2026, senasa in March 2026, SeNaSa in March 2025 and
    // SeNaSa in April 2026. i6 has no amount and i7 no service type, so neither adds to a report.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM claim_reports")).toInt(), 4);
    // i1 and i2 share a report: 100 + 50.5 = 150.5, sent at the later i2's attachment time. The
    // period starts at local midnight, which is 04:00 UTC at four hours behind.
    EXPECT_EQ(scalar(*db, QStringLiteral(
                              "SELECT status || '|' || claimCount || '|' || amountClaimed || '|' || sentAt || '|' || "
                              "ifnull(amountPaid, 'NULL') FROM claim_reports "
                              "WHERE insurer = 'SeNaSa' AND periodStart = '2026-03-01 04:00:00.000'")).toString(),
              QStringLiteral("sent|2|150.5|2026-03-20 12:00:00.000|NULL"));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT claimCount FROM claim_reports WHERE insurer = 'senasa'")).toInt(), 1);
    // The same month a year earlier keeps its own report, so the year is part of the grouping.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT periodStart FROM claim_reports WHERE amountClaimed = 20")).toString(),
              QStringLiteral("2025-03-01 04:00:00.000"));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT periodStart FROM claim_reports WHERE amountClaimed = 30")).toString(),
              QStringLiteral("2026-04-01 04:00:00.000"));
}

TEST_F(ClaimReportMigrationTest, NoQualifyingInvoicesGiveAnEmptyTableWithItsIndex)
{
    auto db = openMemoryDatabase();
    migrateThrough(*db, claimReports);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM claim_reports")).toInt(), 0);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE name = 'idx_claim_reports_insurer_period'"))
                  .toString(),
              QStringLiteral("claim_reports"));
}
