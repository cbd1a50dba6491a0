// Squashed schema steps of one release: recordings, insurer tables, custom timelines, provider
// profile fields and insurer identifier columns.
#include "Migrations/MigrationBodies.h"

#include "Migrations/MigrationSteps.h"
#include "Database/DatabaseDate.h"
#include "Database/Sql.h"

#include <SQLiteCpp/Database.h>

#include <QDateTime>
#include <QUuid>

namespace mivra::migrations {

// Gives each attachment its own patient link, removes the transcript tables and creates the
// recordings table. The steps depend on their order: the column is added first, rows without a
// visit are deleted next, and the patient is copied from the visit after that. If a row without a
// visit were still present, the copying subquery would yield NULL and the NOT NULL column would
// reject the update.
void migration20260707Squash1Recordings(SQLite::Database &db)
{
    // SQLite accepts a NOT NULL column in ADD COLUMN only with a non-null default, so existing
    // rows hold '' until the update below fills them. The default stays in the schema, so a later
    // insert that omits patientId stores '' instead of failing.
    db.exec("ALTER TABLE \"visit_attachments\" ADD COLUMN \"patientId\" TEXT NOT NULL DEFAULT ''");

    // An attachment row whose visit is gone has no patient to take, and it already breaks the
    // visit link that the foreign-key check verifies before this migration commits. Deleting the
    // visit would have removed the row with it, so the row goes now; the stored file stays on disk
    // and the pre-migration backup keeps the row.
    const int orphans = Sql::execute(
        db, QStringLiteral("DELETE FROM visit_attachments\n"
                           "WHERE NOT EXISTS (SELECT 1 FROM visitRecord WHERE visitRecord.id = visit_attachments.visitId)"));
    // A database with no such rows logs nothing. The log carries the count alone, not the ids of
    // the removed rows.
    if (orphans > 0) {
        qCWarning(MigrationSteps::log, "Removed %d attachment rows whose visit no longer exists", orphans);
    }

    // An attachment of visit v1, whose visitRecord row has patientId p1, ends up with patientId
    // p1. This is a copy without a foreign key, so a later change of the visit's patient does not
    // reach it. The two transcript tables refer to attachments and are dropped before the internal
    // attachments are deleted, which leaves no child row pointing at a deleted one. In recordings,
    // patient and target may be NULL, so a row can exist before either is known, and without
    // REFERENCES clauses deleting a patient does not cascade to it.
    MigrationSteps::run(db, {
        QStringLiteral("UPDATE visit_attachments\n"
                       "SET patientId = (\n"
                       "    SELECT visitRecord.patientId FROM visitRecord WHERE visitRecord.id = visit_attachments.visitId\n"
                       ")"),
        QStringLiteral("CREATE INDEX \"idx_visit_attachments_patientId\" ON \"visit_attachments\"(\"patientId\")"),
        QStringLiteral("DROP TABLE IF EXISTS visit_transcripts"),
        QStringLiteral("DROP TABLE IF EXISTS transcription_jobs"),
        QStringLiteral("DELETE FROM visit_attachments WHERE isInternal = 1"),
        QStringLiteral("CREATE TABLE \"recordings\" ("
                       "\"id\" TEXT PRIMARY KEY NOT NULL, "
                       "\"patientId\" TEXT, "
                       "\"targetType\" TEXT, "
                       "\"targetId\" TEXT, "
                       "\"deviceId\" TEXT NOT NULL, "
                       "\"status\" TEXT NOT NULL, "
                       "\"startedAt\" DATETIME NOT NULL, "
                       "\"endedAt\" DATETIME, "
                       "\"storagePath\" TEXT, "
                       "\"fileSizeBytes\" INTEGER NOT NULL DEFAULT 0, "
                       "\"transcriptContent\" TEXT, "
                       "\"transcriptLanguage\" TEXT, "
                       "\"matchTrail\" TEXT NOT NULL DEFAULT '[]', "
                       "\"retentionOverride\" TEXT, "
                       "\"retryCount\" INTEGER NOT NULL DEFAULT 0, "
                       "\"createdAt\" DATETIME NOT NULL, "
                       "\"updatedAt\" DATETIME NOT NULL)"),
        QStringLiteral("CREATE INDEX \"idx_recordings_startedAt\" ON \"recordings\"(\"startedAt\")"),
        QStringLiteral("CREATE INDEX \"idx_recordings_status\" ON \"recordings\"(\"status\")"),
        QStringLiteral("CREATE INDEX \"idx_recordings_patientId\" ON \"recordings\"(\"patientId\")"),
        QStringLiteral("CREATE INDEX \"idx_recordings_targetId\" ON \"recordings\"(\"targetId\")"),
    });
}

// Creates the insurer tables, then fills insurer with a fixed starting list; insurer_form_template
// stays empty. The CREATE statements have no IF NOT EXISTS, so a second run fails there and cannot
// insert the list twice.
void migration20260707Squash2InsurerTables(SQLite::Database &db)
{
    // insurerId is plain text without a REFERENCES clause, so SQLite neither rejects a template
    // with an unknown insurer nor deletes templates along with their insurer. The index serves the
    // lookup of an insurer's templates.
    MigrationSteps::run(db, {
        QStringLiteral("CREATE TABLE \"insurer\" ("
                       "\"id\" TEXT PRIMARY KEY NOT NULL, "
                       "\"displayName\" TEXT NOT NULL, "
                       "\"formCode\" TEXT, "
                       "\"taxRegistryId\" TEXT, "
                       "\"claimFontSize\" DOUBLE NOT NULL DEFAULT 13, "
                       "\"createdAt\" DATETIME NOT NULL, "
                       "\"updatedAt\" DATETIME NOT NULL)"),
        QStringLiteral("CREATE TABLE \"insurer_form_template\" ("
                       "\"id\" TEXT PRIMARY KEY NOT NULL, "
                       "\"insurerId\" TEXT NOT NULL, "
                       "\"backgroundImageData\" BLOB NOT NULL, "
                       "\"pageWidth\" DOUBLE NOT NULL, "
                       "\"pageHeight\" DOUBLE NOT NULL, "
                       "\"fieldsJSON\" TEXT NOT NULL DEFAULT '[]', "
                       "\"createdAt\" DATETIME NOT NULL, "
                       "\"updatedAt\" DATETIME NOT NULL)"),
        QStringLiteral("CREATE INDEX \"idx_insurer_form_template_insurerId\" ON \"insurer_form_template\"(\"insurerId\")"),
    });

    // One starting row. displayName must be set because its column is NOT NULL, while nullptr in
    // either of the other two fields marks a value that is absent.
    struct Seed {
        const char *displayName;
        const char *formCode;
        const char *taxRegistryId;
    };
    // The texts are stored exactly as written. Tax ids appear both with and without hyphens, and
    // nothing here normalises them, so a comparison has to allow for both forms. The accented
    // names are decoded with fromUtf8, so these literals must reach the program as UTF-8.
    static const Seed seeds[] = {
        {"ARS Primera / Humano", "FR-OPR-REM-031", "1-01-86442-7"},
        {"ARS Universal", nullptr, nullptr},
        {"MAPFRE Salud ARS", "F-CM-004", "1-01-76158-1"},
        {"SeNaSa", "SGS-GSS-FORM-081", "4-01-51645-4"},
        {"ARS Yunén", nullptr, "101875887"},
        {"ARS Futuro", nullptr, nullptr},
        {"ASEMAP (Amor y Paz)", nullptr, nullptr},
        {"ARS Monumental", nullptr, nullptr},
        {"ARS Reservas (Banreservas)", nullptr, nullptr},
        {"ARS Simag", nullptr, nullptr},
        {"ARS Renacer", nullptr, nullptr},
        {"ARS Meta Salud", nullptr, nullptr},
        {"ARS CMD", nullptr, nullptr},
        {"ARS Constitución", nullptr, nullptr},
        {"ARS APS", nullptr, nullptr},
        {"ARS GMA", nullptr, nullptr},
        {"ARS SEMMA", nullptr, nullptr},
        {"ARS Plenitud", nullptr, nullptr},
        {"ARS BMI", nullptr, nullptr},
        {"La Colonial ARS", nullptr, nullptr},
    };
    // Keeps an absent value apart from an empty text: nullptr becomes a default-constructed
    // DatabaseValue, whereas "" would become an empty string.
    const auto optional = [](const char *text) -> DatabaseValue {
        return text ? DatabaseValue(QString::fromUtf8(text)) : DatabaseValue();
    };
    // Read once before the loop and in UTC, so the seeded rows share one timestamp and have equal
    // createdAt and updatedAt values.
    const QString now = DatabaseDate::toText(QDateTime::currentDateTimeUtc());
    for (const Seed &seed : seeds) {
        // The values are bound by position and must follow the order of the column list. The id is
        // a fresh random UUID, so the same insurer has a different id in each database that runs
        // this migration, and code cannot rely on a fixed one. The font size is bound as the
        // integer 13, but a DOUBLE column has REAL affinity, so it reads back as 13.0.
        Sql::execute(db,
                            QStringLiteral("INSERT INTO insurer (id, displayName, formCode, taxRegistryId, claimFontSize, "
                                           "createdAt, updatedAt)\nVALUES (?, ?, ?, ?, ?, ?, ?)"),
                            {QUuid::createUuid().toString(QUuid::WithoutBraces), QString::fromUtf8(seed.displayName),
                             optional(seed.formCode), optional(seed.taxRegistryId), qint64(13), now, now});
    }
}

// Adds the custom timeline templates and rebuilds clinicalTimeline with three custom columns and
// without visitTemplateDataId. Once that link is gone, visitTemplateData is dropped along with the
// field contents it held.
void migration20260707Squash4CustomTimelines(SQLite::Database &db)
{
    // The custom columns are added to the old table first, so the copy can use the same column
    // names on both sides; an existing timeline arrives with a NULL mode, '[]' as milestones and a
    // NULL rule. SQLite cannot drop a column that has a foreign key, hence the new table, copy,
    // drop and rename. The open-timeline index is created after the swap because dropping a table
    // also drops its indexes, and the template index does not return because its column is gone.
    // reminderCategory is added after the rename, so the copy need not mention it.
    MigrationSteps::run(db, {
        QStringLiteral("CREATE TABLE \"custom_timeline_templates\" ("
                       "\"id\" TEXT PRIMARY KEY NOT NULL, "
                       "\"name\" TEXT NOT NULL, "
                       "\"mode\" TEXT NOT NULL, "
                       "\"milestones\" TEXT NOT NULL, "
                       "\"recurrenceRule\" TEXT, "
                       "\"createdAt\" DATETIME NOT NULL, "
                       "\"updatedAt\" DATETIME NOT NULL)"),
        QStringLiteral("CREATE INDEX \"idx_custom_timeline_templates_name\" ON \"custom_timeline_templates\"(\"name\")"),
        QStringLiteral("ALTER TABLE \"clinicalTimeline\" ADD COLUMN \"customMode\" TEXT"),
        QStringLiteral("ALTER TABLE \"clinicalTimeline\" ADD COLUMN \"customMilestones\" TEXT NOT NULL DEFAULT '[]'"),
        QStringLiteral("ALTER TABLE \"clinicalTimeline\" ADD COLUMN \"customRecurrenceRule\" TEXT"),
        QStringLiteral("DROP INDEX IF EXISTS idx_clinicalTimeline_template_type"),
        QStringLiteral("DROP INDEX IF EXISTS idx_clinicalTimeline_patient_type_open"),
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
                       "    customMode TEXT,\n"
                       "    customMilestones TEXT NOT NULL DEFAULT '[]',\n"
                       "    customRecurrenceRule TEXT\n"
                       ")"),
        QStringLiteral("INSERT INTO clinicalTimeline_new (id, patientId, type, referenceDate, targetDate, completedAt, "
                       "createdAt, updatedAt, note, customMode, customMilestones, customRecurrenceRule)\n"
                       "SELECT id, patientId, type, referenceDate, targetDate, completedAt, "
                       "createdAt, updatedAt, note, customMode, customMilestones, customRecurrenceRule FROM clinicalTimeline"),
        QStringLiteral("DROP TABLE clinicalTimeline"),
        QStringLiteral("ALTER TABLE clinicalTimeline_new RENAME TO clinicalTimeline"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_clinicalTimeline_patient_type_open\n"
                       "ON clinicalTimeline (patientId, type)\n"
                       "WHERE completedAt IS NULL"),
        QStringLiteral("DROP TABLE IF EXISTS visitTemplateData"),
        QStringLiteral("ALTER TABLE \"clinicalTimeline\" ADD COLUMN \"reminderCategory\" TEXT"),
    });
}

// Existing profiles get 'System' as their font name through the column default. The rename keeps
// the stored JSON untouched, but a query that still uses the old column name fails from here on.
void migration20260707Squash5ProviderProfileFields(SQLite::Database &db)
{
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE \"provider_profile\" ADD COLUMN \"claimFontName\" TEXT NOT NULL DEFAULT 'System'"),
        QStringLiteral("ALTER TABLE \"provider_profile\" RENAME COLUMN \"insurerCodigosJSON\" TO \"insurerProviderCodesJSON\""),
    });
}

// Dropping patientRecord.insurer discards the insurer text stored there. SQLite refuses to drop an
// indexed column, so none of the three dropped columns may have an index at this point. The new
// identifier columns are nullable and have no foreign key, so the schema does not check that an id
// exists in the insurer table.
void migration20260707Squash6InsurerIds(SQLite::Database &db)
{
    // Nothing carries over into the new identifier columns: they start empty.
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE \"visitRecord\" DROP COLUMN \"procedureName\""),
        QStringLiteral("ALTER TABLE \"visitRecord\" DROP COLUMN \"procedureBody\""),
        QStringLiteral("ALTER TABLE \"visitRecord\" ADD COLUMN \"insurerId\" TEXT"),
        QStringLiteral("ALTER TABLE \"patientRecord\" DROP COLUMN \"insurer\""),
        QStringLiteral("ALTER TABLE \"patientRecord\" ADD COLUMN \"mostRecentInsurerId\" TEXT"),
        QStringLiteral("ALTER TABLE \"insurance_invoices\" ADD COLUMN \"insurerId\" TEXT"),
        QStringLiteral("CREATE INDEX \"idx_insurance_invoices_linkedPatientId\" ON \"insurance_invoices\"(\"linkedPatientId\")"),
    });
}

} // namespace mivra::migrations
