// The first patient and visit tables and the tables of the old text-import pipeline, which later
// migrations drop again. Every database still runs these steps in order.
#include "Migrations/MigrationBodies.h"

#include "Migrations/MigrationSteps.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

namespace mivra::migrations {

// Creates the two base tables. Their statements have no IF NOT EXISTS, so a second run on the same
// database fails at the first CREATE TABLE. Later steps rebuild visitRecord by column name, so the
// names chosen here matter to them.
void migration20250127InitialSchema(SQLite::Database &db)
{
    // visitCount and lastVisitDate are plain stored values: nothing in this schema derives them
    // from visitRecord, so code that writes visits has to keep them in step. Deleting a patient
    // removes their visits through the cascade, which SQLite carries out only on connections with
    // foreign key enforcement on. The NOCASE index serves lookups and sorting that use the same
    // collation; it folds ASCII letters only, so "É" and "é" still differ.
    MigrationSteps::run(db, {
        QStringLiteral("CREATE TABLE \"patientRecord\" ("
                       "\"id\" TEXT PRIMARY KEY, "
                       "\"name\" TEXT NOT NULL, "
                       "\"createdAt\" DATE NOT NULL, "
                       "\"updatedAt\" DATE NOT NULL, "
                       "\"visitCount\" INTEGER NOT NULL, "
                       "\"lastVisitDate\" DATE)"),
        QStringLiteral("CREATE INDEX idx_patientRecord_name ON patientRecord(name COLLATE NOCASE)"),
        QStringLiteral("CREATE TABLE \"visitRecord\" ("
                       "\"id\" TEXT PRIMARY KEY, "
                       "\"patientId\" TEXT NOT NULL, "
                       "\"date\" DATE NOT NULL, "
                       "\"notes\" TEXT NOT NULL, "
                       "\"createdAt\" DATE NOT NULL, "
                       "\"updatedAt\" DATE NOT NULL, "
                       "FOREIGN KEY(\"patientId\") REFERENCES \"patientRecord\"(\"id\") ON DELETE CASCADE)"),
        QStringLiteral("CREATE INDEX \"visitRecord_on_patientId\" ON \"visitRecord\"(\"patientId\")"),
        QStringLiteral("CREATE INDEX \"visitRecord_on_date\" ON \"visitRecord\"(\"date\")"),
    });
}

// Adds a column that migration20251129RemoveVisitType() takes away again by rebuilding the table.
void migration20250127AddVisitType(SQLite::Database &db)
{
    // The column is nullable and has no default, so visits already stored read as NULL.
    MigrationSteps::run(db, {QStringLiteral("ALTER TABLE \"visitRecord\" ADD COLUMN \"visitType\" TEXT")});
}

// Sets up a job table and its conflicts, both dropped by migration20251229RemoveOldImportTables().
// Conflicts hang off a job through importJobId and go with it when foreign keys are enforced.
void migration20250129AddImportTables(SQLite::Database &db)
{
    // The progress counters are NOT NULL without a default, so an insert has to give them, even
    // when they start at 0; totalLines may stay NULL. A conflict starts unresolved because
    // resolved defaults to 0. The index on importJobId and resolved can find one job's open
    // conflicts without reading its resolved ones.
    MigrationSteps::run(db, {
        QStringLiteral("CREATE TABLE \"import_jobs\" ("
                       "\"id\" TEXT PRIMARY KEY, "
                       "\"fileName\" TEXT NOT NULL, "
                       "\"originalPath\" TEXT NOT NULL, "
                       "\"copiedPath\" TEXT NOT NULL, "
                       "\"importMode\" TEXT NOT NULL, "
                       "\"status\" TEXT NOT NULL, "
                       "\"createdAt\" DATE NOT NULL, "
                       "\"updatedAt\" DATE NOT NULL, "
                       "\"totalLines\" INTEGER, "
                       "\"processedLines\" INTEGER NOT NULL, "
                       "\"currentLineOffset\" INTEGER NOT NULL, "
                       "\"processedPatients\" INTEGER NOT NULL, "
                       "\"conflictsCount\" INTEGER NOT NULL)"),
        QStringLiteral("CREATE INDEX \"import_jobs_on_status\" ON \"import_jobs\"(\"status\")"),
        QStringLiteral("CREATE INDEX idx_import_jobs_status ON import_jobs(status)"),
        QStringLiteral("CREATE INDEX idx_import_jobs_createdAt ON import_jobs(createdAt DESC)"),
        QStringLiteral("CREATE TABLE \"import_conflicts\" ("
                       "\"id\" TEXT PRIMARY KEY, "
                       "\"importJobId\" TEXT NOT NULL, "
                       "\"originalText\" TEXT NOT NULL, "
                       "\"lineNumber\" INTEGER NOT NULL, "
                       "\"conflictType\" TEXT NOT NULL, "
                       "\"suggestedFix\" TEXT, "
                       "\"severity\" TEXT NOT NULL, "
                       "\"resolved\" BOOLEAN NOT NULL DEFAULT 0, "
                       "\"createdAt\" DATE NOT NULL, "
                       "FOREIGN KEY(\"importJobId\") REFERENCES \"import_jobs\"(\"id\") ON DELETE CASCADE)"),
        QStringLiteral("CREATE INDEX \"import_conflicts_on_importJobId\" ON \"import_conflicts\"(\"importJobId\")"),
        QStringLiteral("CREATE INDEX idx_import_conflicts_job_resolved ON import_conflicts(importJobId, resolved)"),
    });
}

// Removes visitType by rebuilding the table: create a copy without the column, move the rows, drop
// the old table and give the copy its name. The visit types themselves are discarded.
void migration20251129RemoveVisitType(SQLite::Database &db)
{
    // The rows have to be copied before DROP TABLE, and the rename has to come last because the
    // old table holds the name until then. The old indexes disappear with their table. The new
    // ones follow the renamed table but keep their own names, so the index on patientId is still
    // called visitRecord_new_on_patientId afterwards; a later step that drops or recreates it must
    // use that name.
    MigrationSteps::run(db, {
        QStringLiteral("CREATE TABLE \"visitRecord_new\" ("
                       "\"id\" TEXT PRIMARY KEY, "
                       "\"patientId\" TEXT NOT NULL, "
                       "\"date\" DATE NOT NULL, "
                       "\"notes\" TEXT NOT NULL, "
                       "\"createdAt\" DATE NOT NULL, "
                       "\"updatedAt\" DATE NOT NULL, "
                       "FOREIGN KEY(\"patientId\") REFERENCES \"patientRecord\"(\"id\") ON DELETE CASCADE)"),
        QStringLiteral("CREATE INDEX \"visitRecord_new_on_patientId\" ON \"visitRecord_new\"(\"patientId\")"),
        QStringLiteral("CREATE INDEX \"visitRecord_new_on_date\" ON \"visitRecord_new\"(\"date\")"),
        QStringLiteral("INSERT INTO visitRecord_new (id, patientId, date, notes, createdAt, updatedAt) "
                       "SELECT id, patientId, date, notes, createdAt, updatedAt FROM visitRecord"),
        QStringLiteral("DROP TABLE visitRecord"),
        QStringLiteral("ALTER TABLE visitRecord_new RENAME TO visitRecord"),
    });
}

// Extends import_jobs, so it has to run after migration20250129AddImportTables() and before the
// table is dropped.
void migration20251130AddImportJobColumns(SQLite::Database &db)
{
    // Both columns are nullable, so existing jobs read NULL for the error and the completion time.
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE \"import_jobs\" ADD COLUMN \"errorMessage\" TEXT"),
        QStringLiteral("ALTER TABLE \"import_jobs\" ADD COLUMN \"completedAt\" DATE"),
    });
}

// Discards the old jobs and conflicts without copying anything into the tables that
// migration20251229AddSmartImportTables() creates.
void migration20251229RemoveOldImportTables(SQLite::Database &db)
{
    // The child table goes first, so import_jobs has no rows pointing at it when it is dropped. IF
    // EXISTS lets the step pass on a database that lacks either table.
    MigrationSteps::run(db, {
        QStringLiteral("DROP TABLE IF EXISTS import_conflicts"),
        QStringLiteral("DROP TABLE IF EXISTS import_jobs"),
    });
}

// Starts the session-based tables that the steps below extend, with import_sessions as the parent
// of the extracted visits.
void migration20251229AddSmartImportTables(SQLite::Database &db)
{
    // visitDate is TEXT, which keeps the text as written; a column declared DATE has numeric
    // affinity in SQLite and would turn a string such as 20250127 into an integer. parentVisitId
    // has no foreign key, so the database does not check that the parent visit exists. The index
    // on importSessionId and needsReview finds one session's visits with a given review flag.
    MigrationSteps::run(db, {
        QStringLiteral("CREATE TABLE \"import_sessions\" ("
                       "\"id\" TEXT PRIMARY KEY, "
                       "\"createdAt\" DATETIME NOT NULL, "
                       "\"sourceFileName\" TEXT)"),
        QStringLiteral("CREATE TABLE \"extracted_visits\" ("
                       "\"id\" TEXT PRIMARY KEY, "
                       "\"patientName\" TEXT NOT NULL, "
                       "\"visitDate\" TEXT NOT NULL, "
                       "\"sourceText\" TEXT NOT NULL, "
                       "\"confidence\" DOUBLE NOT NULL, "
                       "\"needsReview\" BOOLEAN NOT NULL DEFAULT 0, "
                       "\"importSessionId\" TEXT NOT NULL, "
                       "\"isFollowUp\" BOOLEAN NOT NULL DEFAULT 0, "
                       "\"parentVisitId\" TEXT, "
                       "FOREIGN KEY(\"importSessionId\") REFERENCES \"import_sessions\"(\"id\") ON DELETE CASCADE)"),
        QStringLiteral("CREATE INDEX \"extracted_visits_on_importSessionId\" ON \"extracted_visits\"(\"importSessionId\")"),
        QStringLiteral("CREATE INDEX \"idx_extracted_visits_needs_review\" ON \"extracted_visits\"(\"importSessionId\", \"needsReview\")"),
    });
}

// Stores the source document line by line and rebuilds extracted_visits so that a visit refers to
// a range of lines. sourceText is moved into editedSourceText before the rebuild leaves it out, so
// text stored earlier survives.
void migration20251230AddDocumentLinesAndUpdateExtractedVisits(SQLite::Database &db)
{
    MigrationSteps::run(db, {
        QStringLiteral("CREATE TABLE \"document_lines\" ("
                       "\"id\" TEXT PRIMARY KEY, "
                       "\"sessionId\" TEXT NOT NULL, "
                       "\"lineNumber\" INTEGER NOT NULL, "
                       "\"content\" TEXT NOT NULL, "
                       "FOREIGN KEY(\"sessionId\") REFERENCES \"import_sessions\"(\"id\") ON DELETE CASCADE)"),
        QStringLiteral("CREATE INDEX \"document_lines_on_sessionId\" ON \"document_lines\"(\"sessionId\")"),
        QStringLiteral("CREATE UNIQUE INDEX \"idx_document_lines_session_line\" ON \"document_lines\"(\"sessionId\", \"lineNumber\")"),
        QStringLiteral("ALTER TABLE \"extracted_visits\" ADD COLUMN \"lineStart\" INTEGER NOT NULL DEFAULT 0"),
        QStringLiteral("ALTER TABLE \"extracted_visits\" ADD COLUMN \"lineEnd\" INTEGER NOT NULL DEFAULT 0"),
        QStringLiteral("ALTER TABLE \"extracted_visits\" ADD COLUMN \"editedSourceText\" TEXT"),
        QStringLiteral("UPDATE extracted_visits SET editedSourceText = sourceText "
                       "WHERE sourceText IS NOT NULL AND sourceText != ''"),
        QStringLiteral("CREATE TABLE \"extracted_visits_new\" ("
                       "\"id\" TEXT PRIMARY KEY, "
                       "\"patientName\" TEXT NOT NULL, "
                       "\"visitDate\" TEXT NOT NULL, "
                       "\"lineStart\" INTEGER NOT NULL, "
                       "\"lineEnd\" INTEGER NOT NULL, "
                       "\"editedSourceText\" TEXT, "
                       "\"confidence\" DOUBLE NOT NULL, "
                       "\"needsReview\" BOOLEAN NOT NULL DEFAULT 0, "
                       "\"importSessionId\" TEXT NOT NULL, "
                       "\"isFollowUp\" BOOLEAN NOT NULL DEFAULT 0, "
                       "\"parentVisitId\" TEXT, "
                       "FOREIGN KEY(\"importSessionId\") REFERENCES \"import_sessions\"(\"id\") ON DELETE CASCADE)"),
        QStringLiteral("CREATE INDEX \"extracted_visits_new_on_importSessionId\" ON \"extracted_visits_new\"(\"importSessionId\")"),
        QStringLiteral("INSERT INTO extracted_visits_new (id, patientName, visitDate, lineStart, lineEnd, editedSourceText, "
                       "confidence, needsReview, importSessionId, isFollowUp, parentVisitId) "
                       "SELECT id, patientName, visitDate, lineStart, lineEnd, editedSourceText, "
                       "confidence, needsReview, importSessionId, isFollowUp, parentVisitId FROM extracted_visits"),
        QStringLiteral("DROP TABLE extracted_visits"),
        QStringLiteral("ALTER TABLE extracted_visits_new RENAME TO extracted_visits"),
        QStringLiteral("CREATE INDEX \"idx_extracted_visits_needs_review\" ON \"extracted_visits\"(\"importSessionId\", \"needsReview\")"),
    });
}

// Has to follow the rebuild of extracted_visits, since its rows refer to that table.
// migration20260119RemoveValidationIssues() drops the table again.
void migration20251230AddValidationIssues(SQLite::Database &db)
{
    // An issue belongs to both a visit and a session, and deleting either one removes it when
    // foreign keys are enforced. The two references are independent: the schema does not check
    // that the visit belongs to the given session.
    MigrationSteps::run(db, {
        QStringLiteral("CREATE TABLE \"validation_issues\" ("
                       "\"id\" TEXT PRIMARY KEY, "
                       "\"visitId\" TEXT NOT NULL, "
                       "\"sessionId\" TEXT NOT NULL, "
                       "\"field\" TEXT NOT NULL, "
                       "\"severity\" TEXT NOT NULL, "
                       "\"message\" TEXT NOT NULL, "
                       "\"suggested\" TEXT, "
                       "\"sourceContext\" TEXT, "
                       "\"createdAt\" DATETIME NOT NULL, "
                       "FOREIGN KEY(\"visitId\") REFERENCES \"extracted_visits\"(\"id\") ON DELETE CASCADE, "
                       "FOREIGN KEY(\"sessionId\") REFERENCES \"import_sessions\"(\"id\") ON DELETE CASCADE)"),
        QStringLiteral("CREATE INDEX \"validation_issues_on_visitId\" ON \"validation_issues\"(\"visitId\")"),
        QStringLiteral("CREATE INDEX \"validation_issues_on_sessionId\" ON \"validation_issues\"(\"sessionId\")"),
        QStringLiteral("CREATE INDEX \"idx_validation_issues_visit\" ON \"validation_issues\"(\"visitId\")"),
        QStringLiteral("CREATE INDEX \"idx_validation_issues_session\" ON \"validation_issues\"(\"sessionId\")"),
        QStringLiteral("CREATE INDEX \"idx_validation_issues_severity\" ON \"validation_issues\"(\"severity\")"),
    });
}

// Adds state and totals to import_sessions. Of these columns, detectedLanguage and issueCount are
// removed again by the 20260119 steps.
void migration20251230AddSessionMetadata(SQLite::Database &db)
{
    // SQLite accepts a NOT NULL column on an existing table only with a non-null default. Sessions
    // stored earlier therefore become 'in_progress' with counts of 0, whatever their real state,
    // and completedAt stays NULL.
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE \"import_sessions\" ADD COLUMN \"detectedLanguage\" TEXT"),
        QStringLiteral("ALTER TABLE \"import_sessions\" ADD COLUMN \"status\" TEXT NOT NULL DEFAULT 'in_progress'"),
        QStringLiteral("ALTER TABLE \"import_sessions\" ADD COLUMN \"totalLineCount\" INTEGER NOT NULL DEFAULT 0"),
        QStringLiteral("ALTER TABLE \"import_sessions\" ADD COLUMN \"extractedVisitCount\" INTEGER NOT NULL DEFAULT 0"),
        QStringLiteral("ALTER TABLE \"import_sessions\" ADD COLUMN \"issueCount\" INTEGER NOT NULL DEFAULT 0"),
        QStringLiteral("ALTER TABLE \"import_sessions\" ADD COLUMN \"completedAt\" DATETIME"),
        QStringLiteral("CREATE INDEX \"idx_import_sessions_status\" ON \"import_sessions\"(\"status\")"),
    });
}

// Only processedLineCount lasts: pipelineStage is dropped by migration20260119RemoveAIFields().
void migration20251231AddPipelineStageAndProcessedLineCount(SQLite::Database &db)
{
    // Existing sessions get a NULL stage and a processed count of 0, even where their lines were
    // already handled.
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE \"import_sessions\" ADD COLUMN \"pipelineStage\" TEXT"),
        QStringLiteral("ALTER TABLE \"import_sessions\" ADD COLUMN \"processedLineCount\" INTEGER NOT NULL DEFAULT 0"),
    });
}

// Marks the lines that begin a segment; lines already stored get 0, meaning not a start.
void migration20251231AddSegmentStartToDocumentLines(SQLite::Database &db)
{
    // With session and flag fixed, the index yields entries ordered by lineNumber, so a session's
    // segment starts can be read in document order without a sort.
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE \"document_lines\" ADD COLUMN \"isSegmentStart\" BOOLEAN NOT NULL DEFAULT 0"),
        QStringLiteral("CREATE INDEX \"idx_document_lines_segment_start\" ON \"document_lines\"(\"sessionId\", \"isSegmentStart\", \"lineNumber\")"),
    });
}

// Despite the earlier date in its name, this has to run after
// migration20251230AddDocumentLinesAndUpdateExtractedVisits(). The table does not exist before the
// 20251229 step, and that rebuild copies a fixed list of columns, so a column added ahead of it
// would be lost.
void migration20250131AddRelativeIndexToExtractedVisits(SQLite::Database &db)
{
    MigrationSteps::run(db, {QStringLiteral(
        "ALTER TABLE \"extracted_visits\" ADD COLUMN \"relativeIndexFromParent\" INTEGER NOT NULL DEFAULT 0")});
}

// The same order applies as for relativeIndexFromParent: after the rebuild of extracted_visits.
// Existing visits share the value 0, so displayOrder alone does not order them.
void migration20250201AddDisplayOrderToExtractedVisits(SQLite::Database &db)
{
    MigrationSteps::run(db, {QStringLiteral(
        "ALTER TABLE \"extracted_visits\" ADD COLUMN \"displayOrder\" INTEGER NOT NULL DEFAULT 0")});
}

// Records actions on a session with a snapshot from before and after each, both required. Entries
// go with their session when foreign keys are enforced.
void migration20260110AddHistoryEntriesTable(SQLite::Database &db)
{
    // visitId has no foreign key, so an entry stays when its visit is deleted. NOT NULL is spelled
    // out on the key because SQLite otherwise allows NULL in a TEXT primary key. The index gives a
    // session's entries in order of position but is not unique, so the schema does not stop two
    // entries from sharing one.
    MigrationSteps::run(db, {
        QStringLiteral("CREATE TABLE \"history_entries\" ("
                       "\"id\" TEXT PRIMARY KEY NOT NULL, "
                       "\"sessionId\" TEXT NOT NULL REFERENCES \"import_sessions\"(\"id\") ON DELETE CASCADE, "
                       "\"actionType\" TEXT NOT NULL, "
                       "\"visitId\" TEXT NOT NULL, "
                       "\"beforeSnapshot\" BLOB NOT NULL, "
                       "\"afterSnapshot\" BLOB NOT NULL, "
                       "\"affectedVisits\" BLOB, "
                       "\"timestamp\" DATETIME NOT NULL, "
                       "\"position\" INTEGER NOT NULL)"),
        QStringLiteral("CREATE INDEX \"idx_history_entries_session\" ON \"history_entries\"(\"sessionId\", \"position\")"),
    });
}

// Has to run before migration20260119RemoveValidationIssues(), whose rebuilt import_sessions has
// neither column; afterwards these statements would fail.
void migration20260119RemoveAIFields(SQLite::Database &db)
{
    // SQLite refuses to drop a column that an index uses. Neither of these is indexed by the steps
    // above, so no index has to go first.
    MigrationSteps::run(db, {
        QStringLiteral("ALTER TABLE \"import_sessions\" DROP COLUMN \"detectedLanguage\""),
        QStringLiteral("ALTER TABLE \"import_sessions\" DROP COLUMN \"pipelineStage\""),
    });
}

// Removes the issues table and, with it, the issueCount column, which takes a rebuild of
// import_sessions. The other session columns are copied by name.
void migration20260119RemoveValidationIssues(SQLite::Database &db)
{
    // The indexes go with their table anyway; a missing one is no reason to stop.
    for (const char *index : {"idx_validation_issues_visit", "idx_validation_issues_session", "idx_validation_issues_severity"}) {
        // The try sits inside the loop, so one index that cannot be dropped does not keep the next
        // from being tried.
        try {
            // DROP INDEX without IF EXISTS throws when the index is missing, which is what brings
            // that case to the log below. The names come from the fixed list above, so they need
            // no quoting.
            db.exec(std::string("DROP INDEX ") + index);
        } catch (const SQLite::Exception &error) {
            qCInfo(MigrationSteps::log, "Index %s not dropped: %s", index, error.what());
        }
    }
    // validation_issues goes first because it refers to import_sessions. The tables that still do,
    // such as document_lines, refer to it by name and so find the renamed copy. Keeping their rows
    // depends on foreign key enforcement being off here: with it on, SQLite deletes a table's rows
    // before dropping it, and the cascades would follow. status loses its 'in_progress' default,
    // so new sessions must state it. The status index comes last because the old one holds its
    // name until the drop.
    MigrationSteps::run(db, {
        QStringLiteral("DROP TABLE \"validation_issues\""),
        QStringLiteral("CREATE TABLE import_sessions_new (\n"
                       "    id TEXT PRIMARY KEY NOT NULL,\n"
                       "    createdAt DATETIME NOT NULL,\n"
                       "    sourceFileName TEXT,\n"
                       "    status TEXT NOT NULL,\n"
                       "    totalLineCount INTEGER NOT NULL DEFAULT 0,\n"
                       "    processedLineCount INTEGER NOT NULL DEFAULT 0,\n"
                       "    extractedVisitCount INTEGER NOT NULL DEFAULT 0,\n"
                       "    completedAt DATETIME\n"
                       ")"),
        QStringLiteral("INSERT INTO import_sessions_new (id, createdAt, sourceFileName, status, totalLineCount, "
                       "processedLineCount, extractedVisitCount, completedAt) "
                       "SELECT id, createdAt, sourceFileName, status, totalLineCount, "
                       "processedLineCount, extractedVisitCount, completedAt FROM import_sessions"),
        QStringLiteral("DROP TABLE import_sessions"),
        QStringLiteral("ALTER TABLE import_sessions_new RENAME TO import_sessions"),
        QStringLiteral("CREATE INDEX \"idx_import_sessions_status\" ON \"import_sessions\"(\"status\")"),
    });
}

} // namespace mivra::migrations
