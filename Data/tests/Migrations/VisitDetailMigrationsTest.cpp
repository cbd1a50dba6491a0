/*
 * Checks that existing rows survive the migrations that reshape visits, templates, timelines and
 * import sessions. The tests move one database forward in stages, inserting or editing rows in the
 * shape that is valid at each stop, so later expectations depend on what earlier steps left
 * behind. Several rows are compared as one string, built by group_concat over a subquery sorted by
 * id.
 */
#include "TestSupport/MigrationTestSupport.h"

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

using namespace mivra::test;

namespace {

// Turns a single query value into text and uses the word NULL when scalar returns nothing valid. A
// missing value therefore stays distinct from a stored empty string, which toString alone would
// not show.
QString column(SQLite::Database &db, const QString &sql)
{
    const QVariant value = scalar(db, sql);
    return value.isValid() ? value.toString() : QStringLiteral("NULL");
}

} // namespace

TEST(VisitDetailMigrationsTest, PregnancyTimelinesFollowThePrenatalTemplatesThroughEachReshaping)
{
    auto db = openMemoryDatabase();
    migrateBefore(*db, QStringLiteral("2026-03-15-CompoundPregnancyTypes"));
    // Patient p has two prenatal templates, 'lmp' updated on 1 March and 'ultrasound' updated on 5
    // March, while q has none. Timeline t3 is inactive with a known updatedAt, and t4 names a
    // visit that has no row; both matter only in later stages.
    exec(*db, QStringLiteral(
        "INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) VALUES ('p', 'Ana', 0, 0, 2), ('q', 'Eva', 0, 0, 0);"
        "INSERT INTO visitRecord (id, patientId, date, notes, createdAt, updatedAt) VALUES "
        "('v1', 'p', 0, '', 0, 0), ('v2', 'p', 0, '', 0, 0);"
        "INSERT INTO visitTemplateData (id, visitId, templateId, variantId, fields, createdAt, updatedAt) VALUES "
        "('d1', 'v1', 'obgyn-prenatal', 'lmp', '{}', 0, '2026-03-01 10:00:00.000'),"
        "('d2', 'v2', 'obgyn-prenatal', 'ultrasound', '{}', 0, '2026-03-05 10:00:00.000');"
        "INSERT INTO clinicalTimeline (id, patientId, type, referenceDate, isActive, createdAt, updatedAt, visitId) VALUES "
        "('t1', 'p', 'pregnancy', 0, 1, 0, 0, NULL),"
        "('t2', 'q', 'pregnancy', 0, 1, 0, 0, NULL),"
        "('t3', 'q', 'follow_up', 0, 0, 0, '2026-03-09 08:00:00.000', NULL),"
        "('t4', 'q', 'follow_up', 0, 1, 0, 0, 'deleted-visit')"));

    migrateThrough(*db, QStringLiteral("2026-03-15-CompoundPregnancyTypes"));
    // Of the two templates of p, the expected type follows d2, the one updated last.
    EXPECT_EQ(column(*db, QStringLiteral("SELECT type FROM clinicalTimeline WHERE id = 't1'")), QStringLiteral("pregnancy_ultrasound"));
    // Patient q has no prenatal template to consult, so the type falls back to pregnancy_lmp.
    EXPECT_EQ(column(*db, QStringLiteral("SELECT type FROM clinicalTimeline WHERE id = 't2'")), QStringLiteral("pregnancy_lmp"));

    migrateThrough(*db, QStringLiteral("2026-03-16-FixClinicalTimelineSchema"));
    // t1 now points at v2, the visit of template d2. The pregnancy t2, whose patient has no visit,
    // is gone, while the follow-up t4 stays and loses its dangling visit. The ifnull is needed
    // because group_concat skips NULL, which would hide t3 and t4 altogether.
    EXPECT_EQ(column(*db, QStringLiteral("SELECT group_concat(id || ':' || ifnull(visitId, 'NULL')) FROM "
                                         "(SELECT * FROM clinicalTimeline ORDER BY id)")),
              QStringLiteral("t1:v2,t3:NULL,t4:NULL"));

    // Template data of a visit deleted since then does not move to the patient.
    exec(*db, QStringLiteral("PRAGMA foreign_keys = OFF;"
                             "INSERT INTO visitTemplateData (id, visitId, templateId, variantId, fields, createdAt, updatedAt) "
                             "VALUES ('d3', 'deleted-visit', 'follow-up', 'default', '{}', 0, 0)"));
    migrateThrough(*db, QStringLiteral("2026-03-21-PatientScopedClinicalTemplates"));
    // Both remaining rows reach patient p through their visits, d1 by v1 and d2 by v2. d3 has no
    // visit to lead it to a patient, so it must not appear.
    EXPECT_EQ(column(*db, QStringLiteral("SELECT group_concat(id || ':' || patientId) FROM "
                                         "(SELECT * FROM visitTemplateData ORDER BY id)")),
              QStringLiteral("d1:p,d2:p"));
    // The link through visit v2 has become a direct link to d2, the template data that belonged to
    // that visit.
    EXPECT_EQ(column(*db, QStringLiteral("SELECT visitTemplateDataId FROM clinicalTimeline WHERE id = 't1'")), QStringLiteral("d2"));

    migrateThrough(*db, QStringLiteral("2026-03-22-ClinicalTimelineCompletedAt"));
    // Only t3 was inserted with isActive 0, and its completedAt equals its old updatedAt. The
    // active t1 and t4 have no completion time and print as open.
    EXPECT_EQ(column(*db, QStringLiteral("SELECT group_concat(id || ':' || ifnull(completedAt, 'open')) FROM "
                                         "(SELECT * FROM clinicalTimeline ORDER BY id)")),
              QStringLiteral("t1:open,t3:2026-03-09 08:00:00.000,t4:open"));
}

TEST(VisitDetailMigrationsTest, AfterTheSyncReshapingATranscriptPerAttachmentNeedNotBeUnique)
{
    auto db = openMemoryDatabase();
    migrateThrough(*db, QStringLiteral("2026-04-03-RemoveUniqueConstraintsForSyncLayer"));
    // Two transcripts and two jobs share attachment 'a'. If either table still had a unique
    // constraint on attachmentId, this call would throw and end the test, which is the only check
    // made on the jobs.
    exec(*db, QStringLiteral(
        "INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) VALUES ('p', 'Ana', 0, 0, 1);"
        "INSERT INTO visitRecord (id, patientId, date, notes, createdAt, updatedAt) VALUES ('v', 'p', 0, '', 0, 0);"
        "INSERT INTO visit_attachments (id, visitId, filename, fileSize, contentType, createdAt, storagePath) "
        "VALUES ('a', 'v', 'f', 1, 't', 0, 's');"
        "INSERT INTO visit_transcripts (id, visitId, attachmentId, content, language, createdAt, updatedAt) VALUES "
        "('t1', 'v', 'a', 'x', 'es', 0, 0), ('t2', 'v', 'a', 'y', 'es', 0, 0);"
        "INSERT INTO transcription_jobs (id, visitId, attachmentId, language, createdAt, updatedAt) VALUES "
        "('j1', 'v', 'a', 'es', 0, 0), ('j2', 'v', 'a', 'es', 0, 0)"));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM visit_transcripts")).toInt(), 2);
    // No column name may begin with ck. LIKE ignores case for ASCII letters in SQLite, so
    // upper-case names would be caught as well.
    EXPECT_FALSE(scalar(*db, QStringLiteral("SELECT 1 FROM pragma_table_info('visit_attachments') WHERE name LIKE 'ck%'")).isValid());
    EXPECT_FALSE(scalar(*db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sync_engine_state'")).isValid());
}

TEST(VisitDetailMigrationsTest, ImportEraRebuildsKeepTheirRows)
{
    auto db = openMemoryDatabase();
    migrateBefore(*db, QStringLiteral("2025-11-29-RemoveVisitType"));
    // The visit is written while visitRecord still has its visitType column. The numbers 1 to 5
    // are all different, so a value that lands in the wrong column shows up in the final
    // comparison.
    exec(*db, QStringLiteral(
        "INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) VALUES ('p', 'Ana', 1, 2, 1);"
        "INSERT INTO visitRecord (id, patientId, date, notes, createdAt, updatedAt, visitType) "
        "VALUES ('v', 'p', 3, 'notes', 4, 5, 'Consulta')"));
    migrateBefore(*db, QStringLiteral("2025-12-30-AddDocumentLinesAndUpdateExtractedVisits"));
    // Only sourceText is given here, once filled and once empty, so any editedSourceText found at
    // the end was put there by a migration.
    exec(*db, QStringLiteral(
        "INSERT INTO import_sessions (id, createdAt) VALUES ('s', 0);"
        "INSERT INTO extracted_visits (id, patientName, visitDate, sourceText, confidence, importSessionId) VALUES "
        "('full', 'Ana', 'd', 'source', 1, 's'), ('empty', 'Eva', 'd', '', 1, 's')"));
    migrateBefore(*db, QStringLiteral("2026-01-19-RemoveValidationIssues"));
    // A changed count and status replace the defaults, so a rebuild that recreated the session
    // instead of copying it would be noticed. The index is dropped by hand, which means the
    // migration has to run even when that index is already absent.
    exec(*db, QStringLiteral("UPDATE import_sessions SET issueCount = 5, status = 'done';"
                             "DROP INDEX idx_validation_issues_session"));
    migrateThrough(*db, QStringLiteral("2026-01-19-RemoveValidationIssues"));

    EXPECT_EQ(column(*db, QStringLiteral("SELECT id || patientId || date || notes || createdAt || updatedAt FROM visitRecord")),
              QStringLiteral("vp3notes45"));
    EXPECT_FALSE(scalar(*db, QStringLiteral("SELECT 1 FROM pragma_table_info('visitRecord') WHERE name = 'visitType'")).isValid());
    // 'full' receives a copy of its source text, whereas the empty text of 'empty' becomes NULL
    // and not an empty string.
    EXPECT_EQ(column(*db, QStringLiteral("SELECT group_concat(id || ':' || ifnull(editedSourceText, 'NULL')) FROM "
                                         "(SELECT * FROM extracted_visits ORDER BY id)")),
              QStringLiteral("empty:NULL,full:source"));
    // The status set above survives the rebuild that removes issueCount.
    EXPECT_EQ(column(*db, QStringLiteral("SELECT id || status FROM import_sessions")), QStringLiteral("sdone"));
    EXPECT_FALSE(scalar(*db, QStringLiteral("SELECT 1 FROM pragma_table_info('import_sessions') WHERE name = 'issueCount'")).isValid());
    EXPECT_FALSE(scalar(*db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'validation_issues'")).isValid());
}
