/*
 * Checks two migrations around visit attachments and patient documents. One must leave the
 * attachment kind column and its index in place whatever it finds, so its body is run again over
 * both states. The other removes a table, a column and the action items that belonged to them, and
 * must leave other action items alone.
 */
#include "TestSupport/MigrationTestSupport.h"

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

using namespace mivra::test;

namespace {

// Adds two counts of 0 or 1, so 2 means that both the column and its index exist.
int kindColumnsAndIndexes(SQLite::Database &db)
{
    return scalar(db, QStringLiteral("SELECT (SELECT COUNT(*) FROM pragma_table_info('visit_attachments') WHERE name = 'kind') "
                                     "+ (SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_visit_attachments_kind')"))
        .toInt();
}

} // namespace

TEST(DocumentMigrationsTest, AttachmentKindIsEnsuredWhetherOrNotItExists)
{
    auto db = openMemoryDatabase();
    const QString ensureKind = QStringLiteral("2026-04-27-EnsureVisitAttachmentKind");
    migrateThrough(*db, ensureKind);
    ASSERT_EQ(kindColumnsAndIndexes(*db), 2);

    // The identifier is already recorded by now, so the body is called directly to make it run a
    // second time.
    EXPECT_NO_THROW(runBody(*db, ensureKind));
    EXPECT_EQ(kindColumnsAndIndexes(*db), 2);

    // The index has to go first: SQLite refuses to drop a column that an index still uses.
    exec(*db, QStringLiteral("DROP INDEX idx_visit_attachments_kind; ALTER TABLE visit_attachments DROP COLUMN kind"));
    runBody(*db, ensureKind);
    EXPECT_EQ(kindColumnsAndIndexes(*db), 2);
}

TEST(DocumentMigrationsTest, RemovingPatientDocumentsDropsOnlyTheirActionItems)
{
    auto db = openMemoryDatabase();
    const QString removeDocuments = QStringLiteral("2026-05-18-RemovePatientDocumentsAndInsuranceStatus");
    migrateBefore(*db, removeDocuments);
    // SQLite reports a default as SQL text, hence the quotes inside the expected value.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT dflt_value FROM pragma_table_info('patientRecord') WHERE name = 'insuranceStatus'"))
                  .toString(),
              QStringLiteral("'unknown'"));
    // %1 fills both id and kind, so each kind can be inserted once.
    const QString item = QStringLiteral(
        "INSERT INTO action_items (id, kind, status, dueAt, createdAt, updatedAt) VALUES ('%1', '%1', 'open', 0, 0, 0);");
    exec(*db, item.arg(QStringLiteral("identityDocumentRequest")) + item.arg(QStringLiteral("insuranceStatusQuestion"))
                  + item.arg(QStringLiteral("insuranceProofRequest")) + item.arg(QStringLiteral("followUpCall")));

    migrateThrough(*db, removeDocuments);

    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT group_concat(kind) FROM action_items")).toString(), QStringLiteral("followUpCall"));
    EXPECT_FALSE(scalar(*db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'patient_documents'")).isValid());
    EXPECT_FALSE(scalar(*db, QStringLiteral("SELECT 1 FROM pragma_table_info('patientRecord') WHERE name = 'insuranceStatus'")).isValid());
}
