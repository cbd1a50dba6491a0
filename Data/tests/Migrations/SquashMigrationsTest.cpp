/*
 * Checks how three of the July squash migrations treat the rows of an older database and the rows
 * they supply themselves. Each test opens an in-memory database, moves its schema to a named step
 * and reads single values back with scalar. Where old data matters, migrateBefore stops just short
 * of the migration under test, rows are inserted in the old shape, and migrateThrough then applies
 * it. The insurer test inserts nothing, because its rows come from the migrations.
 */
#include "TestSupport/MigrationTestSupport.h"

#include <SQLiteCpp/Database.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace mivra::test;

TEST(SquashMigrationsTest, AttachmentsTakeTheirVisitsPatientAndOrphansNoLongerBlockTheUpgrade)
{
    auto db = openMemoryDatabase();
    const QString recordings = QStringLiteral("2026-07-07-Squash1-Recordings");
    migrateBefore(*db, recordings);
    exec(*db, QStringLiteral(
        "INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) VALUES ('p', 'Ana', 0, 0, 1);"
        "INSERT INTO visitRecord (id, patientId, date, notes, createdAt, updatedAt) VALUES ('v', 'p', 0, '', 0, 0);"
        "INSERT INTO visit_attachments (id, visitId, filename, fileSize, contentType, createdAt, storagePath) "
        "VALUES ('kept', 'v', 'a.jpg', 1, 'public.jpeg', 0, 'a');"
        "INSERT INTO visit_attachments (id, visitId, filename, fileSize, contentType, createdAt, storagePath, isInternal) "
        "VALUES ('internal', 'v', 'b.m4a', 1, 'com.apple.m4a-audio', 0, 'b', 1);"
        // Written while foreign keys were off: its visit no longer exists.
        "PRAGMA foreign_keys = OFF;"
        "INSERT INTO visit_attachments (id, visitId, filename, fileSize, contentType, createdAt, storagePath) "
        "VALUES ('orphan', 'gone', 'c.jpg', 1, 'public.jpeg', 0, 'c')"));

    ASSERT_NO_THROW(migrateThrough(*db, recordings));

    // Only 'kept' survives, and its patient 'p' comes from visit 'v', since the insert named no
    // patientId. Both 'internal', flagged isInternal, and 'orphan', whose visit 'gone' has no row,
    // must be absent.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT group_concat(id || ':' || patientId) FROM visit_attachments")).toString(),
              QStringLiteral("kept:p"));
    // SELECT 1 can give no NULL, so an invalid value means no row matched and neither table
    // exists.
    EXPECT_FALSE(scalar(*db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name IN ('visit_transcripts', 'transcription_jobs')"))
                     .isValid());
    // The query needs the table to exist, so this shows that recordings is there and that the
    // internal attachment was not turned into a recording.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM recordings")).toInt(), 0);
}

TEST(SquashMigrationsTest, InsurerSeedRowsShareOneInstantAndHaveDistinctIds)
{
    auto db = openMemoryDatabase();
    migrateThrough(*db, QStringLiteral("2026-07-07-Squash2-InsurerTables"));

    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(DISTINCT id) FROM insurer")).toInt(), 20);
    // Joining both timestamps means a single distinct result proves all rows carry the same pair.
    // It does not prove that the two halves agree, which is why the next check compares createdAt
    // with updatedAt.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(DISTINCT createdAt || updatedAt) FROM insurer")).toInt(), 1);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM insurer WHERE claimFontSize = 13 AND createdAt = updatedAt")).toInt(), 20);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT formCode || '|' || taxRegistryId FROM insurer WHERE displayName = 'SeNaSa'")).toString(),
              QStringLiteral("SGS-GSS-FORM-081|4-01-51645-4"));
    // Accepts text such as 2026-07-07 09:05:01.250: a space between date and time, exactly three
    // decimals and no zone suffix.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
                    .match(scalar(*db, QStringLiteral("SELECT createdAt FROM insurer")).toString()).hasMatch());
    const QRegularExpression lowerUuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    EXPECT_TRUE(lowerUuid.match(scalar(*db, QStringLiteral("SELECT id FROM insurer LIMIT 1")).toString()).hasMatch());
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM insurer_form_template")).toInt(), 0);
}

TEST(SquashMigrationsTest, FollowUpsLoseTheirTemplateLinkAndKeepEverythingElse)
{
    auto db = openMemoryDatabase();
    const QString customTimelines = QStringLiteral("2026-07-07-Squash4-CustomTimelines");
    migrateBefore(*db, customTimelines);
    exec(*db, QStringLiteral(
        "INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) VALUES ('p', 'Ana', 0, 0, 0);"
        "INSERT INTO visitTemplateData (id, patientId, templateId, variantId, fields, createdAt, updatedAt) "
        "VALUES ('d', 'p', 'follow-up', 'default', '{}', 0, 0);"
        "INSERT INTO clinicalTimeline (id, patientId, type, referenceDate, targetDate, completedAt, createdAt, updatedAt, "
        "note, visitTemplateDataId) VALUES ('t', 'p', 'follow_up', 1.5, 2.5, NULL, 3.5, 4.5, 'n', 'd')"));

    migrateThrough(*db, customTimelines);

    // In SQLite, || gives NULL as soon as one operand is NULL, so completedAt has to stay out of
    // this list. The four different fractions would expose swapped columns, and the closing [] is
    // customMilestones, which the insert never set.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT id || patientId || type || referenceDate || targetDate || createdAt || "
                                         "updatedAt || note || customMilestones FROM clinicalTimeline")).toString(),
              QStringLiteral("tpfollow_up1.52.53.54.5n[]"));
    EXPECT_FALSE(scalar(*db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'visitTemplateData'")).isValid());
    EXPECT_FALSE(scalar(*db, QStringLiteral("SELECT 1 FROM pragma_table_info('clinicalTimeline') "
                                            "WHERE name = 'visitTemplateDataId'")).isValid());
}
