// Preparation of the synchronised tables: a first scheme of per-row sync columns that the sync
// layer later replaces, explicit foreign-key targets, and no uniqueness the sync layer cannot keep.
#include "Migrations/MigrationBodies.h"

#include "Migrations/MigrationSteps.h"

#include <SQLiteCpp/Database.h>

namespace mivra::migrations {

namespace {

// Shared by the migration that adds the sync columns and the one that removes them, so both cover
// the same tables; changing the list changes both. Each name must exist as a table when either
// migration runs, because ALTER TABLE fails on a missing one. The names go into the SQL unquoted
// and must therefore be plain identifiers.
const char *const syncedTables[] = {
    "patientRecord",     "visitRecord",        "visit_revisions",   "visit_attachments",
    "visit_transcripts", "transcription_jobs", "visitTemplateData", "clinicalTimeline",
};

} // namespace

// Builds the statement list from syncedTables: two new columns and one index per table, then one
// state table. Eight tables give 16 + 8 + 1 = 25 statements.
void migration20260322AddCloudKitSyncMetadata(SQLite::Database &db)
{
    QStringList statements;
    for (const char *name : syncedTables) {
        const QString table = QLatin1String(name);
        // The column is nullable, so existing rows start with NULL here.
        statements << QStringLiteral("    ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ckSystemFields BLOB");
        // The default of 1 applies to existing rows as well. Since the index below covers values
        // other than 0, the whole existing content starts out inside it.
        statements << QStringLiteral("    ALTER TABLE ") + table
                + QStringLiteral(" ADD COLUMN ckSyncStatus INTEGER NOT NULL DEFAULT 1");
    }
    // The partial index holds just the rows whose status is not 0, so it stays small once most
    // rows are at 0. Its name is built from the table name, as in idx_visitRecord_ckSyncPending,
    // and the later removal builds the same name; the two must stay in step.
    for (const char *name : syncedTables) {
        const QString table = QLatin1String(name);
        statements << QStringLiteral("    CREATE INDEX IF NOT EXISTS idx_") + table + QStringLiteral("_ckSyncPending\n")
                + QStringLiteral("    ON ") + table + QStringLiteral(" (ckSyncStatus)\n")
                + QStringLiteral("    WHERE ckSyncStatus != 0");
    }
    // The primary key and the CHECK together limit this table to a single row: a second row with
    // id 1 breaks the key, and another id breaks the CHECK.
    statements << QStringLiteral("CREATE TABLE IF NOT EXISTS sync_engine_state (\n"
                                 "    id INTEGER PRIMARY KEY CHECK (id = 1),\n"
                                 "    stateData BLOB NOT NULL,\n"
                                 "    updatedAt DATETIME NOT NULL\n"
                                 ")");
    MigrationSteps::run(db, statements);
}

// Existing patients get NULL. The column is neither unique nor indexed, so the schema allows two
// patients to share an identifier.
void migration20260322AddContactIdentifierToPatient(SQLite::Database &db)
{
    MigrationSteps::run(db, {QStringLiteral("ALTER TABLE \"patientRecord\" ADD COLUMN \"contactIdentifier\" TEXT")});
}

// Takes back what migration20260322AddCloudKitSyncMetadata added and gives attachments a payload
// column. Each table needs three statements, so the list has 8 × 3 + 2 = 26.
void migration20260401PrepareTablesForSyncLayer(SQLite::Database &db)
{
    QStringList statements;
    for (const char *name : syncedTables) {
        const QString table = QLatin1String(name);
        // The index has to go first, because SQLite refuses to drop a column that an index still
        // uses, and this one uses ckSyncStatus both as its key and in its WHERE clause.
        statements << QStringLiteral("DROP INDEX IF EXISTS idx_") + table + QStringLiteral("_ckSyncPending");
        // DROP COLUMN has no IF EXISTS form, so this fails on a table that did not receive the
        // columns earlier.
        statements << QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP COLUMN ckSystemFields");
        statements << QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP COLUMN ckSyncStatus");
    }
    // The stored engine state is discarded and nothing is carried over from it.
    statements << QStringLiteral("DROP TABLE IF EXISTS sync_engine_state");
    // The column is nullable, so attachments that already exist have a NULL payload.
    statements << QStringLiteral("    ALTER TABLE visit_attachments ADD COLUMN icloudFilePayload BLOB");
    MigrationSteps::run(db, statements);
}

// Rebuilds visitTemplateData and clinicalTimeline so that their foreign keys name the id column.
// The earlier definitions named just the parent table, which SQLite reads as its primary key.
// SQLite cannot alter a foreign key in place, so the rows are copied into new tables.
void migration20260402ExplicitTextForeignKeyTargets(SQLite::Database &db)
{
    // With foreign keys enforced, DROP TABLE first deletes the table's rows, and dropping
    // visitTemplateData would then cascade into clinicalTimeline; keeping the timelines relies on
    // enforcement being off during the rebuild. Ids are copied unchanged, so the timelines' links
    // still resolve. A column left out of the INSERT and SELECT lists would be lost. The indexes
    // come after the swaps: created earlier, IF NOT EXISTS would find the old index and skip, and
    // the old one would then vanish with its table.
    MigrationSteps::run(db, {
        QStringLiteral("CREATE TABLE visitTemplateData_new (\n"
                       "    id TEXT PRIMARY KEY NOT NULL,\n"
                       "    patientId TEXT NOT NULL REFERENCES patientRecord(id) ON DELETE CASCADE,\n"
                       "    templateId TEXT NOT NULL,\n"
                       "    variantId TEXT NOT NULL,\n"
                       "    fields TEXT NOT NULL,\n"
                       "    createdAt DATETIME NOT NULL,\n"
                       "    updatedAt DATETIME NOT NULL\n"
                       ")"),
        QStringLiteral("INSERT INTO visitTemplateData_new (id, patientId, templateId, variantId, fields, createdAt, updatedAt)\n"
                       "SELECT id, patientId, templateId, variantId, fields, createdAt, updatedAt FROM visitTemplateData"),
        QStringLiteral("DROP TABLE visitTemplateData"),
        QStringLiteral("ALTER TABLE visitTemplateData_new RENAME TO visitTemplateData"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_visitTemplateData_patientId ON visitTemplateData (patientId)"),
        QStringLiteral("DROP INDEX IF EXISTS idx_clinicalTimeline_patient_type_open"),
        QStringLiteral("DROP INDEX IF EXISTS idx_clinicalTimeline_template_type"),
        QStringLiteral("CREATE TABLE clinicalTimeline_new (\n"
                       "    id TEXT PRIMARY KEY NOT NULL,\n"
                       "    patientId TEXT NOT NULL REFERENCES patientRecord(id) ON DELETE CASCADE,\n"
                       "    type TEXT NOT NULL,\n"
                       "    referenceDate DATETIME NOT NULL,\n"
                       "    targetDate DATETIME,\n"
                       "    completedAt DATETIME,\n"
                       "    createdAt DATETIME NOT NULL,\n"
                       "    updatedAt DATETIME NOT NULL,\n"
                       "    note TEXT,\n"
                       "    visitTemplateDataId TEXT REFERENCES visitTemplateData(id) ON DELETE CASCADE\n"
                       ")"),
        QStringLiteral("INSERT INTO clinicalTimeline_new (id, patientId, type, referenceDate, targetDate, completedAt, "
                       "createdAt, updatedAt, note, visitTemplateDataId)\n"
                       "SELECT id, patientId, type, referenceDate, targetDate, completedAt, "
                       "createdAt, updatedAt, note, visitTemplateDataId FROM clinicalTimeline"),
        QStringLiteral("DROP TABLE clinicalTimeline"),
        QStringLiteral("ALTER TABLE clinicalTimeline_new RENAME TO clinicalTimeline"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_clinicalTimeline_patient_type_open "
                       "ON clinicalTimeline (patientId, type) WHERE completedAt IS NULL"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_clinicalTimeline_template_type "
                       "ON clinicalTimeline (visitTemplateDataId, type) WHERE visitTemplateDataId IS NOT NULL"),
    });
}

// Lifts the limits of one transcript per attachment and one job per visit. Both were UNIQUE
// constraints inside the table definition, which SQLite cannot drop with ALTER TABLE, so both
// tables are rebuilt. Two jobs for visit v1, of which the second insert used to fail, can now
// exist side by side, and code that reads these tables must cope with several rows.
void migration20260403RemoveUniqueConstraintsForSyncLayer(SQLite::Database &db)
{
    // A UNIQUE constraint brings an automatic index with it. The plain indexes on
    // visit_transcripts.attachmentId and transcription_jobs.visitId keep those lookups fast after
    // the constraints are gone. duration changes from DOUBLE to REAL, which have the same
    // affinity, so the stored values do not change.
    MigrationSteps::run(db, {
        QStringLiteral("DROP INDEX IF EXISTS idx_visit_transcripts_visitId"),
        QStringLiteral("CREATE TABLE visit_transcripts_new (\n"
                       "    id TEXT PRIMARY KEY NOT NULL,\n"
                       "    visitId TEXT NOT NULL REFERENCES visitRecord(id) ON DELETE CASCADE,\n"
                       "    attachmentId TEXT NOT NULL REFERENCES visit_attachments(id) ON DELETE CASCADE,\n"
                       "    content TEXT NOT NULL,\n"
                       "    language TEXT NOT NULL,\n"
                       "    duration REAL NOT NULL DEFAULT 0,\n"
                       "    createdAt DATETIME NOT NULL,\n"
                       "    updatedAt DATETIME NOT NULL\n"
                       ")"),
        QStringLiteral("INSERT INTO visit_transcripts_new (id, visitId, attachmentId, content, language, duration, "
                       "createdAt, updatedAt)\n"
                       "SELECT id, visitId, attachmentId, content, language, duration, createdAt, updatedAt "
                       "FROM visit_transcripts"),
        QStringLiteral("DROP TABLE visit_transcripts"),
        QStringLiteral("ALTER TABLE visit_transcripts_new RENAME TO visit_transcripts"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_visit_transcripts_visitId ON visit_transcripts (visitId)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_visit_transcripts_attachmentId ON visit_transcripts (attachmentId)"),
        QStringLiteral("DROP INDEX IF EXISTS idx_transcription_jobs_status"),
        QStringLiteral("CREATE TABLE transcription_jobs_new (\n"
                       "    id TEXT PRIMARY KEY NOT NULL,\n"
                       "    visitId TEXT NOT NULL REFERENCES visitRecord(id) ON DELETE CASCADE,\n"
                       "    attachmentId TEXT NOT NULL REFERENCES visit_attachments(id) ON DELETE CASCADE,\n"
                       "    status TEXT NOT NULL DEFAULT 'pending',\n"
                       "    language TEXT NOT NULL,\n"
                       "    retryCount INTEGER NOT NULL DEFAULT 0,\n"
                       "    error TEXT,\n"
                       "    createdAt DATETIME NOT NULL,\n"
                       "    updatedAt DATETIME NOT NULL\n"
                       ")"),
        QStringLiteral("INSERT INTO transcription_jobs_new (id, visitId, attachmentId, status, language, retryCount, "
                       "error, createdAt, updatedAt)\n"
                       "SELECT id, visitId, attachmentId, status, language, retryCount, error, createdAt, updatedAt "
                       "FROM transcription_jobs"),
        QStringLiteral("DROP TABLE transcription_jobs"),
        QStringLiteral("ALTER TABLE transcription_jobs_new RENAME TO transcription_jobs"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_transcription_jobs_status ON transcription_jobs (status)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_transcription_jobs_visitId ON transcription_jobs (visitId)"),
    });
}

} // namespace mivra::migrations
