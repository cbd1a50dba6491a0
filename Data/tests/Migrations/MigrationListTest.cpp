/*
 * Guards the migration list as a whole: its identifiers and their order, the schema it ends in,
 * and how the migrator treats databases that have run all, some or unknown entries. The final
 * schema is compared with a second database built from a SQL fixture, table by table. The
 * remaining tests change the schema_migrations records directly, since those decide which entries
 * still have to run.
 */
#include "BuildPaths.h"
#include "TestSupport/MigrationTestSupport.h"

#include "Database/DatabaseMigrator.h"
#include "Migrations/MigrationList.h"

#include <SQLiteCpp/Database.h>

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <iterator>

using namespace mivra;
using namespace mivra::test;

namespace {

// Returns an empty string when the file cannot be opened, so a caller must check for that before
// using the text.
QString fixture(const QString &name)
{
    // The macro has to expand to a string literal, because it is joined with the slash at compile
    // time.
    QFile file(test::inSource(QStringLiteral(MIVRA_MIGRATIONS_TEST_DATA "/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The permanent keys, in registration order: a database records each one it ran, so any change
// here would run a migration twice or never.
const char *const pinnedIdentifiers[] = {
    "2025-01-27-InitialSchema",
    "2025-01-27-AddVisitType",
    "2025-01-29-AddImportTables",
    "2025-11-29-RemoveVisitType",
    "2025-11-30-AddImportJobColumns",
    "2025-12-29-RemoveOldImportTables",
    "2025-12-29-AddSmartImportTables",
    "2025-12-30-AddDocumentLinesAndUpdateExtractedVisits",
    "2025-12-30-AddValidationIssues",
    "2025-12-30-AddSessionMetadata",
    "2025-12-31-AddPipelineStageAndProcessedLineCount",
    "2025-12-31-AddSegmentStartToDocumentLines",
    "2025-01-31-AddRelativeIndexToExtractedVisits",
    "2025-02-01-AddDisplayOrderToExtractedVisits",
    "2026-01-10-AddHistoryEntriesTable",
    "2026-01-19-RemoveAIFields",
    "2026-01-19-RemoveValidationIssues",
    "2026-02-22-AddVisitRevisionsTable",
    "2026-02-23-AddVisitAttachmentsTable",
    "2026-02-25-AddVisitTranscriptsTable",
    "2026-02-26-AddTranscriptionJobsTable",
    "2026-03-02-RefactorVisitTranscriptsAddAttachmentId",
    "2026-03-02-AddIsInternalToVisitAttachments",
    "2026-03-09-AddClinicalTracking",
    "2026-03-10-AddNoteToTimeline",
    "2026-03-15-CompoundPregnancyTypes",
    "2026-03-16-FixClinicalTimelineSchema",
    "2026-03-21-PatientScopedClinicalTemplates",
    "2026-03-22-ClinicalTimelineCompletedAt",
    "2026-03-22-AddCloudKitSyncMetadata",
    "2026-03-22-AddContactIdentifierToPatient",
    "2026-04-01-PrepareTablesForSyncLayer",
    "2026-04-02-ExplicitTextForeignKeyTargets",
    "2026-04-03-RemoveUniqueConstraintsForSyncLayer",
    "2026-04-04-NormalizeUUIDColumnsToText",
    "2026-04-07-CloudKitISO8601StringTimestampsTemplateTimeline",
    "2026-04-08-TemplateTimelineDatetimeColumns",
    "2026-04-05-DropSmartImportTables",
    "2026-04-27-AddPatientDocumentsAndActionItems",
    "2026-04-27-EnsureVisitAttachmentKind",
    "2026-05-18-RemovePatientDocumentsAndInsuranceStatus",
    "2026-06-15-AddInsuranceInvoicesTable",
    "2026-06-15-AddVisitBillingFields",
    "2026-06-15-AddVisitProcedureDocument",
    "2026-06-15-AddPatientInsuranceAndClaimSnapshot",
    "2026-06-15-AddProviderProfileTable",
    "2026-06-15-ExtendProviderProfile",
    "2026-06-17-AddPatientDemographics",
    "2026-06-17-AddCategoryPrices",
    "2026-06-17-AddNCFSequence",
    "2026-07-07-Squash1-Recordings",
    "2026-07-07-Squash2-InsurerTables",
    "2026-07-07-Squash3-ClaimReports",
    "2026-07-07-Squash4-CustomTimelines",
    "2026-07-07-Squash5-ProviderProfileFields",
    "2026-07-07-Squash6-InsurerIds",
    "2026-07-08-DropDeadInsuranceFields",
    "2026-07-08-RenameDRFieldsToEnglish",
    "2026-07-09-AddRecordingSessionId",
    "2026-07-10-AddRecordingAudioPayloadsTable",
    "2026-07-16-VisitCategoriesAsCode",
    "2026-07-16-InsurerAsCode",
    "2026-07-17-AddFocusEventsTable",
    "2026-07-17-RecordingsDropMatchTrailAddPlatform",
    "2026-07-17-DropFocusEventsTable",
    "2026-07-18-DropRecordingSessionId",
    "2026-07-18-NormalizeLegacyVisitTypeText",
    "2026-07-20-SplitPrimeraHumano",
    "2026-08-09-InsurerDoctorCodes",
    "2026-08-09-SeedDoctorCodesFromProviderCodes",
    "2026-08-10-PatientInsuranceDefaults",
    "2026-08-25-InvoiceClaimSubmission",
    "2026-08-25-InvoiceReviewAuthorization",
    "2026-08-25-EnforceOneGeneratedClaimPerVisit",
    "2026-08-26-InsuranceInvoiceExtractionProvenance",
    "2026-08-26-ClaimReportDueDate",
    "2026-09-01-RepairVisitAttachmentPatientIds",
    "2026-09-05-ReconcileRestoredPatientIdentities",
    "2026-09-05-MergeRestoredActivePatientIdentities",
    "2026-12-13-PatientVisitSummaryFollowsVisits",
    "2026-12-14-PatientSummaryDeferredWhileApplying",
    "2026-12-15-PatientLastVisitDateIndex",
    "2026-12-15-VisitPatientIndexCoveredByNewest",
    "2026-12-15-PatientNotedOnceWhateverFiresIt",
    "2026-12-16-FilePayloadsLast",
};

} // namespace

// Position matters as well as spelling. The order is not that of the dates:
// 2025-01-31-AddRelativeIndexToExtractedVisits comes after
// 2025-12-31-AddSegmentStartToDocumentLines, so sorting the list would change it. A new migration
// needs its identifier added to the pinned array too.
TEST(MigrationListTest, IdentifiersArePinnedInRegistrationOrder)
{
    const std::vector<Migration> &list = migrationList();
    // This has to stop the test on a mismatch, because the loop uses the list's size to index the
    // pinned array and could read past its end.
    ASSERT_EQ(list.size(), std::size(pinnedIdentifiers));
    QSet<QString> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Migration &migration = list[i];
        // The message counts from 1, the same way the entries are numbered elsewhere in these
        // tests.
        EXPECT_EQ(migration.identifier, QLatin1String(pinnedIdentifiers[i])) << "entry " << i + 1;
        EXPECT_TRUE(migration.body != nullptr) << migration.identifier.toStdString();
        EXPECT_FALSE(seen.contains(migration.identifier)) << migration.identifier.toStdString();
        seen.insert(migration.identifier);
    }
    // The migrator's constructor must accept the full list as it stands.
    EXPECT_NO_THROW(DatabaseMigrator{list});
}

TEST(MigrationListTest, FreshDatabaseReachesTheFinalSchema)
{
    auto db = openMemoryDatabase();
    migrateAll(*db);

    const DatabaseMigrator migrator(migrationList());
    EXPECT_TRUE(migrator.hasCompletedMigrations(*db));
    // Equals the length of the pinned list, so this number changes with every migration added.
    EXPECT_EQ(migrator.appliedIdentifiers(*db).size(), 85);

    const QString expectedSql = fixture(QStringLiteral("final-schema.sql"));
    // An unreadable fixture gives an empty text, which stops the test here with a clear cause
    // instead of a comparison with an empty schema.
    ASSERT_FALSE(expectedSql.isEmpty());
    auto expectedDb = openMemoryDatabase();
    exec(*expectedDb, expectedSql);

    const auto actual = describeTables(*db);
    const auto expected = describeTables(*expectedDb);
    // Fixes the number of tables in the fixture too, so a table lost from both the fixture and the
    // migrations is still noticed.
    ASSERT_EQ(expected.size(), 14u);
    for (const auto &[table, description] : expected) {
        const auto found = actual.find(table);
        // Must stop the test when the table is missing, since the next check dereferences the
        // iterator.
        ASSERT_NE(found, actual.end()) << "missing table " << table.toStdString();
        EXPECT_EQ(found->second.toStdString(), description.toStdString()) << "table " << table.toStdString();
    }
    // The loop above finds missing and differing tables; this one goes the other way and finds
    // tables the fixture does not know.
    for (const auto &[table, description] : actual)
        EXPECT_TRUE(expected.count(table)) << "unexpected table " << table.toStdString();
}

TEST(MigrationListTest, SecondRunChangesNothing)
{
    auto db = openMemoryDatabase();
    migrateAll(*db);
    const auto before = describeTables(*db);
    migrateAll(*db);
    EXPECT_EQ(describeTables(*db), before);
}

TEST(MigrationListTest, OnlyTheMissingEntryRunsAgain)
{
    auto db = openMemoryDatabase();
    migrateThrough(*db, QStringLiteral("2026-01-19-RemoveValidationIssues"));
    // Entry 13 forgotten while 14 and later stay recorded: running 14 again would fail on its
    // duplicate column, so the run only passes when 13 alone runs.
    exec(*db, QStringLiteral("DELETE FROM schema_migrations WHERE identifier = '2025-01-31-AddRelativeIndexToExtractedVisits';"
                             "ALTER TABLE extracted_visits DROP COLUMN relativeIndexFromParent"));
    const std::vector<Migration> &all = migrationList();
    // The end of the range is exclusive, so this takes entries 1 to 17, ending with the same
    // RemoveValidationIssues entry that the database was migrated through. The full list would
    // find later entries pending as well and blur the result.
    const DatabaseMigrator migrator(std::vector<Migration>(all.begin(), all.begin() + 17));
    // A gap in the middle counts as incomplete even though the last entry of this list is
    // recorded.
    EXPECT_FALSE(migrator.hasCompletedMigrations(*db));
    EXPECT_NO_THROW(migrator.migrate(*db));
    EXPECT_TRUE(migrator.hasCompletedMigrations(*db));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('extracted_visits') "
                                         "WHERE name = 'relativeIndexFromParent'")).toInt(), 1);
}

// Stands for a database that was opened by a newer program and then by this one. The unknown
// record must neither stop the remaining migrations nor be deleted.
TEST(MigrationListTest, IdentifierOfANewerBuildIsIgnoredAndKept)
{
    auto db = openMemoryDatabase();
    migrateThrough(*db, QStringLiteral("2026-08-10-PatientInsuranceDefaults"));
    exec(*db, QStringLiteral("INSERT INTO schema_migrations (identifier) VALUES ('2099-01-01-FromANewerBuild')"));
    EXPECT_NO_THROW(migrateAll(*db));
    // The 85 known entries plus the foreign one.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM schema_migrations")).toInt(), 86);
}
