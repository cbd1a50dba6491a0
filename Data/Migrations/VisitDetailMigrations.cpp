// A visit's detail tables (revisions, attachments, transcripts, transcription jobs) and the
// clinical tracking tables with their reshaping.
#include "Migrations/MigrationBodies.h"

#include "Migrations/MigrationSteps.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace mivra::migrations {

// Creates the history table for a visit's notes. Deleting a visit deletes its revisions when
// foreign keys are enforced. The index starts with visitId and continues with createdAt, so one
// visit's revisions can be read in time order without a separate sort.
void migration20260222AddVisitRevisionsTable(SQLite::Database &db)
{
    MigrationSteps::run(db, {
        QStringLiteral("CREATE TABLE \"visit_revisions\" ("
                       "\"id\" TEXT PRIMARY KEY NOT NULL, "
                       "\"visitId\" TEXT NOT NULL REFERENCES \"visitRecord\"(\"id\") ON DELETE CASCADE, "
                       "\"date\" DATE NOT NULL, "
                       "\"richNotes\" TEXT NOT NULL, "
                       "\"createdAt\" DATETIME NOT NULL, "
                       "\"changeType\" TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX \"idx_visit_revisions_visitId_createdAt\" ON \"visit_revisions\"(\"visitId\", \"createdAt\")"),
    });
}

// Creates the table that describes a visit's files; the row holds a path, not the content. A
// cascade from a deleted visit removes rows alone, so the file at storagePath has to be deleted by
// other means.
void migration20260223AddVisitAttachmentsTable(SQLite::Database &db)
{
    // SQLite does not index the child side of a foreign key by itself. Without the index on
    // visitId, deleting a visit would scan the whole attachment table to find its rows.
    MigrationSteps::run(db, {
        QStringLiteral("CREATE TABLE \"visit_attachments\" ("
                       "\"id\" TEXT PRIMARY KEY NOT NULL, "
                       "\"visitId\" TEXT NOT NULL REFERENCES \"visitRecord\"(\"id\") ON DELETE CASCADE, "
                       "\"filename\" TEXT NOT NULL, "
                       "\"fileSize\" INTEGER NOT NULL, "
                       "\"contentType\" TEXT NOT NULL, "
                       "\"createdAt\" DATETIME NOT NULL, "
                       "\"storagePath\" TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX \"idx_visit_attachments_visitId\" ON \"visit_attachments\"(\"visitId\")"),
    });
}

// Allows one transcript per visit, and a second insert for the same visit fails. Both the column
// constraint and the named index enforce this, so dropping the index alone would not lift the
// limit. migration20260302RefactorVisitTranscriptsAddAttachmentId replaces the table.
void migration20260225AddVisitTranscriptsTable(SQLite::Database &db)
{
    MigrationSteps::run(db, {
        QStringLiteral("CREATE TABLE \"visit_transcripts\" ("
                       "\"id\" TEXT PRIMARY KEY NOT NULL, "
                       "\"visitId\" TEXT NOT NULL UNIQUE REFERENCES \"visitRecord\"(\"id\") ON DELETE CASCADE, "
                       "\"content\" TEXT NOT NULL, "
                       "\"language\" TEXT NOT NULL, "
                       "\"duration\" DOUBLE NOT NULL DEFAULT 0, "
                       "\"createdAt\" DATETIME NOT NULL, "
                       "\"updatedAt\" DATETIME NOT NULL)"),
        QStringLiteral("CREATE UNIQUE INDEX \"idx_visit_transcripts_visitId\" ON \"visit_transcripts\"(\"visitId\")"),
    });
}

// Creates the job table with one job per visit, whichever attachment the job is for, because
// visitId is UNIQUE. That limit holds until migration20260403RemoveUniqueConstraintsForSyncLayer.
void migration20260226AddTranscriptionJobsTable(SQLite::Database &db)
{
    // An insert may omit status and retryCount and then starts as 'pending' with 0 retries. A job
    // goes away with its visit or with its attachment, whichever is deleted first. The index on
    // status serves the search for jobs in a given state.
    MigrationSteps::run(db, {
        QStringLiteral("CREATE TABLE \"transcription_jobs\" ("
                       "\"id\" TEXT PRIMARY KEY NOT NULL, "
                       "\"visitId\" TEXT NOT NULL UNIQUE REFERENCES \"visitRecord\"(\"id\") ON DELETE CASCADE, "
                       "\"attachmentId\" TEXT NOT NULL REFERENCES \"visit_attachments\"(\"id\") ON DELETE CASCADE, "
                       "\"status\" TEXT NOT NULL DEFAULT 'pending', "
                       "\"language\" TEXT NOT NULL, "
                       "\"retryCount\" INTEGER NOT NULL DEFAULT 0, "
                       "\"error\" TEXT, "
                       "\"createdAt\" DATETIME NOT NULL, "
                       "\"updatedAt\" DATETIME NOT NULL)"),
        QStringLiteral("CREATE INDEX \"idx_transcription_jobs_status\" ON \"transcription_jobs\"(\"status\")"),
    });
}

// The old rows have no attachment id that could fill the new NOT NULL column. Dropping the table
// also drops its unique index on visitId, which frees the name for the plain index created at the
// end. A visit may now have several transcripts, but an attachment still has at most one.
void migration20260302RefactorVisitTranscriptsAddAttachmentId(SQLite::Database &db)
{
    // Transcripts move from one per visit to one per attachment; the old ones are discarded.
    MigrationSteps::run(db, {
        QStringLiteral("DROP TABLE IF EXISTS visit_transcripts"),
        QStringLiteral("CREATE TABLE \"visit_transcripts\" ("
                       "\"id\" TEXT PRIMARY KEY NOT NULL, "
                       "\"visitId\" TEXT NOT NULL REFERENCES \"visitRecord\"(\"id\") ON DELETE CASCADE, "
                       "\"attachmentId\" TEXT NOT NULL UNIQUE REFERENCES \"visit_attachments\"(\"id\") ON DELETE CASCADE, "
                       "\"content\" TEXT NOT NULL, "
                       "\"language\" TEXT NOT NULL, "
                       "\"duration\" DOUBLE NOT NULL DEFAULT 0, "
                       "\"createdAt\" DATETIME NOT NULL, "
                       "\"updatedAt\" DATETIME NOT NULL)"),
        QStringLiteral("CREATE INDEX \"idx_visit_transcripts_visitId\" ON \"visit_transcripts\"(\"visitId\")"),
    });
}

// Existing attachments become non-internal through the default of 0, which SQLite requires for a
// NOT NULL column added to a table. migration20260707Squash1Recordings later deletes the rows
// where this flag is 1.
void migration20260302AddIsInternalToVisitAttachments(SQLite::Database &db)
{
    MigrationSteps::run(db, {QStringLiteral(
        "ALTER TABLE \"visit_attachments\" ADD COLUMN \"isInternal\" BOOLEAN NOT NULL DEFAULT 0")});
}

// Creates the template data, which belongs to a visit, and the timelines, which belong to a
// patient. At this stage no column links the two; later migrations connect them through the visit
// and then directly.
void migration20260309AddClinicalTracking(SQLite::Database &db)
{
    // isActive has no default, so an insert must supply it. The timeline index covers patient,
    // type and active flag in that order, so it also serves a search by patient alone or by
    // patient and type.
    MigrationSteps::run(db, {
        QStringLiteral("CREATE TABLE \"visitTemplateData\" ("
                       "\"id\" TEXT PRIMARY KEY NOT NULL, "
                       "\"visitId\" TEXT NOT NULL REFERENCES \"visitRecord\"(\"id\") ON DELETE CASCADE, "
                       "\"templateId\" TEXT NOT NULL, "
                       "\"variantId\" TEXT NOT NULL, "
                       "\"fields\" TEXT NOT NULL, "
                       "\"createdAt\" DATETIME NOT NULL, "
                       "\"updatedAt\" DATETIME NOT NULL)"),
        QStringLiteral("CREATE INDEX \"idx_visitTemplateData_visitId\" ON \"visitTemplateData\"(\"visitId\")"),
        QStringLiteral("CREATE TABLE \"clinicalTimeline\" ("
                       "\"id\" TEXT PRIMARY KEY NOT NULL, "
                       "\"patientId\" TEXT NOT NULL REFERENCES \"patientRecord\"(\"id\") ON DELETE CASCADE, "
                       "\"type\" TEXT NOT NULL, "
                       "\"referenceDate\" DATETIME NOT NULL, "
                       "\"targetDate\" DATETIME, "
                       "\"isActive\" BOOLEAN NOT NULL, "
                       "\"createdAt\" DATETIME NOT NULL, "
                       "\"updatedAt\" DATETIME NOT NULL)"),
        QStringLiteral("CREATE INDEX \"idx_clinicalTimeline_patient_type\" ON \"clinicalTimeline\"(\"patientId\", \"type\", \"isActive\")"),
    });
}

// Both columns are nullable and start as NULL. visitId has no foreign key yet, so it can name a
// visit that no longer exists; migration20260316FixClinicalTimelineSchema clears such values
// before it adds the key.
void migration20260310AddNoteToTimeline(SQLite::Database &db)
{
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE \"clinicalTimeline\" ADD COLUMN \"note\" TEXT"),
        QStringLiteral("ALTER TABLE \"clinicalTimeline\" ADD COLUMN \"visitId\" TEXT"),
    });
}

// Turns the type 'pregnancy' into a compound type that carries the variant, and replaces the index
// by one with a new name. With a prenatal template of variant 'abc' the type becomes
// 'pregnancy_abc'; without such a template the subquery yields NULL and COALESCE makes it
// 'pregnancy_lmp'. A converted row no longer equals 'pregnancy', so running the update again would
// leave it alone.
void migration20260315CompoundPregnancyTypes(SQLite::Database &db)
{
    // The patient's most recently updated prenatal template decides the variant of all of that
    // patient's pregnancy timelines.
    MigrationSteps::run(db, {QStringLiteral(
        "UPDATE clinicalTimeline\n"
        "SET type = 'pregnancy_' || COALESCE((\n"
        "    SELECT vtd.variantId\n"
        "    FROM visitTemplateData vtd\n"
        "    JOIN visitRecord vr ON vr.id = vtd.visitId\n"
        "    WHERE vr.patientId = clinicalTimeline.patientId\n"
        "    AND vtd.templateId = 'obgyn-prenatal'\n"
        "    ORDER BY vtd.updatedAt DESC\n"
        "    LIMIT 1\n"
        "), 'lmp')\n"
        "WHERE clinicalTimeline.type = 'pregnancy'")});

    // Starts as false, so if the query returns no row, the drop below is skipped.
    bool indexExists = false;
    {
        // The inner block ends the statement's life before the index is dropped. A SELECT that has
        // returned a row and is not yet reset or finalised counts as still running, and SQLite
        // reports a locked table when an index is dropped on the same connection meanwhile.
        SQLite::Statement exists(db, "SELECT COUNT(*) > 0 FROM sqlite_master\n"
                                     "WHERE type = 'index' AND name = 'idx_clinicalTimeline_patient_type'");
        // The query yields a single row holding 1 or 0, so one step is enough.
        indexExists = exists.executeStep() && exists.getColumn(0).getInt() != 0;
    }
    if (indexExists)
        db.exec("DROP INDEX \"idx_clinicalTimeline_patient_type\"");
    // Covers the same three columns as the old index under a different name. IF NOT EXISTS lets
    // the migration pass when an index of this name is already there.
    db.exec("CREATE INDEX IF NOT EXISTS \"idx_clinicalTimeline_patient_type_active\" "
            "ON \"clinicalTimeline\"(\"patientId\", \"type\", \"isActive\")");
}

// Gives the visit link of clinicalTimeline a real foreign key. The data is put in order first,
// because a visitId without a matching visit would break the new key.
void migration20260316FixClinicalTimelineSchema(SQLite::Database &db)
{
    // Pregnancy timelines without a visit take the visit of the patient's most recently updated
    // prenatal template, and those that still have none are deleted. Other timelines may stay
    // without a visit. In LIKE, the underscore stands for one arbitrary character, so
    // 'pregnancy_%' matches 'pregnancy_lmp' but not the bare 'pregnancy'. Links to missing visits
    // are cleared after the delete, so a pregnancy timeline with such a link is kept with a NULL
    // visitId. From here on, deleting a visit sets the link to NULL and keeps the timeline.
    MigrationSteps::run(db, {
        QStringLiteral("UPDATE clinicalTimeline\n"
                       "SET visitId = (\n"
                       "    SELECT vr.id\n"
                       "    FROM visitRecord vr\n"
                       "    JOIN visitTemplateData vtd ON vtd.visitId = vr.id\n"
                       "    WHERE vr.patientId = clinicalTimeline.patientId\n"
                       "    AND vtd.templateId = 'obgyn-prenatal'\n"
                       "    ORDER BY vtd.updatedAt DESC LIMIT 1\n"
                       ")\n"
                       "WHERE type LIKE 'pregnancy_%' AND visitId IS NULL"),
        QStringLiteral("DELETE FROM clinicalTimeline\n"
                       "WHERE type LIKE 'pregnancy_%'\n"
                       "AND visitId IS NULL"),
        QStringLiteral("UPDATE clinicalTimeline SET visitId = NULL\n"
                       "WHERE visitId IS NOT NULL\n"
                       "AND visitId NOT IN (SELECT id FROM visitRecord)"),
        QStringLiteral("CREATE TABLE clinicalTimeline_new (\n"
                       "    id TEXT PRIMARY KEY NOT NULL,\n"
                       "    patientId TEXT NOT NULL REFERENCES patientRecord ON DELETE CASCADE,\n"
                       "    type TEXT NOT NULL,\n"
                       "    referenceDate DATETIME NOT NULL,\n"
                       "    targetDate DATETIME,\n"
                       "    isActive BOOLEAN NOT NULL,\n"
                       "    createdAt DATETIME NOT NULL,\n"
                       "    updatedAt DATETIME NOT NULL,\n"
                       "    note TEXT,\n"
                       "    visitId TEXT REFERENCES visitRecord ON DELETE SET NULL\n"
                       ")"),
        QStringLiteral("INSERT INTO clinicalTimeline_new (id, patientId, type, referenceDate, targetDate, isActive, "
                       "createdAt, updatedAt, note, visitId)\n"
                       "SELECT id, patientId, type, referenceDate, targetDate, isActive, "
                       "createdAt, updatedAt, note, visitId FROM clinicalTimeline"),
        QStringLiteral("DROP TABLE clinicalTimeline"),
        QStringLiteral("ALTER TABLE clinicalTimeline_new RENAME TO clinicalTimeline"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_clinicalTimeline_patient_type_active "
                       "ON clinicalTimeline (patientId, type, isActive)"),
        QStringLiteral("CREATE INDEX idx_clinicalTimeline_visit_type "
                       "ON clinicalTimeline (visitId, type, isActive) WHERE visitId IS NOT NULL"),
    });
}

// Moves template data from the visit to the patient and links timelines directly to their template
// data. Afterwards neither table has a visitId, so deleting a visit no longer affects them,
// whereas deleting template data now deletes the timelines linked to it.
void migration20260321PatientScopedClinicalTemplates(SQLite::Database &db)
{
    // The timeline links must be filled first, since they are found through visitId, which both
    // rebuilt tables lack. A timeline of type 'follow_up' takes the 'follow-up' template of its
    // visit, spelt with a hyphen, and a 'pregnancy_lmp' one takes 'obgyn-prenatal'; without a
    // match the link stays NULL. The inner join then supplies the patient and leaves out template
    // rows whose visit is missing, as they have no patient for the NOT NULL column. Template ids
    // are copied unchanged, so the links just filled remain valid.
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE clinicalTimeline ADD COLUMN visitTemplateDataId TEXT"),
        QStringLiteral("UPDATE clinicalTimeline\n"
                       "SET visitTemplateDataId = (\n"
                       "    SELECT vtd.id FROM visitTemplateData vtd\n"
                       "    WHERE vtd.visitId = clinicalTimeline.visitId\n"
                       "    AND (\n"
                       "        (clinicalTimeline.type = 'follow_up' AND vtd.templateId = 'follow-up')\n"
                       "        OR (clinicalTimeline.type LIKE 'pregnancy_%' AND vtd.templateId = 'obgyn-prenatal')\n"
                       "    )\n"
                       "    LIMIT 1\n"
                       ")\n"
                       "WHERE visitId IS NOT NULL"),
        QStringLiteral("DROP INDEX IF EXISTS idx_clinicalTimeline_visit_type"),
        QStringLiteral("CREATE TABLE visitTemplateData_new (\n"
                       "    id TEXT PRIMARY KEY NOT NULL,\n"
                       "    patientId TEXT NOT NULL REFERENCES patientRecord ON DELETE CASCADE,\n"
                       "    templateId TEXT NOT NULL,\n"
                       "    variantId TEXT NOT NULL,\n"
                       "    fields TEXT NOT NULL,\n"
                       "    createdAt DATETIME NOT NULL,\n"
                       "    updatedAt DATETIME NOT NULL\n"
                       ")"),
        QStringLiteral("INSERT INTO visitTemplateData_new (id, patientId, templateId, variantId, fields, createdAt, updatedAt)\n"
                       "SELECT vtd.id, vr.patientId, vtd.templateId, vtd.variantId, vtd.fields, vtd.createdAt, vtd.updatedAt\n"
                       "FROM visitTemplateData vtd\n"
                       "INNER JOIN visitRecord vr ON vr.id = vtd.visitId"),
        QStringLiteral("DROP TABLE visitTemplateData"),
        QStringLiteral("ALTER TABLE visitTemplateData_new RENAME TO visitTemplateData"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_visitTemplateData_patientId ON visitTemplateData (patientId)"),
        QStringLiteral("CREATE TABLE clinicalTimeline_new (\n"
                       "    id TEXT PRIMARY KEY NOT NULL,\n"
                       "    patientId TEXT NOT NULL REFERENCES patientRecord ON DELETE CASCADE,\n"
                       "    type TEXT NOT NULL,\n"
                       "    referenceDate DATETIME NOT NULL,\n"
                       "    targetDate DATETIME,\n"
                       "    isActive BOOLEAN NOT NULL,\n"
                       "    createdAt DATETIME NOT NULL,\n"
                       "    updatedAt DATETIME NOT NULL,\n"
                       "    note TEXT,\n"
                       "    visitTemplateDataId TEXT REFERENCES visitTemplateData ON DELETE CASCADE\n"
                       ")"),
        QStringLiteral("INSERT INTO clinicalTimeline_new (id, patientId, type, referenceDate, targetDate, isActive, "
                       "createdAt, updatedAt, note, visitTemplateDataId)\n"
                       "SELECT id, patientId, type, referenceDate, targetDate, isActive, "
                       "createdAt, updatedAt, note, visitTemplateDataId FROM clinicalTimeline"),
        QStringLiteral("DROP TABLE clinicalTimeline"),
        QStringLiteral("ALTER TABLE clinicalTimeline_new RENAME TO clinicalTimeline"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_clinicalTimeline_patient_type_active "
                       "ON clinicalTimeline (patientId, type, isActive)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_clinicalTimeline_template_type "
                       "ON clinicalTimeline (visitTemplateDataId, type) WHERE visitTemplateDataId IS NOT NULL"),
    });
}

// Replaces the isActive flag by a completion time, so from here on an open timeline is one with
// completedAt IS NULL. A row with isActive 0 and updatedAt T gets completedAt T, and a row with
// isActive 1 gets NULL. The open index contains just the unfinished rows, and a query benefits
// from it when it also asks for completedAt IS NULL. The template index has the same definition as
// before and is created again because dropping the old table removed it.
void migration20260322ClinicalTimelineCompletedAt(SQLite::Database &db)
{
    // An inactive timeline counts as completed at its last update.
    MigrationSteps::run(db, {
        QStringLiteral("DROP INDEX IF EXISTS idx_clinicalTimeline_patient_type_active"),
        QStringLiteral("CREATE TABLE clinicalTimeline_new (\n"
                       "    id TEXT PRIMARY KEY NOT NULL,\n"
                       "    patientId TEXT NOT NULL REFERENCES patientRecord ON DELETE CASCADE,\n"
                       "    type TEXT NOT NULL,\n"
                       "    referenceDate DATETIME NOT NULL,\n"
                       "    targetDate DATETIME,\n"
                       "    completedAt DATETIME,\n"
                       "    createdAt DATETIME NOT NULL,\n"
                       "    updatedAt DATETIME NOT NULL,\n"
                       "    note TEXT,\n"
                       "    visitTemplateDataId TEXT REFERENCES visitTemplateData ON DELETE CASCADE\n"
                       ")"),
        QStringLiteral("INSERT INTO clinicalTimeline_new (id, patientId, type, referenceDate, targetDate, completedAt, "
                       "createdAt, updatedAt, note, visitTemplateDataId)\n"
                       "SELECT id, patientId, type, referenceDate, targetDate, "
                       "CASE WHEN isActive = 0 THEN updatedAt ELSE NULL END, "
                       "createdAt, updatedAt, note, visitTemplateDataId FROM clinicalTimeline"),
        QStringLiteral("DROP TABLE clinicalTimeline"),
        QStringLiteral("ALTER TABLE clinicalTimeline_new RENAME TO clinicalTimeline"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_clinicalTimeline_patient_type_open "
                       "ON clinicalTimeline (patientId, type) WHERE completedAt IS NULL"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_clinicalTimeline_template_type "
                       "ON clinicalTimeline (visitTemplateDataId, type) WHERE visitTemplateDataId IS NOT NULL"),
    });
}

} // namespace mivra::migrations
