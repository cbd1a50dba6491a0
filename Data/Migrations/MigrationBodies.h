/*
 * Declares the schema and data steps as free functions with one shape: each gets the open
 * database, changes it in place and returns nothing, so a step can report failure only by
 * throwing. The groups follow subject, not running order; migration20260405DropSmartImportTables,
 * for example, stands below migration20260408TemplateTimelineDatetimeColumns. The running order is
 * that of migrationList(), and it matters, because later steps drop or rebuild what earlier ones
 * created. Steps such as migration20260810PatientInsuranceDefaults do not test whether they have
 * run before: adding the same column twice is an error, so each is meant to run once per database.
 */
#pragma once

namespace SQLite {
// A forward declaration is enough because the functions take the database by reference, and it
// spares includers the SQLiteCpp headers.
class Database;
}

namespace mivra::migrations {

// Import-era tables and the first patient and visit tables.
void migration20250127InitialSchema(SQLite::Database &db);
void migration20250127AddVisitType(SQLite::Database &db);
void migration20250129AddImportTables(SQLite::Database &db);
void migration20251129RemoveVisitType(SQLite::Database &db);
void migration20251130AddImportJobColumns(SQLite::Database &db);
void migration20251229RemoveOldImportTables(SQLite::Database &db);
void migration20251229AddSmartImportTables(SQLite::Database &db);
void migration20251230AddDocumentLinesAndUpdateExtractedVisits(SQLite::Database &db);
void migration20251230AddValidationIssues(SQLite::Database &db);
void migration20251230AddSessionMetadata(SQLite::Database &db);
void migration20251231AddPipelineStageAndProcessedLineCount(SQLite::Database &db);
void migration20251231AddSegmentStartToDocumentLines(SQLite::Database &db);
void migration20250131AddRelativeIndexToExtractedVisits(SQLite::Database &db);
void migration20250201AddDisplayOrderToExtractedVisits(SQLite::Database &db);
void migration20260110AddHistoryEntriesTable(SQLite::Database &db);
void migration20260119RemoveAIFields(SQLite::Database &db);
void migration20260119RemoveValidationIssues(SQLite::Database &db);

// Visit detail and clinical timeline.
void migration20260222AddVisitRevisionsTable(SQLite::Database &db);
void migration20260223AddVisitAttachmentsTable(SQLite::Database &db);
void migration20260225AddVisitTranscriptsTable(SQLite::Database &db);
void migration20260226AddTranscriptionJobsTable(SQLite::Database &db);
void migration20260302RefactorVisitTranscriptsAddAttachmentId(SQLite::Database &db);
void migration20260302AddIsInternalToVisitAttachments(SQLite::Database &db);
void migration20260309AddClinicalTracking(SQLite::Database &db);
void migration20260310AddNoteToTimeline(SQLite::Database &db);
void migration20260315CompoundPregnancyTypes(SQLite::Database &db);
void migration20260316FixClinicalTimelineSchema(SQLite::Database &db);
void migration20260321PatientScopedClinicalTemplates(SQLite::Database &db);
void migration20260322ClinicalTimelineCompletedAt(SQLite::Database &db);

// Preparation for synchronisation.
void migration20260322AddCloudKitSyncMetadata(SQLite::Database &db);
void migration20260322AddContactIdentifierToPatient(SQLite::Database &db);
void migration20260401PrepareTablesForSyncLayer(SQLite::Database &db);
void migration20260402ExplicitTextForeignKeyTargets(SQLite::Database &db);
void migration20260403RemoveUniqueConstraintsForSyncLayer(SQLite::Database &db);

// Identifier and timestamp normalisation.
void migration20260404NormalizeUUIDColumnsToText(SQLite::Database &db);
// Has an empty body; the time stamps of the template and timeline tables are converted by
// migration20260408TemplateTimelineDatetimeColumns.
void migration20260407CloudKitISO8601StringTimestampsTemplateTimeline(SQLite::Database &db);
// Rebuilds visitTemplateData and clinicalTimeline by copying their rows, so a trigger or an extra
// index on either old table is lost unless this step creates it again.
void migration20260408TemplateTimelineDatetimeColumns(SQLite::Database &db);

// Documents, invoices and the provider profile.
void migration20260405DropSmartImportTables(SQLite::Database &db);
void migration20260427AddPatientDocumentsAndActionItems(SQLite::Database &db);
void migration20260427EnsureVisitAttachmentKind(SQLite::Database &db);
void migration20260518RemovePatientDocumentsAndInsuranceStatus(SQLite::Database &db);
void migration20260615AddInsuranceInvoicesTable(SQLite::Database &db);
void migration20260615AddVisitBillingFields(SQLite::Database &db);
void migration20260615AddVisitProcedureDocument(SQLite::Database &db);
void migration20260615AddPatientInsuranceAndClaimSnapshot(SQLite::Database &db);
void migration20260615AddProviderProfileTable(SQLite::Database &db);
void migration20260615ExtendProviderProfile(SQLite::Database &db);
void migration20260617AddPatientDemographics(SQLite::Database &db);
void migration20260617AddCategoryPrices(SQLite::Database &db);
void migration20260617AddNCFSequence(SQLite::Database &db);

// Squashed schema steps.
void migration20260707Squash1Recordings(SQLite::Database &db);
void migration20260707Squash2InsurerTables(SQLite::Database &db);
void migration20260707Squash3ClaimReports(SQLite::Database &db);
void migration20260707Squash4CustomTimelines(SQLite::Database &db);
void migration20260707Squash5ProviderProfileFields(SQLite::Database &db);
void migration20260707Squash6InsurerIds(SQLite::Database &db);

// Field renames and stored codes.
void migration20260708DropDeadInsuranceFields(SQLite::Database &db);
void migration20260708RenameDRFieldsToEnglish(SQLite::Database &db);
void migration20260709AddRecordingSessionId(SQLite::Database &db);
void migration20260710AddRecordingAudioPayloadsTable(SQLite::Database &db);
void migration20260716VisitCategoriesAsCode(SQLite::Database &db);
void migration20260716InsurerAsCode(SQLite::Database &db);
void migration20260717AddFocusEventsTable(SQLite::Database &db);
void migration20260717RecordingsDropMatchTrailAddPlatform(SQLite::Database &db);
void migration20260717DropFocusEventsTable(SQLite::Database &db);
void migration20260718DropRecordingSessionId(SQLite::Database &db);
void migration20260718NormalizeLegacyVisitTypeText(SQLite::Database &db);
void migration20260720SplitPrimeraHumano(SQLite::Database &db);
void migration20260809InsurerDoctorCodes(SQLite::Database &db);

// Claim submission and data repairs.
void migration20260809SeedDoctorCodesFromProviderCodes(SQLite::Database &db);
void migration20260810PatientInsuranceDefaults(SQLite::Database &db);
void migration20260825InvoiceClaimSubmission(SQLite::Database &db);
void migration20260825InvoiceReviewAuthorization(SQLite::Database &db);
// Works on the rows present when it runs: the body looks up visits with several generated claims
// and hands them to GeneratedClaimLinkReconciler, and itself declares no constraint.
void migration20260825EnforceOneGeneratedClaimPerVisit(SQLite::Database &db);
void migration20260826InsuranceInvoiceExtractionProvenance(SQLite::Database &db);
void migration20260826ClaimReportDueDate(SQLite::Database &db);
void migration20260901RepairVisitAttachmentPatientIds(SQLite::Database &db);
void migration20260905ReconcileRestoredPatientIdentities(SQLite::Database &db);
// Merges first, then runs the reconciler of migration20260905ReconcileRestoredPatientIdentities
// again over the merged rows.
void migration20260905MergeRestoredActivePatientIdentities(SQLite::Database &db);

// The patient row's visit summary kept by the database.
void migration20261213PatientVisitSummaryFollowsVisits(SQLite::Database &db);
// Must follow migration20261213PatientVisitSummaryFollowsVisits, whose triggers it drops by name
// without IF EXISTS. Each is replaced by a pair with opposite WHEN conditions, so a given change
// either refreshes the summary at once or only notes the patient, never both.
void migration20261214PatientSummaryDeferredWhileApplying(SQLite::Database &db);
// Indexes a column that the summary triggers maintain, so a refresh that changes lastVisitDate
// updates this index too.
void migration20261215PatientLastVisitDateIndex(SQLite::Database &db);
// Relies on visitRecord_newest_of_patient from migration20261213PatientVisitSummaryFollowsVisits;
// without that index, dropping this one would leave lookups by patientId to scan the visits. A
// database that lacks the old index passes unchanged.
void migration20261215VisitPatientIndexCoveredByNewest(SQLite::Database &db);
// Redefines only the "_deferred" triggers, so it must follow
// migration20261214PatientSummaryDeferredWhileApplying, which creates them and the pending table.
// Two updated visits of one patient in a batch leave one pending row.
void migration20261215PatientNotedOnceWhateverFiresIt(SQLite::Database &db);
void migration20261216FilePayloadsLast(SQLite::Database &db);
void migration20261216FilePayloadsLastSteps(SQLite::Database &db);

} // namespace mivra::migrations
