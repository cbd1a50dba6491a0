/*
 * Checks two migrations that rewrite stored values into one form: identifiers into lower-case
 * text, and template and timeline timestamps into seconds since 1970. Each test fills the tables
 * just before the migration with mixed forms that older rows may hold, then runs it and checks
 * values and storage types. One test gives the identifier migration a broken reference and expects
 * it to refuse without changing anything.
 */
#include "TestSupport/MigrationTestSupport.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include <gtest/gtest.h>

using namespace mivra::test;

namespace {

const QString normalizeIds = QStringLiteral("2026-04-04-NormalizeUUIDColumnsToText");
const QString datetimeColumns = QStringLiteral("2026-04-08-TemplateTimelineDatetimeColumns");

} // namespace

// Identifiers and the references to them have to change in the same way, or rows would lose their
// parents. The patient id is therefore stored as a 16-byte blob in three tables, and the visit id
// appears with its spaces and capitals in two.
TEST(NormalisationMigrationsTest, IdentifiersBecomeLowerCaseText)
{
    auto db = openMemoryDatabase();
    migrateBefore(*db, normalizeIds);
    exec(*db, QStringLiteral(
        "INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) "
        "VALUES (X'000102030405060708090A0B0C0D0E0F', 'Ana', 0, 0, 1);"
        "INSERT INTO visitRecord (id, patientId, date, notes, createdAt, updatedAt) "
        "VALUES ('  3F2B6C1E-AAAA-4BBB-8CCC-0123456789AB ', X'000102030405060708090A0B0C0D0E0F', 0, '', 0, 0);"
        "INSERT INTO visit_revisions (id, visitId, date, richNotes, createdAt, changeType) "
        "VALUES (char(10) || 'ABC', '  3F2B6C1E-AAAA-4BBB-8CCC-0123456789AB ', 0, '', 0, 'edit');"
        "INSERT INTO clinicalTimeline (id, patientId, type, referenceDate, createdAt, updatedAt) "
        "VALUES ('T1', X'000102030405060708090A0B0C0D0E0F', 'follow_up', 0, 0, 0)"));

    migrateThrough(*db, normalizeIds);

    // The 16 bytes in order, written as lower-case hex in groups of 8, 4, 4, 4 and 12 digits.
    const QString patient = QStringLiteral("00010203-0405-0607-0809-0a0b0c0d0e0f");
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT id FROM patientRecord")).toString(), patient);
    // The value alone does not show how it is stored, so the SQLite type is checked as well.
    EXPECT_EQ(typeOf(*db, QStringLiteral("SELECT id FROM patientRecord")), QStringLiteral("text"));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT id || '|' || patientId FROM visitRecord")).toString(),
              QStringLiteral("3f2b6c1e-aaaa-4bbb-8ccc-0123456789ab|") + patient);
    // SQL trim removes spaces only: a surrounding line break stays.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT id || '|' || visitId FROM visit_revisions")).toString(),
              QStringLiteral("\nabc|3f2b6c1e-aaaa-4bbb-8ccc-0123456789ab"));
    // A missing optional reference has to stay NULL and not turn into an empty identifier.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT id || '|' || patientId || '|' || ifnull(visitTemplateDataId, 'NULL') "
                                         "FROM clinicalTimeline")).toString(),
              QStringLiteral("t1|") + patient + QStringLiteral("|NULL"));
}

TEST(NormalisationMigrationsTest, DanglingReferenceStopsTheNormalisationBeforeAnyChange)
{
    auto db = openMemoryDatabase();
    migrateBefore(*db, normalizeIds);
    // With enforcement on, SQLite would reject this row, since no patient has that id.
    exec(*db, QStringLiteral("PRAGMA foreign_keys = OFF;"
                             "INSERT INTO visitRecord (id, patientId, date, notes, createdAt, updatedAt) "
                             "VALUES ('UPPER-ID', 'missing-patient', 0, '', 0, 0)"));

    try {
        migrateThrough(*db, normalizeIds);
        // Reached only when nothing was thrown; it fails the test by returning, so the handler
        // below does not see it.
        FAIL() << "the migration ran over a dangling reference";
    } catch (const SQLite::Exception &error) {
        EXPECT_STREQ(error.what(), "foreign_key_check failed before UUID normalization (1 violation(s))");
        EXPECT_EQ(error.getErrorCode(), 4); // SQLITE_ABORT
    }
    // The capitals are the evidence: a run that had got as far as rewriting would have left
    // upper-id.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT id FROM visitRecord")).toString(), QStringLiteral("UPPER-ID"));
    // Because it is not recorded, the migration stays pending and will be tried again on the next
    // run.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM schema_migrations WHERE identifier = '%1'")
                              .arg(normalizeIds)).toInt(), 0);
}

// 2026-04-07 10:00:00 UTC is 1775556000, and the inputs add different fractions to it. Both the
// spaced form and the form with T and Z are read, and a value that is already a number is kept.
TEST(NormalisationMigrationsTest, TimelineTimestampsBecomeSecondsSince1970)
{
    auto db = openMemoryDatabase();
    migrateBefore(*db, datetimeColumns);
    exec(*db, QStringLiteral(
        "INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) VALUES ('p', 'Ana', 0, 0, 0);"
        "INSERT INTO visitTemplateData (id, patientId, templateId, variantId, fields, createdAt, updatedAt) "
        "VALUES ('d', 'p', 'follow-up', 'default', '{}', '2026-04-07 10:00:00.123', 'not a date');"
        "INSERT INTO clinicalTimeline (id, patientId, type, referenceDate, targetDate, completedAt, createdAt, updatedAt, "
        "note, visitTemplateDataId) VALUES ('t', 'p', 'follow_up', 'not a date', '2026-04-07T10:00:00.250Z', "
        "'never', '2026-04-07 10:00:00.500', 1775556000, 'note', 'd')"));

    migrateThrough(*db, datetimeColumns);

    EXPECT_DOUBLE_EQ(scalar(*db, QStringLiteral("SELECT createdAt FROM visitTemplateData")).toDouble(), 1775556000.123);
    // Text that is no date becomes 0 here and in referenceDate, whereas completedAt becomes NULL,
    // so an unreadable completion does not look like a date in 1970.
    EXPECT_DOUBLE_EQ(scalar(*db, QStringLiteral("SELECT updatedAt FROM visitTemplateData")).toDouble(), 0.0);
    EXPECT_EQ(typeOf(*db, QStringLiteral("SELECT createdAt FROM clinicalTimeline")), QStringLiteral("real"));
    EXPECT_DOUBLE_EQ(scalar(*db, QStringLiteral("SELECT createdAt FROM clinicalTimeline")).toDouble(), 1775556000.5);
    EXPECT_DOUBLE_EQ(scalar(*db, QStringLiteral("SELECT updatedAt FROM clinicalTimeline")).toDouble(), 1775556000.0);
    EXPECT_DOUBLE_EQ(scalar(*db, QStringLiteral("SELECT referenceDate FROM clinicalTimeline")).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(scalar(*db, QStringLiteral("SELECT targetDate FROM clinicalTimeline")).toDouble(), 1775556000.25);
    EXPECT_EQ(typeOf(*db, QStringLiteral("SELECT completedAt FROM clinicalTimeline")), QStringLiteral("null"));
    // The note column holds note and the reference holds d, which join to noted: both columns came
    // through unchanged.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT note || visitTemplateDataId FROM clinicalTimeline")).toString(),
              QStringLiteral("noted"));
}
